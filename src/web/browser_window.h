#pragma once
// The portal browser window as the rest of the agent sees it. The window
// itself lives in a module of its own, the only code that links the web
// engine, so the agent pays for the engine only once the window is opened.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

struct BrowserPlacement {
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;
    friend bool operator==(const BrowserPlacement&, const BrowserPlacement&) = default;
};

// What the login form is filled with, read at the moment of use.
struct BrowserLogin {
    QString portalUrl; // the URL field's text
    QString userName;
    QString password;
};

// What the window asks of the agent.
struct BrowserHost {
    std::function<BrowserLogin()> liveLogin;
    // A page outside the portal, for the user's own browser.
    std::function<void(const QUrl&)> openOutside;
    // The window was closed where it stands now.
    std::function<void(const BrowserPlacement&)> storePlacement;
};

class BrowserWindow {
public:
    virtual ~BrowserWindow() = default;
    // The addresses the document rules compare with; set before every showing.
    virtual void setPortalAddresses(const QString& homeUrl, const QString& loginUrl) = 0;
    virtual QString portalHomeUrl() const = 0;
    virtual QString portalLoginUrl() const = 0;
    // Restores a minimized window, shows it and brings it to the front.
    virtual void showNormalAndRaise() = 0;
    virtual QWidget* widget() = 0;
};

// The entry point of the browser module.
class BrowserPlugin {
public:
    virtual ~BrowserPlugin() = default;
    // Creates the (hidden) window at the given placement.
    virtual BrowserWindow* createBrowserWindow(const BrowserPlacement& placement, const BrowserHost& host) = 0;
};

#define BrowserPlugin_iid "jp.korvel.KorvelPop.BrowserPlugin/1.0"
Q_DECLARE_INTERFACE(BrowserPlugin, BrowserPlugin_iid)
