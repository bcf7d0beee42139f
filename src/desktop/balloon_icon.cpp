/*
 * Maps each balloon kind to the icon of each place that draws one; None breaks out of every
 * switch, so it takes the same fallback after the switch as a value cast from outside the four
 * kinds.
 */
#include "desktop/balloon_icon.h"

QSystemTrayIcon::MessageIcon TrayMessageIcon(BalloonIcon icon)
{
    switch (icon) {
    case BalloonIcon::Information: return QSystemTrayIcon::Information;
    case BalloonIcon::Warning: return QSystemTrayIcon::Warning;
    // Qt has no icon named Error: its Critical icon stands for it.
    case BalloonIcon::Error: return QSystemTrayIcon::Critical;
    case BalloonIcon::None: break;
    }
    return QSystemTrayIcon::NoIcon;
}

QString NotificationIconName(BalloonIcon icon)
{
    switch (icon) {
    case BalloonIcon::Information: return QStringLiteral("dialog-information");
    case BalloonIcon::Warning: return QStringLiteral("dialog-warning");
    case BalloonIcon::Error: return QStringLiteral("dialog-error");
    case BalloonIcon::None: break;
    }
    return QString();
}

int BalloonWindowPicture(BalloonIcon icon)
{
    // Picture 1 of the set, the question sign, belongs to no kind.
    switch (icon) {
    case BalloonIcon::Information: return 0;
    // Warning is picture 2 and Error picture 3, so no kind's number is its picture's index.
    case BalloonIcon::Warning: return 2;
    case BalloonIcon::Error: return 3;
    case BalloonIcon::None: break;
    }
    return -1;
}

bool IsBalloonIcon(BalloonIcon icon)
{
    switch (icon) {
    case BalloonIcon::None:
    case BalloonIcon::Information:
    case BalloonIcon::Warning:
    case BalloonIcon::Error: return true;
    }
    // Reached only by a value cast from outside the four kinds.
    return false;
}
