#include "brwsfrm.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "frame_watch.h"
#include "web/browser_rules.h"
#include "web/web_texts.h"

TBrwsForm::TBrwsForm(const BrowserPlacement& placement, BrowserHost host) :
    QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
    host_(std::move(host))
{
    setObjectName(QStringLiteral("BrwsForm"));
    setWindowTitle(WebTexts::Caption);

    // Off the record: nothing of the portal's pages is kept on disk.
    profile_ = new QWebEngineProfile(this);
    frames_ = new FrameWatch(this);
    profile_->setUrlRequestInterceptor(frames_);

    UIWebBrowser1 = new QWebEngineView(this);
    UIWebBrowser1->setObjectName(QStringLiteral("UIWebBrowser1"));
    UIWebBrowser1->setPage(new QWebEnginePage(profile_, UIWebBrowser1));
    QWebEngineSettings* settings = UIWebBrowser1->page()->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    // The engine's own context menu and keyboard shortcuts stay as they are.
    UIWebBrowser1->setContextMenuPolicy(Qt::DefaultContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(UIWebBrowser1);
    setFocusProxy(UIWebBrowser1);

    // Links of schemes the engine does not handle itself (smb:, sftp:, a
    // desktop's own handlers) stop here: nothing but the http and https of
    // the rules below may leave the window for the desktop.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    // A load that failed or was cancelled (a download, Stop, a refused link)
    // leaves the page as it was: the rules ran for it when it finished.
    connect(UIWebBrowser1, &QWebEngineView::loadFinished, this, [this](bool finished) {
        if (finished)
            UIWebBrowser1DocumentComplete(UIWebBrowser1->url());
    });
    connect(frames_, &FrameWatch::frameLoading, this, &TBrwsForm::UIWebBrowser1DocumentComplete, Qt::QueuedConnection);

    FormCreate(placement);
}

TBrwsForm::~TBrwsForm()
{
    // The page goes before the profile it was made with.
    delete UIWebBrowser1;
    UIWebBrowser1 = nullptr;
    profile_->setUrlRequestInterceptor(nullptr);
}

void TBrwsForm::setPortalAddresses(const QString& homeUrl, const QString& loginUrl)
{
    PortalHomeUrl = homeUrl;
    PortalLoginUrl = loginUrl;
}

void TBrwsForm::showNormalAndRaise()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TBrwsForm::FormCreate(const BrowserPlacement& placement)
{
    move(placement.Left, placement.Top);
    resize(placement.Width, placement.Height);
}

void TBrwsForm::FormShow()
{
    UIWebBrowser1->setUrl(QUrl(PortalHomeUrl));
    UIWebBrowser1->setFocus();
}

void TBrwsForm::UIWebBrowser1DocumentComplete(const QUrl& address)
{
    const BrowserLogin login = host_.liveLogin ? host_.liveLogin() : BrowserLogin{};
    const QString text = address.toString(QUrl::FullyEncoded);
    const QString mainFrame = UIWebBrowser1->url().toString(QUrl::FullyEncoded);
    switch (ActionForDocument(text, mainFrame, PortalHomeUrl, PortalLoginUrl, login.portalUrl)) {
    case DocumentAction::FillLogin: fillLoginForm(text, login); break;
    case DocumentAction::OpenOutside:
        if (MayOpenOutside(address) && host_.openOutside)
            host_.openOutside(address);
        break;
    case DocumentAction::Nothing: break;
    }
}

void TBrwsForm::fillLoginForm(const QString& address, const BrowserLogin& login)
{
    // The top-level document only, in a script world of our own that the
    // page's scripts cannot reach into; a page without the form stays as it
    // is, and so does whatever page stands there by the time the script runs.
    UIWebBrowser1->page()->runJavaScript(LoginFillScript(address, login.userName, login.password),
                                         QWebEngineScript::ApplicationWorld, [](const QVariant&) {});
}

void TBrwsForm::FormClose()
{
    if (host_.storePlacement)
        host_.storePlacement(BrowserPlacement{y(), x(), height(), width()});
}

void TBrwsForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a window that was hidden starts again on the home page; the window
    // system showing it again (after minimizing) does not.
    if (!event->spontaneous())
        FormShow();
}

void TBrwsForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    // Closing only hides: the page stays until the agent ends.
    event->accept();
}
