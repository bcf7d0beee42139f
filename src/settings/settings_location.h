#pragma once
#include <QString>
#include <functional>

// Where the settings file lives. Beside the executable (its path with ".ini" in
// place of the extension) when the user may write in that folder, as a portable
// or per-user copy expects. A copy installed in a folder the user cannot write
// keeps the file in the user's own configuration folder instead; otherwise every
// save would fail, and users sharing one folder would share one file whose
// passwords any of them could decrypt.
QString SettingsFileBesideExecutable(const QString& executablePath);
QString ChooseSettingsPath(const QString& executablePath, const QString& configHome,
                           const std::function<bool(const QString& folder)>& folderWritable);
// The same for the running program; creates the configuration folder (owner
// only) when that is where the file goes.
QString SettingsPathForThisProgram();
