/*
 * Reads and writes the four extras switches as booleans in the EXTRA section, each false when its
 * key is missing; writing touches only those four keys.
 */
#include "settings/extra_settings.h"

#include "core/profile.h"
#include "settings/settings_keys.h"

using namespace SettingsKeys;

ExtraSettings ReadExtraSettings(const Profile& ini)
{
    ExtraSettings e;
    e.calendarOffer = ini.readBool(EXTRA, CALOFFER, false);
    e.returnPrompt = ini.readBool(EXTRA, RETASK, false);
    e.unreadCount = ini.readBool(EXTRA, UNREAD, false);
    e.desktopQuiet = ini.readBool(EXTRA, DESKQUIET, false);
    return e;
}

// Keys are written one by one, so a throw partway leaves the earlier ones written.
void WriteExtraSettings(Profile& ini, const ExtraSettings& e)
{
    ini.writeBool(EXTRA, CALOFFER, e.calendarOffer);
    ini.writeBool(EXTRA, RETASK, e.returnPrompt);
    ini.writeBool(EXTRA, UNREAD, e.unreadCount);
    ini.writeBool(EXTRA, DESKQUIET, e.desktopQuiet);
}
