/*
 * Builds both search paths from the running executable's folder, build layout first.
 */
#include "platform/module_folders.h"

#include <QCoreApplication>

QStringList ModuleFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    return {here, here + QStringLiteral("/../lib/korvelpop")};
}
