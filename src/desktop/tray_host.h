#pragma once
#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "desktop/balloon_icon.h"

class QMenu;

// One icon slot in the desktop's notification area. The real host is a
// QSystemTrayIcon; tests use a recording double, so no tray is ever needed.
class TrayHost : public QObject {
    Q_OBJECT
public:
    enum class Activation { Click, DoubleClick, Context, Middle };

    using QObject::QObject;
    ~TrayHost() override = default;

    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // nullptr: no menu, the right button does nothing.
    virtual void setContextMenu(QMenu* menu) = 0;
    virtual void setVisible(bool visible) = 0;
    // Whether a tray is there to show the icon right now.
    virtual bool trayAvailable() const = 0;
    // The host's own balloon, used when the desktop has no notification service.
    virtual void showMessage(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) = 0;
    virtual void hideMessage() = 0;
    // Runs `then` once the shown icon has been drawn in the tray for the first
    // time and sent to the display; at once where there is nothing to wait
    // for (no tray yet, a host that draws the icon itself, a double). Never
    // after `context` is gone.
    // Whether the tray opens the menu on a single click and sends one
    // activation for a double click (GNOME's AppIndicator extension).
    virtual bool activationIsDoubleClick() const { return false; }
    virtual void whenDrawn(QObject* context, std::function<void()> then)
    {
        Q_UNUSED(context);
        then();
    }

signals:
    void activated(TrayHost::Activation reason);
    void messageClicked();
    // A tray appeared (true) or went away (false) after the host was made.
    void trayAvailabilityChanged(bool available);
};

std::unique_ptr<TrayHost> MakeQtTrayHost();
