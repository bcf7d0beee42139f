#pragma once
// The whole agent on doubles: the main window with a fake desktop, a fake tray
// and a fake portal on 127.0.0.1, for tests that drive it as a user would.
#include <QAction>
#include <memory>

#include "app/mainform.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_portal.h"
#include "fakes/fake_tray.h"
#include "fakes/main_form_probe.h"
#include "tray/tray_icon.h"

struct FakeAgent {
    explicit FakeAgent(PortalScenario scenario = FakePortal::DefaultScenario());

    // The settings file of a user who is set up for this portal.
    QByteArray settingsFor(const QString& user, const QString& password, bool autoLogin) const;
    // Writes the settings file (when not empty), then creates the main window.
    void start(const QByteArray& settingsFile = {});

    TrayIcon::Balloon balloon() const { return MainFormProbe::tray(*form).CoolTrayIcon1()->lastBalloon(); }
    QStringList operations() const; // SOAP operations the portal received, in order
    QByteArray settingsFile() const;

    FakePortal portal;
    FakeDesktop fake;
    std::unique_ptr<TMainForm> form;
};
