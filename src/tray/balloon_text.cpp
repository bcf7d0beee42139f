/*
 * Shortens text so that its encoding in a code page fits a byte limit. It adds one character or
 * surrogate pair at a time and stops before the first one that would overflow.
 */
#include "tray/balloon_text.h"

#include "platform/code_page.h"

QString CutToBytes(const QString& text, int maxBytes, const CodePage& codePage)
{
    if (maxBytes <= 0)
        return QString();
    // Cheap way out for the usual short text.
    if (codePage.fromUnicode(text).size() <= maxBytes)
        return text;
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = (text.at(end).isHighSurrogate() && end + 1 < text.size()
                                  && text.at(end + 1).isLowSurrogate())
            ? 2
            : 1;
        const qsizetype bytes = codePage.fromUnicode(text.mid(end, length)).size();
        // A two-byte character reaching 64 of 63 bytes is left out whole.
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        end += length;
    }
    return text.left(end);
}
