#pragma once
#include <QString>

// Texts more than one subsystem shows, exactly as the user sees them.
namespace CoreTexts {
inline const QString ApplicationTitle = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");
// A settings file that refuses a write.
inline const QString CannotWrite = QStringLiteral("%1 に書き込めません");
// A settings file that is there but cannot be read: never replaced.
inline const QString CannotRead = QStringLiteral("%1 を読み込めません");
// The example top-folder address in the URL hints and errors.
inline const QString ExampleUrl = QStringLiteral("http://portal.example.jp/korvel");
} // namespace CoreTexts
