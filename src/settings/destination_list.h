#pragma once
#include <QString>
#include <QStringList>

class ProfileFile;

// The remembered destinations of the away report and the default one, as kept
// in the DESTINATION section: keys "1", "2", ... in list order, then DEFAULT.
struct DestinationList {
    static constexpr int MaxItems = 100;
    QStringList items;
    QString defaultItem;
};

// Reads from "1" upwards and stops at the first missing or empty key, or after
// MaxItems.
DestinationList ReadDestinationList(const ProfileFile& file);
// Replaces the whole section.
void WriteDestinationList(ProfileFile& file, const DestinationList& list);
