#pragma once
// Finds and loads the browser module the first time the window is needed.
#include <QString>
#include <QStringList>

#include "platform/module_folders.h"

class BrowserPlugin;

// Loads the module once for the life of the process. Throws KorvelError when
// it cannot be found or loaded (for instance without the web engine).
BrowserPlugin* LoadBrowserPlugin(const QStringList& folders = ModuleFolders());
