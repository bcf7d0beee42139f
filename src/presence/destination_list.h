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
    // Appends a text not listed yet (letter case aside). An empty text, or a
    // 101st, is refused: it would cut the list short when read back.
    bool record(const QString& text);
    // Removes the entry equal to the text (letter case aside); the default stays.
    bool remove(const QString& text);
};

// Reads from "1" upwards and stops at the first missing or empty key, or after
// MaxItems.
DestinationList ReadDestinationList(const Profile& file);
// Replaces the whole section.
void WriteDestinationList(Profile& file, const DestinationList& list);
