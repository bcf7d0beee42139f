/*
 * A top-level, always-on-top window that shows the portal's pages and fills its login form. It is
 * created hidden at a stored placement, and each showing that is not the window system's own loads
 * PortalHomeUrl again. Every finished main-document load, and every subframe request that
 * FrameWatch reports, goes to UIWebBrowser1DocumentComplete. ActionForDocument then picks among
 * filling the login, handing the address to the host, and nothing. Closing hands the current
 * placement to the host.
 */
#pragma once
// The portal browser window: portal pages inside the agent, with the portal's
// login form filled in for the user.
#include <QString>
#include <QWidget>

#include "web/browser_window.h"

class FrameWatch;
class QWebEngineProfile;
class QWebEngineView;

class TBrwsForm final : public QWidget, public BrowserWindow {
    Q_OBJECT
public:
    TBrwsForm(const BrowserPlacement& placement, BrowserHost host);
    ~TBrwsForm() override;

    void setPortalAddresses(const QString& homeUrl, const QString& loginUrl) override;
    QString portalHomeUrl() const override { return PortalHomeUrl; }
    QString portalLoginUrl() const override { return PortalLoginUrl; }
    void showNormalAndRaise() override;
    QWidget* widget() override { return this; }

    // Child of the window, deleted by the destructor before the profile its page was made with.
    QWebEngineView* UIWebBrowser1 = nullptr;
    // Loaded on every showing and passed to the document rules with PortalLoginUrl.
    QString PortalHomeUrl;
    QString PortalLoginUrl;

    void FormCreate(const BrowserPlacement& placement);
    void FormShow();
    void UIWebBrowser1DocumentComplete(const QUrl& address);
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillLoginForm(const QString& address, const BrowserLogin& login);

    // Copied at construction; each of its callbacks may be empty and is checked before use.
    BrowserHost host_;
    // Owned by the window; it must outlive the view's page.
    QWebEngineProfile* profile_ = nullptr;
    FrameWatch* frames_ = nullptr;
};
