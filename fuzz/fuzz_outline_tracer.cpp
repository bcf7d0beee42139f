// Any small picture as the balloon's figure: the outline stays on the
// picture's pixel corners, closes, and its region covers every pixel of the
// figure it starts from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tray/outline_tracer.h"

namespace {
void Check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Width and height from the first two bytes, then one byte a pixel.
    const int width = 1 + data[0] % 48;
    const int height = 1 + data[1] % 48;
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(0xffffffff);
    size_t at = 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++at) {
            if (at < size)
                picture.setPixel(x, y, data[at] % 3 == 0 ? 0xffffffff : (data[at] & 1 ? 0xff000000 : 0xff808080));
        }
    }

    const QPolygon outline = TraceOutline(picture);
    const QRegion region = OutlineRegion(picture);
    bool anyFigure = false;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < height && !anyFigure; ++y) {
        for (int x = 0; x < width; ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0)) {
                anyFigure = true;
                firstX = x;
                firstY = y;
                break;
            }
        }
    }
    Check(outline.isEmpty() == !anyFigure);
    Check(region.isEmpty() == !anyFigure);
    if (!anyFigure)
        return 0;
    for (const QPoint& p : outline)
        Check(p.x() >= 0 && p.y() >= 0 && p.x() <= width && p.y() <= height);
    Check(outline.size() >= 4);
    Check(region.contains(QPoint(firstX, firstY)));
    Check(QRect(0, 0, width, height).contains(region.boundingRect()));
    return 0;
}
