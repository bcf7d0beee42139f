// The browser window against the stand-in portal's pages on 127.0.0.1.
#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <unistd.h>

#include "fakes/fake_portal.h"
#include "portal_http.h"
#include "web/browser_loader.h"
#include "web/browser_rules.h"
#include "web/browser_window.h"

namespace {
// A quote, a backslash and the end of a script string: data, never script.
const QString User = QStringLiteral("yamada");
const QString Password = QStringLiteral("pa'ss\\\"w');document.title='pwned';('</script>");
constexpr int PageLoadMs = 20000;

// Another site on this machine: pages the portal does not serve.
PortalHttpResponse OutsidePage(const PortalHttpRequest& request, const QString& loginUrl)
{
    const auto html = [](const QString& body) {
        return PortalHttpResponse::text(200, "OK", "text/html; charset=utf-8",
                                        ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>outside</title>"
                                         "</head><body>"
                                         + body + "</body></html>")
                                            .toUtf8());
    };
    const QByteArray path = request.path();
    // A page of its own with the portal's login fields, framing the login page.
    if (path == "/framing.html")
        return html(QStringLiteral("<form><input type=\"text\" name=\"txt_userid\">"
                                   "<input type=\"password\" name=\"txt_pass\"></form>"
                                   "<iframe src=\"%1\"></iframe>")
                        .arg(loginUrl));
    if (path == "/links.html")
        return html(QStringLiteral("<a id=\"share\" href=\"smb://fileserver/share\">share</a>"));
    if (path == "/file.bin") {
        PortalHttpResponse r = PortalHttpResponse::text(200, "OK", "application/octet-stream", "data");
        r.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=file.bin")));
        return r;
    }
    return PortalHttpResponse::text(404, "Not Found", "text/plain", "none");
}

// What the desktop was asked to open.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& address) { opened.append(address); }
};
} // namespace

class TestBrowserWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsTheLoginFormWithQuotesAndBackslashes();
    void loginAddressWithQueryIsNeitherFilledNorOpenedOutside();
    void frameFromAnotherAddressOpensOutside();
    void closeStoresPlacementAndReopeningStartsAtHome();
    void loginFrameInsideAnotherPageIsNotFilled();
    void fillScriptChecksTheAddressItRunsAt();
    void unknownSchemesNeverReachTheDesktop();
    void failedLoadsLeaveThePageAlone();

private:
    QWebEngineView* view() const
    {
        return window->widget()->findChild<QWebEngineView*>(QStringLiteral("UIWebBrowser1"));
    }
    void open();
    bool loadUrl(const QString& address);
    QString evaluate(const QString& script);
    // Navigates from inside the page and answers whether the load succeeded.
    bool scriptedLoadSucceeds(const QString& address);
    QString outside(const QString& page) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(outsideSite->port()).arg(page);
    }
    QString loginUrl() const { return portal->portalUrl() + QStringLiteral("/com/frm/com_disp_login.aspx"); }
    QString homeUrl() const { return portal->portalUrl() + QStringLiteral("/index.aspx"); }

    std::unique_ptr<FakePortal> portal;
    std::unique_ptr<PortalHttpServer> outsideSite;
    std::unique_ptr<BrowserWindow> window;
    QList<QUrl> openedOutside;
    QList<BrowserPlacement> stored;
};

void TestBrowserWindow::init()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    portal = std::make_unique<FakePortal>(scenario);
    QVERIFY(portal->isRunning());
    outsideSite = std::make_unique<PortalHttpServer>(
        [login = loginUrl()](const PortalHttpRequest& request) { return OutsidePage(request, login); });
    QVERIFY(outsideSite->startThreaded());
    openedOutside.clear();
    stored.clear();
    BrowserHost host;
    host.liveLogin = [this] { return BrowserLogin{portal->portalUrl(), User, Password}; };
    host.openOutside = [this](const QUrl& address) { openedOutside.append(address); };
    host.storePlacement = [this](const BrowserPlacement& p) { stored.append(p); };
    BrowserPlugin* plugin = LoadBrowserPlugin({QStringLiteral(KORVEL_BROWSER_PLUGIN_DIR)});
    window.reset(plugin->createBrowserWindow(BrowserPlacement{10, 20, 480, 640}, host));
    window->setPortalAddresses(homeUrl(), loginUrl());
}

void TestBrowserWindow::cleanup()
{
    window.reset();
    outsideSite.reset();
    portal.reset();
}

void TestBrowserWindow::open()
{
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    window->showNormalAndRaise();
    QVERIFY(loaded.wait(PageLoadMs));
    QCOMPARE(view()->url().toString(), homeUrl());
}

bool TestBrowserWindow::loadUrl(const QString& address)
{
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    view()->setUrl(QUrl(address));
    return loaded.wait(PageLoadMs);
}

QString TestBrowserWindow::evaluate(const QString& script)
{
    std::optional<QString> result;
    view()->page()->runJavaScript(script, [&](const QVariant& v) { result = v.toString(); });
    (void)QTest::qWaitFor([&] { return result.has_value(); }, PageLoadMs);
    return result.value_or(QStringLiteral("<no answer>"));
}

bool TestBrowserWindow::scriptedLoadSucceeds(const QString& address)
{
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    evaluate(QStringLiteral("location.href = '%1'; 1").arg(address));
    if (!loaded.wait(PageLoadMs))
        return true;
    return loaded.front().front().toBool();
}

void TestBrowserWindow::fillsTheLoginFormWithQuotesAndBackslashes()
{
    open();
    QVERIFY(loadUrl(loginUrl()));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.forms[0].txt_pass.value")), Password, PageLoadMs);
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_userid.value")), User);
    QVERIFY(evaluate(QStringLiteral("document.title")) != QStringLiteral("pwned"));
    // Filled, not sent: the page is still the login page and the portal saw no post.
    QCOMPARE(view()->url().toString(), loginUrl());
    for (const PortalCall& call : portal->calls())
        QVERIFY(call.http.method != "POST");
    QVERIFY(openedOutside.isEmpty());
}

void TestBrowserWindow::loginAddressWithQueryIsNeitherFilledNorOpenedOutside()
{
    open();
    QVERIFY(loadUrl(loginUrl() + QStringLiteral("?ReturnUrl=index.aspx")));
    // The fill would run right after the load; let the page answer one more script first.
    evaluate(QStringLiteral("1"));
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_userid.value")), QString());
    QVERIFY(openedOutside.isEmpty());
}

void TestBrowserWindow::frameFromAnotherAddressOpensOutside()
{
    // Another address on this machine: the portal URL is not part of it.
    portal->editScenario([this](PortalScenario& s) {
        s.homeFrameUrl = QStringLiteral("http://127.0.0.1:%1/elsewhere/news.html").arg(portal->port());
    });
    open();
    QTRY_COMPARE_WITH_TIMEOUT(openedOutside.size(), 1, PageLoadMs);
    QCOMPARE(openedOutside.front().toString(),
             QStringLiteral("http://127.0.0.1:%1/elsewhere/news.html").arg(portal->port()));
    // The window goes on showing the portal.
    QCOMPARE(view()->url().toString(), homeUrl());
}

void TestBrowserWindow::closeStoresPlacementAndReopeningStartsAtHome()
{
    open();
    QVERIFY(loadUrl(loginUrl()));
    window->widget()->close();
    QVERIFY(!window->widget()->isVisible());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.front().Height, 480);
    QCOMPARE(stored.front().Width, 640);
    open();
    // Brought forward while visible: the page stays.
    QVERIFY(loadUrl(loginUrl()));
    window->showNormalAndRaise();
    QTest::qWait(0);
    QCOMPARE(view()->url().toString(), loginUrl());
}

void TestBrowserWindow::loginFrameInsideAnotherPageIsNotFilled()
{
    open();
    // The outside page's load ends only after its frame, the portal's login page, has loaded.
    QVERIFY(loadUrl(outside(QStringLiteral("/framing.html"))));
    QVERIFY(std::any_of(portal->calls().cbegin(), portal->calls().cend(), [](const PortalCall& call) {
        return call.http.path().endsWith("/com/frm/com_disp_login.aspx");
    }));
    evaluate(QStringLiteral("1"));
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_userid.value")), QString());
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_pass.value")), QString());
}

void TestBrowserWindow::fillScriptChecksTheAddressItRunsAt()
{
    // The window may have moved on by the time the script runs: it fills
    // nothing but the page at the address it was written for.
    open();
    QVERIFY(loadUrl(outside(QStringLiteral("/framing.html"))));
    QCOMPARE(evaluate(LoginFillScript(loginUrl(), User, Password)), QStringLiteral("false"));
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_pass.value")), QString());

    QVERIFY(loadUrl(loginUrl()));
    evaluate(QStringLiteral("document.forms[0].txt_pass.value = ''"));
    QCOMPARE(evaluate(LoginFillScript(loginUrl(), User, Password)), QStringLiteral("true"));
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_pass.value")), Password);
}

void TestBrowserWindow::unknownSchemesNeverReachTheDesktop()
{
    DesktopOpener desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("smb"), &desktop, "open");
    open();
    QVERIFY(loadUrl(outside(QStringLiteral("/links.html"))));
    // A real key press on the link: what the engine counts as the user's own click.
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    evaluate(QStringLiteral("document.getElementById('share').focus(); 1"));
    QTest::sendKeyEvent(QTest::Press, view()->focusProxy(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, view()->focusProxy(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    const bool ended = loaded.wait(PageLoadMs);
    evaluate(QStringLiteral("1"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("smb"));
    QVERIFY(ended);
    QCOMPARE(desktop.opened, QList<QUrl>());
    QCOMPARE(view()->url().toString(), outside(QStringLiteral("/links.html")));
    // The refused link ends as a failed load: the page is not handed on again.
    QCOMPARE(openedOutside.size(), 1);
}

void TestBrowserWindow::failedLoadsLeaveThePageAlone()
{
    open();
    QVERIFY(loadUrl(loginUrl()));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.forms[0].txt_pass.value")), Password, PageLoadMs);
    evaluate(QStringLiteral("document.forms[0].txt_userid.value = 'typed'"));
    // A download ends the load as failed, on the page that was there.
    QVERIFY(!scriptedLoadSucceeds(outside(QStringLiteral("/file.bin"))));
    QCOMPARE(view()->url().toString(), loginUrl());
    evaluate(QStringLiteral("1"));
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_userid.value")), QStringLiteral("typed"));

    QVERIFY(loadUrl(outside(QStringLiteral("/links.html"))));
    QCOMPARE(openedOutside.size(), 1);
    QVERIFY(!scriptedLoadSucceeds(outside(QStringLiteral("/file.bin"))));
    QCOMPARE(openedOutside.size(), 1);
}

int main(int argc, char* argv[])
{
    // The engine's sandbox refuses to run as root; the tests run as root in CI.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("no_proxy", "127.0.0.1,localhost");
    QApplication app(argc, argv);
    TestBrowserWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browser_window.moc"
