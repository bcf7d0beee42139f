#pragma once
#include <QString>

// The portal browser window's own texts and the portal's page names, exactly
// as the window and the portal use them.
namespace WebTexts {
inline const QString Caption = QStringLiteral("Korvel");
inline const QString HomePage = QStringLiteral("/index.aspx");
inline const QString LoginPage = QStringLiteral("/com/frm/com_disp_login.aspx");
inline const QString UserField = QStringLiteral("txt_userid");
inline const QString PasswordField = QStringLiteral("txt_pass");
// Not texts of the portal: the browser module or the user's browser failed.
inline const QString CannotLoadBrowser = QStringLiteral("ブラウザを読み込めません: %1");
inline const QString CannotOpenOutside = QStringLiteral("%1 を開けません");
} // namespace WebTexts

// Where the window keeps its placement in the settings file.
namespace BrowserSetting {
inline const QString BLOWSER = QStringLiteral("BLOWSER");
inline const QString TOP = QStringLiteral("TOP");
inline const QString LEFT = QStringLiteral("LEFT");
inline const QString HEIGHT = QStringLiteral("HEIGHT");
inline const QString WIDTH = QStringLiteral("WIDTH");
} // namespace BrowserSetting
