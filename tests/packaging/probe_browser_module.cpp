// Copied beside an installed agent, loads the browser module exactly as the
// agent does: from the folders it searches relative to its own executable.
// Exit code 0 when the module loads and is the agent's browser plugin.
#include <QCoreApplication>
#include <cstdio>

#include "core/korvel_error.h"
#include "web/browser_loader.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return LoadBrowserPlugin() ? 0 : 1;
    } catch (const KorvelError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
