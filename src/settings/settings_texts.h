#pragma once
#include <QString>

// The settings subsystem's own texts, exactly as the user sees them.
namespace SettingsTexts {
inline const QString CannotWrite = QStringLiteral("%1 に書き込めません");
inline const QString DefaultUrl = QStringLiteral("http://");
inline const QString DefaultAuthUser = QStringLiteral("Administrator");
} // namespace SettingsTexts
