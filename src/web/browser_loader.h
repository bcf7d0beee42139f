#pragma once
// Finds and loads the browser module the first time the window is needed.
#include <QString>
#include <QStringList>

class BrowserPlugin;

// The folders the module is looked for in when none are given: beside the
// executable, where the build puts it, then lib/korvelpop beside the
// executable's own folder.
QStringList BrowserPluginFolders();

// Loads the module once for the life of the process. Throws KorvelError when
// it cannot be found or loaded (for instance without the web engine).
BrowserPlugin* LoadBrowserPlugin(const QStringList& folders = BrowserPluginFolders());
