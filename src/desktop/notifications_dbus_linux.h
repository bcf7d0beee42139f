#pragma once
#include <QString>
#include <memory>

#include "desktop/notifications.h"

class QDBusConnection;

// Whether a notification service answers on the bus right now: running, or
// waiting to be started by the bus on first use.
bool NotificationServiceOn(const QDBusConnection& bus);

// Speaks org.freedesktop.Notifications on the given bus.
std::unique_ptr<NotificationSender> MakeDBusNotificationSender(const QDBusConnection& bus, const QString& appName,
                                                               NotificationTiming timing = {});
