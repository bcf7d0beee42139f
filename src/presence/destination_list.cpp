/*
 * Keeps the destinations in the DESTINATION section under keys "1", "2" and on, plus DEFAULT;
 * reading stops at the first blank key, so a gap ends the list.
 */
#include "presence/destination_list.h"

#include "core/profile_file.h"

namespace {
const QString Section = QStringLiteral("DESTINATION");
const QString DefaultKey = QStringLiteral("DEFAULT");
} // namespace

bool DestinationList::record(const QString& text)
{
    // Each refusal returns false, so the caller leaves the combo box as it is.
    if (isBlank(text) || items.size() >= MaxItems || contains(text))
        return false;
    items.append(text);
    return true;
}

bool DestinationList::remove(const QString& text)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Removes only the first case-insensitive match: "lunch" removes "Lunch".
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            items.removeAt(i);
            return true;
        }
    }
    return false;
}

DestinationList ReadDestinationList(const Profile& file)
{
    DestinationList list;
    for (int i = 1; i <= DestinationList::MaxItems; ++i) {
        const QString item = file.readString(Section, QString::number(i), QString());
        if (DestinationList::isBlank(item))
            break;
        list.items.append(item);
    }
    list.defaultItem = file.readString(Section, DefaultKey, QString());
    return list;
}

void WriteDestinationList(Profile& file, const DestinationList& list)
{
    // Erasing first drops numbered keys left over from a longer list.
    file.eraseSection(Section);
    // Only what the reader takes back is written, so the list always reads back whole.
    int written = 0;
    for (const QString& item : list.items) {
        if (written == DestinationList::MaxItems)
            break;
        // Blank items get no number, so items A, blank, B are written as 1=A and 2=B.
        if (!DestinationList::isBlank(item))
            file.writeString(Section, QString::number(++written), item);
    }
    file.writeString(Section, DefaultKey, list.defaultItem);
}
