#include "desktop/tray_host.h"

#include "desktop/display_flush.h"
#include "desktop/tray_host_style.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

// How often to look for a tray while there is none. The panel usually starts a
// few seconds after the agent at login; a look costs one round trip to the
// display server.
constexpr int TrayLookIntervalMs = 3000;

// The longest a start waits for the tray to draw the icon: a tray host busy
// with a whole desktop starting docks it well within this, and one that is
// slower does not hold the agent's start any longer.
constexpr int FirstDrawBoundMs = 250;

// Waits for the first paint of the window Qt docks into the tray, then runs
// the step once that paint has gone out to the display.
class FirstDrawWait final : public QObject {
public:
    FirstDrawWait(QWidget* slot, QObject* context, std::function<void()> then) :
        QObject(context),
        then_(std::move(then))
    {
        slot->installEventFilter(this);
        // Not inside the window's own destruction: the step builds windows
        // and may open a box.
        connect(slot, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &FirstDrawWait::finish); });
        QTimer::singleShot(FirstDrawBoundMs, this, &FirstDrawWait::finish);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After this paint and the copy of it to the window are done.
            QTimer::singleShot(0, this, &FirstDrawWait::finish);
        }
        return false;
    }

private:
    void finish()
    {
        if (!then_)
            return;
        FlushDisplay();
        deleteLater();
        std::exchange(then_, nullptr)();
    }

    std::function<void()> then_;
};

// The window Qt itself docks into the tray and draws the icon in; none where
// the tray host draws the icon from a D-Bus item.
QWidget* DockedIconWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->inherits("QSystemTrayIconSys");
    });
    return found == windows.end() ? nullptr : *found;
}

class QtTrayHost final : public TrayHost {
public:
    QtTrayHost()
    {
        if (TrayWaitsForItemWatcher() && !TrayItemWatcherPresent()) {
            // Only a D-Bus tray item can be shown on this desktop, and Qt
            // settles for good at its first icon whether to make one. So no
            // icon is made before the panel's item watcher is there (the
            // AppIndicator extension switched on later, a panel that starts
            // after the agent); the icon then appears by itself.
            watcher_ = WhenTrayItemWatcherAppears(this, [this] {
                if (icon_)
                    return;
                watcher_.reset();
                available_ = true;
                makeIcon();
                emit trayAvailabilityChanged(true);
            });
            return;
        }
        makeIcon();
        available_ = QSystemTrayIcon::isSystemTrayAvailable();
        look_.setInterval(TrayLookIntervalMs);
        connect(&look_, &QTimer::timeout, this, &QtTrayHost::lookForTray);
        if (!available_)
            look_.start();
    }

    void setIcon(const QIcon& icon) override
    {
        picture_ = icon;
        if (icon_)
            icon_->setIcon(icon);
    }
    void setToolTip(const QString& text) override
    {
        toolTip_ = text;
        if (icon_)
            icon_->setToolTip(text);
    }
    void setContextMenu(QMenu* menu) override
    {
        menu_ = menu;
        if (icon_)
            icon_->setContextMenu(menu);
    }
    void setVisible(bool visible) override
    {
        wanted_ = visible;
        if (!icon_)
            return;
        // Shown even without a tray: Qt docks the icon by itself once a tray
        // host announces itself, and the agent must not depend on the panel.
        icon_->setVisible(visible);
        // The dock request goes out now: the tray host docks the icon while
        // the rest of the start-up runs, and the icon is painted as soon as
        // the event loop runs.
        if (visible)
            FlushDisplay();
    }
    bool trayAvailable() const override { return available_; }
    bool activationIsDoubleClick() const override
    {
        // An icon Qt docks itself gets the real clicks; a D-Bus item gets
        // what its host makes of them.
        return !DockedIconWindow() && TrayActivationIsDoubleClick();
    }
    void whenDrawn(QObject* context, std::function<void()> then) override
    {
        QWidget* slot = wanted_ && available_ ? DockedIconWindow() : nullptr;
        if (!slot) {
            then();
            return;
        }
        new FirstDrawWait(slot, context, std::move(then));
    }
    void showMessage(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override
    {
        if (icon_)
            icon_->showMessage(title, text, TrayMessageIcon(icon), timeoutMs);
    }
    void hideMessage() override
    {
        // An empty message is how QSystemTrayIcon takes its balloon down.
        if (icon_)
            icon_->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 0);
    }

private:
    void makeIcon()
    {
        icon_ = std::make_unique<QSystemTrayIcon>();
        connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger: emit activated(Activation::Click); break;
            case QSystemTrayIcon::DoubleClick: emit activated(Activation::DoubleClick); break;
            case QSystemTrayIcon::Context: emit activated(Activation::Context); break;
            case QSystemTrayIcon::MiddleClick: emit activated(Activation::Middle); break;
            case QSystemTrayIcon::Unknown: break;
            }
        });
        connect(icon_.get(), &QSystemTrayIcon::messageClicked, this, &TrayHost::messageClicked);
        // What was asked before the icon existed, in the order Qt needs:
        // the menu before the icon is shown.
        icon_->setIcon(picture_);
        icon_->setToolTip(toolTip_);
        icon_->setContextMenu(menu_);
        if (wanted_)
            setVisible(true);
    }

    void lookForTray()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        look_.stop();
        available_ = true;
        if (wanted_) {
            // Docking again makes sure a tray that came up late gets the icon
            // even where the toolkit missed its arrival.
            icon_->hide();
            icon_->show();
        }
        emit trayAvailabilityChanged(true);
    }

    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QObject> watcher_;
    QTimer look_;
    bool available_ = false;
    bool wanted_ = false;
    QIcon picture_;
    QString toolTip_;
    QPointer<QMenu> menu_;
};

} // namespace

std::unique_ptr<TrayHost> MakeQtTrayHost()
{
    return std::make_unique<QtTrayHost>();
}
