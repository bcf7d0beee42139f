// The entry point the agent loads.
#include <QObject>
#include <QtPlugin>

#include "brwsfrm.h"
#include "web/browser_window.h"

class KorvelBrowserPlugin final : public QObject, public BrowserPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BrowserPlugin_iid)
    Q_INTERFACES(BrowserPlugin)
public:
    BrowserWindow* createBrowserWindow(const BrowserPlacement& placement, const BrowserHost& host) override
    {
        // The window has no parent, so whoever calls this owns it, as PortalBrowser does through
        // its unique_ptr.
        return new TBrwsForm(placement, host);
    }
};

#include "browser_plugin.moc"
