#include "platform/private_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <windows.h>

bool FolderWritable(const QString& folder)
{
    // The attributes and access lists of Windows folders do not tell whether
    // a file can be made there (Program Files is read-only to a user through
    // its list, a read-only attribute on a folder means nothing): try it.
    const QString probe = QDir(folder).filePath(QStringLiteral(".korvelpop-probe-")
                                                + QUuid::createUuid().toString(QUuid::Id128));
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(probe).utf16()),
                                      GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

void EnsurePrivateFolder(const QString& folder)
{
    // A new folder under the user's profile (%APPDATA%) inherits the profile's
    // access list, which is the user's, the system's and the administrators'
    // alone; an access list of its own is not set here.
    if (QDir(folder).exists())
        return;
    QDir().mkpath(folder);
}
