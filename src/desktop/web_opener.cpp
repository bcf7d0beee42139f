/*
 * Opens addresses in the desktop's default browser through QDesktopServices, using one opener kept
 * for the program's whole life.
 */
#include <QDesktopServices>

#include "desktop/web_opener.h"

namespace {
class DesktopWebOpener final : public WebOpener {
public:
    bool open(const QUrl& address) override { return QDesktopServices::openUrl(address); }
};
} // namespace

WebOpener& SystemWebOpener()
{
    static DesktopWebOpener opener;
    return opener;
}
