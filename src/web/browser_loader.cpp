/*
 * Loads the browser module from the first listed folder where its file exists and returns its
 * BrowserPlugin, keeping one loader for the whole process.
 */
#include "web/browser_loader.h"

#include <QFileInfo>
#include <QPluginLoader>

#include "core/korvel_error.h"
#include "web/browser_window.h"
#include "web/web_texts.h"

namespace {
const QString ModuleName = QStringLiteral("korvelbrowser");
}

BrowserPlugin* LoadBrowserPlugin(const QStringList& folders)
{
    // Loaded modules stay loaded: the window lives until the agent ends.
    static QPluginLoader loader;
    if (loader.isLoaded()) {
        if (auto* plugin = qobject_cast<BrowserPlugin*>(loader.instance()))
            return plugin;
    }
    QString why = ModuleName;
    for (const QString& folder : folders) {
        loader.setFileName(folder + u'/' + ModuleName);
        if (!QFileInfo::exists(loader.fileName()))
            continue;
        if (auto* plugin = qobject_cast<BrowserPlugin*>(loader.instance()))
            return plugin;
        // A file that exists but fails to load leaves its error for the message; if no file is
        // found, the message names only the module.
        why = loader.errorString();
        loader.unload();
    }
    throw KorvelError(WebTexts::CannotLoadBrowser.arg(why));
}
