/*
 * Draws an unread count onto a tray picture as a red, white-rimmed box in the lower right corner,
 * with digits from a built-in 3 by 5 pixel font scaled up by whole pixels. UnreadBadgeText chooses
 * the text, DrawUnreadBadge paints it onto one image, and UnreadBadgeIcon repeats that for each
 * size it takes from an icon and gathers the results into a new icon.
 */
#include "tray/unread_badge.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace {

// 3 x 5 glyphs, one row per string, '#' lit.
struct Glyph {
    QChar ch;
    std::array<const char*, 5> rows;
};
constexpr int GlyphWidth = 3;
constexpr int GlyphHeight = 5;

const Glyph* GlyphFor(QChar ch)
{
    // Only the ten digits and '+' exist, which covers all UnreadBadgeText produces for a positive
    // count; any other character gets nullptr and leaves a blank cell.
    static const Glyph glyphs[] = {
        {u'0', {"###", "#.#", "#.#", "#.#", "###"}}, {u'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {u'2', {"###", "..#", "###", "#..", "###"}}, {u'3', {"###", "..#", ".##", "..#", "###"}},
        {u'4', {"#.#", "#.#", "###", "..#", "..#"}}, {u'5', {"###", "#..", "###", "..#", "###"}},
        {u'6', {"###", "#..", "###", "#.#", "###"}}, {u'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {u'8', {"###", "#.#", "###", "#.#", "###"}}, {u'9', {"###", "#.#", "###", "..#", "###"}},
        {u'+', {"...", ".#.", "###", ".#.", "..."}},
    };
    for (const Glyph& g : glyphs)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

const QColor BadgeFill(0xd0, 0x10, 0x10);
const QColor BadgeRim(Qt::white);
const QColor Digits(Qt::white);

} // namespace

QString UnreadBadgeText(int count)
{
    // 100 and 101 both become '99+' and 99 stays '99', so the text is at most three glyphs.
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QImage DrawUnreadBadge(const QImage& picture, int count)
{
    if (count <= 0 || picture.isNull())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int size = qMin(image.width(), image.height());
    // One font pixel per 16 pixels of picture, rounded so that 22 still
    // draws the smallest font and 32 the double one.
    const int k = qMax(1, (size + 6) / 16);
    const QString text = UnreadBadgeText(count);
    const int glyphs = static_cast<int>(text.size());
    // With k = 2 and '99+': three glyphs of 6 pixels plus two gaps of 2 give 22 pixels; gaps fall
    // only between glyphs.
    const int textWidth = glyphs * GlyphWidth * k + (glyphs - 1) * k;
    // The red body: one font pixel of margin around the digits, never
    // narrower than tall.
    const int bodyHeight = GlyphHeight * k + 2 * k;
    const int bodyWidth = qMax(bodyHeight, textWidth + 2 * k);
    // A one-pixel white rim parts it from the picture underneath.
    const QRect rim(image.width() - bodyWidth - 2, image.height() - bodyHeight - 2, bodyWidth + 2, bodyHeight + 2);
    // On a 16 pixel picture with one digit (k = 1) the rim is 9 by 9 at (7, 7), flush with the
    // lower right edge, and the body is the 7 by 7 inside it.
    const QRect body = rim.adjusted(1, 1, -1, -1);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rim, BadgeRim);
    painter.fillRect(body, BadgeFill);
    // Rounded corners: the rim's corner pixels go, the body's show the rim.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode makes the transparent fill replace the pixel; under the default SourceOver a
    // transparent fill would leave it unchanged. The default is restored before the digits.
    for (const QPoint corner : {rim.topLeft(), rim.topRight(), rim.bottomLeft(), rim.bottomRight()})
        painter.fillRect(QRect(corner, QSize(1, 1)), Qt::transparent);
    for (const QPoint corner : {body.topLeft(), body.topRight(), body.bottomLeft(), body.bottomRight()})
        painter.fillRect(QRect(corner, QSize(1, 1)), BadgeRim);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    int x = body.left() + (bodyWidth - textWidth) / 2;
    const int y = body.top() + k;
    for (const QChar ch : text) {
        if (const Glyph* glyph = GlyphFor(ch)) {
            for (int row = 0; row < GlyphHeight; ++row)
                for (int col = 0; col < GlyphWidth; ++col)
                    if (glyph->rows[row][col] == '#')
                        painter.fillRect(x + col * k, y + row * k, k, k, Digits);
        }
        x += (GlyphWidth + 1) * k;
    }
    return image;
}

QIcon UnreadBadgeIcon(const QIcon& picture, int count)
{
    if (count <= 0 || picture.isNull())
        return picture;
    QIcon badged;
    // Each size gets its own k: 1 at 16 and 22, 2 at 32, 3 at 44, 4 at 64; a size that yields a
    // null pixmap is skipped.
    for (int size : {16, 22, 32, 44, 64}) {
        const QImage base = picture.pixmap(QSize(size, size)).toImage();
        if (!base.isNull())
            badged.addPixmap(QPixmap::fromImage(DrawUnreadBadge(base, count)));
    }
    return badged;
}
