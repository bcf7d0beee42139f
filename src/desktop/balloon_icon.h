#pragma once
#include <QString>
#include <QSystemTrayIcon>
#include <QtGlobal>

// The icon a balloon shows. The values are the kinds the balloon operations
// have always been numbered by; every caller names one of them.
enum class BalloonIcon : quint8 {
    None = 0,
    Information = 1,
    Warning = 2,
    Error = 3,
};

// How each place that shows a balloon draws its icon. A value outside the
// four kinds (only a cast can make one) has no icon anywhere.

// The tray host's own balloon.
QSystemTrayIcon::MessageIcon TrayMessageIcon(BalloonIcon icon);
// The icon name a desktop notification asks for; empty for none.
QString NotificationIconName(BalloonIcon icon);
// The picture of the balloon window's icon set (information, question,
// warning, error); -1 for none.
int BalloonWindowPicture(BalloonIcon icon);
// One of the four kinds.
bool IsBalloonIcon(BalloonIcon icon);
