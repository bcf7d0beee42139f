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

// MenuImage pictures the agent puts on the tray icon.
inline constexpr int PresentPicture = 1;
inline constexpr int AwayPicture = 5;
inline constexpr int UnreachablePicture = 11;

// Makes the pictures available under the folders above.
void EnsureLoaded();
} // namespace TrayPictures
