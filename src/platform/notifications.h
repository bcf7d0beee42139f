#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "platform/balloon_icon.h"

class QDBusConnection;

// The desktop's notification service: where the tray's own balloons go on Linux.
// One notification at a time: a new one replaces the one still showing.
class NotificationSender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationSender() override = default;

    // Whether a notification service answers on this session right now.
    virtual bool available() const = 0;
    virtual void show(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) = 0;
    // Takes the current notification down; harmless when none shows.
    virtual void close() = 0;

signals:
    // The user clicked the notification last shown.
    void clicked();
    // The notification last shown went away without a click (time-out, dismissed).
    void closed();
    // The service refused the notification last shown or vanished before it
    // answered; the caller shows the balloon some other way.
    void failed();
};

// Whether a notification service answers on the bus right now: running, or
// waiting to be started by the bus on first use.
bool NotificationServiceOn(const QDBusConnection& bus);

// Speaks org.freedesktop.Notifications on the given bus.
std::unique_ptr<NotificationSender> MakeDBusNotificationSender(const QDBusConnection& bus, const QString& appName);
