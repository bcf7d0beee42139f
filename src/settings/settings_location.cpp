/*
 * Works out the settings file's path: beside the executable when that folder is writable,
 * otherwise under the user's configuration folder in a KorvelPop subfolder with the same file
 * name.
 */
#include "settings/settings_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/private_folder.h"

QString SettingsFileBesideExecutable(const QString& executablePath)
{
    const QFileInfo exe(executablePath);
    // completeBaseName drops only the last suffix, so "/opt/kp/pop.bin" gives "/opt/kp/pop.ini".
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".ini");
}

QString ChooseSettingsPath(const QString& executablePath, const QString& configHome,
                           const std::function<bool(const QString&)>& folderWritable)
{
    const QString beside = SettingsFileBesideExecutable(executablePath);
    if (folderWritable(QFileInfo(beside).absolutePath()))
        return beside;
    // Keeps the file name and moves only the folder, e.g. "<configHome>/KorvelPop/pop.ini".
    return QDir(configHome).filePath(QStringLiteral("KorvelPop/") + QFileInfo(beside).fileName());
}

QString SettingsPathForThisProgram()
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString path = ChooseSettingsPath(QCoreApplication::applicationFilePath(), configHome, FolderWritable);
    // The folder of the chosen path is prepared before the path is handed out.
    EnsurePrivateFolder(QFileInfo(path).absolutePath());
    return path;
}
