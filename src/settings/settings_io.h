#pragma once
// Copying the settings file into the settings window's controls and back.
class Profile;
class SettingCipher;
struct SettingsControls;

// Each value is put in as if the user had set it, so the handlers connected to
// the controls it changes run at once. Stored passwords are decrypted.
void LoadSettingsInto(SettingsControls& controls, const Profile& ini, const SettingCipher& cipher);
// A refused write throws KorvelError; what was written before it stays written.
void SaveSettingsFrom(const SettingsControls& controls, Profile& ini, const SettingCipher& cipher);
