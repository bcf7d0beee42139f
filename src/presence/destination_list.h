#pragma once
#include <QString>
#include <QStringList>

class Profile;

// The remembered destinations of the away report and the default one, as kept
// in the DESTINATION section: keys "1", "2", ... in list order, then DEFAULT.
struct DestinationList {
    // Only the first 100 keys are read back, so no more are kept.
    static constexpr int MaxItems = 100;
    QStringList items;
    QString defaultItem;

    bool contains(const QString& text) const { return items.contains(text, Qt::CaseInsensitive); }
    // Appends a text not listed yet (letter case aside). A text that is empty
    // after trimming, or a 101st, is refused: stored values are read back
    // trimmed, and a blank or a 101st entry would not come back.
    bool record(const QString& text);
    static bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }
    // Removes the entry equal to the text (letter case aside); the default stays.
    bool remove(const QString& text);
};

// Reads from "1" upwards and stops at the first key that is missing or blank,
// or after MaxItems keys. The list is stored numbered without gaps and never
// with a blank entry, so a blank value is its end, wherever it came from.
DestinationList ReadDestinationList(const Profile& file);
// Replaces the whole section, numbered without gaps; blank entries are left out.
void WriteDestinationList(Profile& file, const DestinationList& list);
