#pragma once
// The switches of the extras, stored in their own section of the settings
// file. All off when the section is missing.
class Profile;

struct ExtraSettings {
    bool calendarOffer = false; // the running appointment offered as destination
    bool returnPrompt = false;  // asked back to present once the return time has passed
    bool unreadCount = false;   // the unread count on the tray icon
    bool desktopQuiet = false;  // the desktop's own do-not-disturb holds news too

    bool operator==(const ExtraSettings&) const = default;
};

ExtraSettings ReadExtraSettings(const Profile& ini);
// Writes the section's keys only; a refused write throws KorvelError.
void WriteExtraSettings(Profile& ini, const ExtraSettings& extras);
