#pragma once
#include <QString>

// Section and key names of the settings file.
namespace SettingsKeys {
inline const QString SETTING = QStringLiteral("SETTING");
inline const QString AUTOCHK = QStringLiteral("AUTOCHK");
inline const QString SOUND = QStringLiteral("SOUND");
inline const QString IDLECHK = QStringLiteral("IDLECHK");
inline const QString WINAUTH = QStringLiteral("WINAUTH");

inline const QString URL = QStringLiteral("URL");
inline const QString USR = QStringLiteral("USR");
inline const QString PWD = QStringLiteral("PWD");
inline const QString AUTOLOGIN = QStringLiteral("AUTOLOGIN");
inline const QString AUTOPOP3 = QStringLiteral("AUTOPOP3");
inline const QString SCHALERM = QStringLiteral("SCHALERM");
inline const QString SCHALERMH = QStringLiteral("SCHALERMH");
inline const QString SCHALERMM = QStringLiteral("SCHALERMM");
inline const QString INTERVAL = QStringLiteral("INTERVAL");
inline const QString PATTERN = QStringLiteral("PATTERN");
inline const QString NO = QStringLiteral("NO");
inline const QString FILENAME = QStringLiteral("FILENAME");
inline const QString TIMER = QStringLiteral("TIMER");

// The extras, off unless switched on in the tray menu, in a section of their
// own that the settings window neither shows nor writes.
inline const QString EXTRA = QStringLiteral("EXTRA");
inline const QString CALOFFER = QStringLiteral("CALOFFER");
inline const QString RETASK = QStringLiteral("RETASK");
inline const QString UNREAD = QStringLiteral("UNREAD");
inline const QString DESKQUIET = QStringLiteral("DESKQUIET");
} // namespace SettingsKeys
