#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <windows.h>
#include <aclapi.h>

// On Windows the guard is a named mutex, not a file: the "lock path" is the
// mutex's name. The per-user guard is the mutex "KorvelPop" in the session's
// own namespace, the one other programs of the desktop look for; the guard of a
// settings file is named after the file's real path.
//
// The mutex is held by its handle: a handle fits the class's int member
// (64-bit Windows keeps handles in 32 bits so that they can be passed to 32-bit
// processes; HandleToLong/LongToHandle are made for this).

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) :
    path_(std::move(lockFilePath))
{}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd_ != -1)
        CloseHandle(LongToHandle(fd_)); // the mutex goes with its last handle
}

SingleInstanceLock::Result SingleInstanceLock::tryAcquire()
{
    if (fd_ != -1)
        return Result::Acquired;
    if (path_.isEmpty())
        return Result::Unavailable;
    // Created, not owned: whether it is new tells whether another agent holds
    // it, and nothing waits.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(path_.utf16()));
    const DWORD error = GetLastError();
    if (!mutex)
        // ERROR_ACCESS_DENIED: another user's agent in the same namespace, or
        // a program holding the name to keep us out; ERROR_INVALID_HANDLE:
        // something that is not a mutex has the name.
        return error == ERROR_ACCESS_DENIED ? Result::HeldByAnother : Result::Unavailable;
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return Result::HeldByAnother;
    }
    fd_ = HandleToLong(mutex);
    return Result::Acquired;
}

namespace {

// Whether the owner of path is the user this process runs as.
bool OwnedByThisUser(const QString& path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool same = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::string buffer(size, '\0');
        if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
            same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid) != FALSE;
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return same;
}

} // namespace

bool IsPrivateFolder(const QString& folder)
{
    // A folder itself (no reparse point) owned by this user. Who else may
    // write there is the access list's to say; a folder of the user's own
    // profile lets nobody else in.
    if (folder.isEmpty())
        return false;
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder).utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)
        || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return OwnedByThisUser(folder);
}

QString PrivateLockFolder(const QString& runtimeDir, const QString& cacheHome, const QString& name)
{
    if (IsPrivateFolder(runtimeDir))
        return runtimeDir;
    if (cacheHome.isEmpty())
        return {};
    const QString folder = QDir(cacheHome).filePath(name);
    QDir().mkpath(folder);
    return IsPrivateFolder(folder) ? folder : QString();
}

QString UserLockPath(const QString& name)
{
    return name;
}

QString LockPathBesideFile(const QString& filePath)
{
    // A mutex name takes no backslash, and file names are compared without
    // case on Windows: the real path, in lower case, hashed.
    const QFileInfo file(filePath);
    QString real = file.canonicalFilePath();
    if (real.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        real = (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
    }
    const QByteArray digest = QCryptographicHash::hash(QDir::toNativeSeparators(real).toLower().toUtf8(),
                                                       QCryptographicHash::Sha1);
    return QStringLiteral("KorvelPop-settings-") + QString::fromLatin1(digest.toHex());
}
