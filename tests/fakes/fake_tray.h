#pragma once
// Test doubles for the tray: a manual clock with its timers, a recording tray
// host, a recording notification service, and a TrayPlatform made of them.
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include "desktop/notifications.h"
#include "desktop/tray_host.h"
#include "desktop/tray_platform.h"
#include "desktop/tray_timer.h"

class FakeTrayTimer;

// Time stands still until a test advances it; due timers fire in time order.
class FakeTrayClock {
public:
    qint64 now() const { return now_; }
    void advance(int milliseconds);

private:
    friend class FakeTrayTimer;
    qint64 now_ = 0;
    QList<FakeTrayTimer*> timers_;
};

class FakeTrayTimer final : public TrayTimer {
public:
    explicit FakeTrayTimer(FakeTrayClock& clock);
    ~FakeTrayTimer() override;
    void setInterval(int milliseconds) override { interval_ = milliseconds; }
    int interval() const override { return interval_; }
    void setSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    void start() override;
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    // Milliseconds until it fires; -1 when stopped.
    qint64 remaining() const { return active_ ? due_ - clock_.now() : -1; }

private:
    friend class FakeTrayClock;
    FakeTrayClock& clock_;
    int interval_ = 0;
    bool singleShot_ = false;
    bool active_ = false;
    qint64 due_ = 0;
};

class FakeTrayHost final : public TrayHost {
public:
    struct Message {
        QString title;
        QString text;
        BalloonIcon icon;
        int timeoutMs;
    };
    void setIcon(const QIcon& i) override
    {
        icon = i;
        ++iconChanges;
    }
    void setToolTip(const QString& t) override { toolTip = t; }
    void setContextMenu(QMenu* m) override { menu = m; }
    void setVisible(bool v) override { visible = v; }
    bool trayAvailable() const override { return available; }
    bool activationIsDoubleClick() const override { return doubleOnActivation; }
    void showMessage(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override
    {
        messages.append({title, text, icon, timeoutMs});
    }
    void hideMessage() override { ++messageHides; }

    // What the user or the desktop does.
    void userActivates(Activation reason) { emit activated(reason); }
    void userClicksMessage() { emit messageClicked(); }
    void trayAppears()
    {
        available = true;
        emit trayAvailabilityChanged(true);
    }

    QIcon icon;
    int iconChanges = 0;
    QString toolTip;
    QMenu* menu = nullptr;
    bool visible = false;
    bool available = true;
    // A tray that opens the menu on a click and activates once per double click.
    bool doubleOnActivation = false;
    QList<Message> messages;
    int messageHides = 0;
};

class FakeNotificationSender final : public NotificationSender {
public:
    struct Notice {
        QString title;
        QString text;
        BalloonIcon icon;
        int timeoutMs;
    };
    bool available() const override { return running; }
    void show(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override
    {
        notices.append({title, text, icon, timeoutMs});
    }
    void close() override { ++closes; }
    void showNotice(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override
    {
        sideNotices.append({title, text, icon, timeoutMs});
    }

    void userClicks() { emit clicked(); }
    void userDismisses() { emit dismissed(); }
    void serviceFails() { emit failed(); }
    void noticeFails() { emit noticeFailed(); }
    void expires() { emit closed(); }

    bool running = true;
    // The balloons, as show() was given them.
    QList<Notice> notices;
    int closes = 0;
    // What showNotice() was given: the notices beside the balloon.
    QList<Notice> sideNotices;
};

class FakeTrayPlatform final : public TrayPlatform {
public:
    FakeTrayPlatform();

    std::unique_ptr<TrayHost> createHost() override;
    NotificationSender* notifications() override { return withNotifications ? &notifier : nullptr; }
    std::unique_ptr<TrayTimer> createTimer() override { return std::make_unique<FakeTrayTimer>(clock); }
    int doubleClickInterval() const override { return doubleClickMs; }
    QPoint cursorPos() const override { return cursor; }
    ScreenLayout screenLayout() const override { return layout; }
    void beep() override { ++beeps; }
    void activateApplication() override { ++activations; }

    // The host made last (nullptr before any).
    FakeTrayHost* host() const { return hosts.isEmpty() ? nullptr : hosts.last().data(); }

    FakeTrayClock clock;
    FakeNotificationSender notifier;
    bool withNotifications = true;
    bool hostsStartAvailable = true;
    QList<QPointer<FakeTrayHost>> hosts;
    int doubleClickMs = 400;
    QPoint cursor;
    // A 1024 x 768 screen with a 30-pixel task bar along the bottom.
    ScreenLayout layout;
    int beeps = 0;
    int activations = 0;
};
