#pragma once
#include <QString>

// The settings subsystem's own texts, exactly as the user sees them.
namespace SettingsTexts {
inline const QString DefaultUrl = QStringLiteral("http://");
} // namespace SettingsTexts
