#pragma once
// The main window's hold on the portal browser window: created on first use,
// kept (hidden when closed) until the agent ends.
#include <QSize>
#include <functional>
#include <memory>

#include "web/browser_window.h"

class Profile;
class BrowserPlugin;

struct PortalBrowser {
    std::unique_ptr<BrowserWindow> BrwsForm;
    // Finds the browser module; tests hand in their own.
    std::function<BrowserPlugin*()> loadPlugin;

    // The window, created at the stored placement the first time.
    BrowserWindow& window(const Profile& settings, QSize screen, const BrowserHost& host);
};

// BLOWSER as stored, corrected for the screen.
BrowserPlacement ReadBrowserPlacement(const Profile& settings, QSize screen);
void StoreBrowserPlacement(Profile& settings, const BrowserPlacement& placement);
