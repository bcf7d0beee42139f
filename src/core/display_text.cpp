#include "core/display_text.h"

QString CutForDisplay(QStringView text, qsizetype max)
{
    if (text.size() <= max)
        return text.toString();
    qsizetype keep = qMax<qsizetype>(max, 0);
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return text.first(keep).toString() + QChar(0x2026);
}
