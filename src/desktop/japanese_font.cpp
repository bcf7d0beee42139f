/*
 * Builds the window font from an ordered family list, then applies the requested pixel size and
 * weight.
 */
#include "desktop/japanese_font.h"

#include <QStringList>

QFont JapaneseWindowFont(int pixelSize, bool bold)
{
    QFont font;
    // Qt uses the first installed family in this list, so the order sets which font takes
    // precedence.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
