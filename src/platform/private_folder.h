#pragma once
// Folders for the user's own files.
#include <QString>

// Whether this user may create files in folder.
bool FolderWritable(const QString& folder);

// Creates folder with its parents when it is missing; a folder created here is
// the owner's alone (it will hold the settings file with its secrets).
void EnsurePrivateFolder(const QString& folder);
