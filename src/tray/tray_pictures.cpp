#include "tray/tray_pictures.h"

// The pictures are compiled into the core library; a static library's resources
// are only linked in when something names them.
static void initTrayResources()
{
    Q_INIT_RESOURCE(tray);
}

void TrayPictures::EnsureLoaded()
{
    static const bool loaded = (initTrayResources(), true);
    Q_UNUSED(loaded);
}
