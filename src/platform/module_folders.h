#pragma once
// Where the agent's loadable modules (the sound output, the browser window)
// are looked for.
#include <QStringList>

// Beside the executable, where the build puts them, then lib/korvelpop beside
// the executable's own folder, where the package installs them.
QStringList ModuleFolders();
