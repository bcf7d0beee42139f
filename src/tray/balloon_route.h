#pragma once

// The tray's own balloons reach the user through the desktop's notification
// service. A session without one gets our balloon window instead: a tray host
// left to itself shows its balloons poorly, or not at all.
constexpr bool UseTrayBalloon(bool sessionHasNotificationService)
{
    return sessionHasNotificationService;
}
