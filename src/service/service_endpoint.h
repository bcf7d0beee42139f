#pragma once
// Where the service's requests go and which basic-authentication credentials
// they offer: what the URL check hands the service client, in one piece.
#include <QString>

class Profile;
class SettingCipher;

// The web server's basic-authentication credentials in their stored
// (encrypted) form; they are decrypted only right before each request.
struct WinAuthCredentials {
    QString WinAuthUsr;
    QString WinAuthPwd;
};

// Section WINAUTH; "Administrator" and an empty password when nothing was registered.
WinAuthCredentials ReadWinAuthCredentials(const Profile& ini, const SettingCipher& cipher);
// Writes both at once; a refused write throws KorvelError.
void WriteWinAuthCredentials(Profile& ini, const WinAuthCredentials& credentials);

struct ServiceEndpoint {
    QString ServiceUrl; // the portal's top folder + "/ws/POPUPSV.asmx"
    // The live credentials, owned by whoever registers them: a change made
    // after the URL check still applies to the next request.
    const WinAuthCredentials* credentials = nullptr;
};
