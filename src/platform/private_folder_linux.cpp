/*
 * Checks writability through access(); a missing folder is made with mkpath, then only the last
 * folder is set owner-only (0700).
 */
#include "platform/private_folder.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

bool FolderWritable(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

void EnsurePrivateFolder(const QString& folder)
{
    if (QDir(folder).exists())
        return;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
