/*
 * Creates the browser window once and keeps it for its owner, and moves its placement between the
 * settings file and the screen. The settings are read only when the window is first created;
 * placements are written as four integers under one section.
 */
#include "web/portal_browser.h"

#include <limits>

#include "core/profile_file.h"
#include "web/browser_loader.h"
#include "web/browser_rules.h"
#include "web/web_texts.h"

using namespace BrowserSetting;

BrowserWindow& PortalBrowser::window(const Profile& settings, QSize screen, const BrowserHost& host)
{
    // Only the first call loads the module, so later calls ignore settings, screen and host.
    if (!BrwsForm) {
        BrowserPlugin* plugin = loadPlugin ? loadPlugin() : LoadBrowserPlugin();
        // The unique_ptr takes ownership of the window that the plugin returns.
        BrwsForm.reset(plugin->createBrowserWindow(ReadBrowserPlacement(settings, screen), host));
    }
    return *BrwsForm;
}

BrowserPlacement ReadBrowserPlacement(const Profile& settings, QSize screen)
{
    const auto read = [&](const QString& key) -> std::optional<int> {
        // A key that is missing or not a number reads as its default.
        constexpr int Missing = std::numeric_limits<int>::min();
        // A number that really is INT_MIN also reads as missing.
        const int value = settings.readInteger(BLOWSER, key, Missing);
        return value == Missing ? std::nullopt : std::optional<int>(value);
    };
    return CorrectedPlacement(read(TOP), read(LEFT), read(HEIGHT), read(WIDTH), screen);
}

void StoreBrowserPlacement(Profile& settings, const BrowserPlacement& placement)
{
    settings.writeInteger(BLOWSER, TOP, placement.Top);
    settings.writeInteger(BLOWSER, LEFT, placement.Left);
    settings.writeInteger(BLOWSER, HEIGHT, placement.Height);
    settings.writeInteger(BLOWSER, WIDTH, placement.Width);
}
