#pragma once
#include <QString>

// The agent core's own texts, exactly as the user sees them.
namespace AppTexts {
inline const QString ApplicationTitle = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");
inline const QString InstanceName = QStringLiteral("KorvelPop");
inline const QString VersionErrorText = QStringLiteral("GetVersionEx Error");
inline const QString VersionErrorTitle = QStringLiteral("Error");
inline const QString AdministratorName = QStringLiteral("ADMINISTRATOR");
} // namespace AppTexts
