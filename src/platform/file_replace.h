#pragma once
// Replacing a whole file that holds secrets, such as the settings file with
// its stored passwords.
#include <QByteArray>
#include <QString>

// Writes contents to a new file beside target and renames it over target, so
// a crash or a full disk never leaves half a file: either the old contents or
// the new ones are there. The new file is readable by its owner only from its
// creation. False when anything failed; target is then as it was.
bool ReplaceFileContents(const QString& target, const QByteArray& contents);

// Removes the owner's left-over new files of target (from a replacement cut
// short by a crash or a power loss); returns how many were removed.
int RemoveStaleReplacements(const QString& target);
