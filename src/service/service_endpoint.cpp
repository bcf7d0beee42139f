/*
 * Reads and writes the basic-authentication credentials under the profile's WINAUTH section, keys
 * USR and PWD, always in their stored encrypted form.
 */
#include "service/service_endpoint.h"

#include "core/password_codec.h"
#include "core/profile_file.h"
#include "service/service_texts.h"

namespace {
const QString Section = QStringLiteral("WINAUTH");
const QString UserKey = QStringLiteral("USR");
const QString PasswordKey = QStringLiteral("PWD");
} // namespace

WinAuthCredentials ReadWinAuthCredentials(const Profile& ini, const SettingCipher& cipher)
{
    // The default user is encrypted first, so a missing entry comes back in the same form as a
    // stored one.
    return {ini.readString(Section, UserKey, cipher.encrypt(ServiceTexts::DefaultAuthUser)),
            ini.readString(Section, PasswordKey, QString())};
}

void WriteWinAuthCredentials(Profile& ini, const WinAuthCredentials& credentials)
{
    ini.writeString(Section, UserKey, credentials.WinAuthUsr);
    ini.writeString(Section, PasswordKey, credentials.WinAuthPwd);
}
