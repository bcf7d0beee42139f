// Opening the portal in the agent's own browser window.
#include <QGuiApplication>
#include <QScreen>

#include "app/mainform.h"
#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "platform/dialogs.h"
#include "desktop/web_opener.h"
#include "web/portal_browser.h"
#include "web/web_texts.h"

void TMainForm::Korvel1Click()
{
    if (!PrepareConnection(true))
        return;
    if (!IsLoggedIn()) {
        WarnNotLoggedIn();
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    BrowserWindow& BrwsForm = Browser.window(*settingsFile_, screen ? screen->size() : QSize(), BrowserWindowHost());
    const QString url = Settings.portalUrl;
    BrwsForm.setPortalAddresses(url + WebTexts::HomePage, url + WebTexts::LoginPage);
    BrwsForm.showNormalAndRaise();
}

BrowserHost TMainForm::BrowserWindowHost()
{
    BrowserHost host;
    host.liveLogin = [this] { return BrowserLogin{Settings.portalUrl, Settings.userName, Settings.password}; };
    // The window's events are events of their own: a failure here shows the
    // default error box and the window stays usable.
    host.openOutside = [this](const QUrl& address) {
        RunGuarded(*desktop_.dialogs, this, [this, address] {
            if (!desktop_.webOpener->open(address))
                throw KorvelError(WebTexts::CannotOpenOutside.arg(address.toDisplayString()));
        });
    };
    host.storePlacement = [this](const BrowserPlacement& placement) {
        RunGuarded(*desktop_.dialogs, this, [this, placement] {
            settingsFile_->edit([&placement](Profile& file) { StoreBrowserPlacement(file, placement); });
        });
    };
    return host;
}
