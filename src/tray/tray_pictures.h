#pragma once
#include <QString>

// Where the tray's pictures live in the resources, and how many each list has.
namespace TrayPictures {
inline const QString NormalFolder = QStringLiteral(":/tray/normal");
inline const QString AlarmFolder = QStringLiteral(":/tray/alarm");
inline const QString MenuFolder = QStringLiteral(":/tray/menu");
inline const QString BalloonIconFolder = QStringLiteral(":/tray/balloon-icons");
inline const QString BalloonTemplate = QStringLiteral(":/tray/balloon.svg");
inline constexpr int NormalCount = 11;
inline constexpr int AlarmCount = 10;
inline constexpr int MenuCount = 15;
inline constexpr int BalloonIconCount = 4;

// Makes the pictures available under the folders above.
void EnsureLoaded();
} // namespace TrayPictures

// The pictures of MenuImage, by what they show; the value is the picture's
// place in the list. Three of them go on the tray icon as the user's state,
// the others are pictures of the menu's items.
enum class TrayPicture {
    Mailbox = 0,
    Present = 1, // a yellow smiling face
    FormWithPen = 2,
    ExitSign = 3,
    QuestionBubble = 4,
    Away = 5, // a red no-entry sign
    CalendarClock = 6,
    Clipboard = 7,
    Bell = 8,
    OpenFolder = 9,
    OrganiserPage = 10,
    Unreachable = 11, // a dark sad face: the server cannot be reached
    PersonAtDesk = 12, // the quiet-hours submenu
    Binoculars = 13,
    Globe = 14,
};

constexpr int PictureIndex(TrayPicture picture)
{
    return static_cast<int>(picture);
}
