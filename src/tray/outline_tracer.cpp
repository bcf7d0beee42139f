#include "tray/outline_tracer.h"

#include <QList>
#include <algorithm>
#include <map>

namespace {

class FigureMap {
public:
    explicit FigureMap(const QImage& picture) :
        image_(picture.convertToFormat(QImage::Format_ARGB32)),
        background_(image_.isNull() ? 0 : image_.pixel(0, 0))
    {}
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Outside the picture is the background margin.
    bool figure(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
            return false;
        return image_.pixel(x, y) != background_;
    }

private:
    QImage image_;
    QRgb background_;
};

// Directions on the grid of pixel corners, clockwise on the screen: right, down,
// left, up.
constexpr int Dx[4] = {1, 0, -1, 0};
constexpr int Dy[4] = {0, 1, 0, -1};

} // namespace

QPolygon TraceOutline(const QImage& picture)
{
    const FigureMap map(picture);
    int startX = -1, startY = -1;
    for (int y = 0; y < map.height() && startX < 0; ++y) {
        for (int x = 0; x < map.width(); ++x) {
            if (map.figure(x, y)) {
                startX = x;
                startY = y;
                break;
            }
        }
    }
    if (startX < 0)
        return {};

    // Walk the cracks between pixels with the figure on the right hand. From the
    // top-left corner of the first figure pixel, heading right, that pixel is on
    // the right and the background above it on the left.
    QPolygon corners;
    int x = startX, y = startY, dir = 0;
    // Every crack is walked at most once per direction.
    const qint64 limit = 4LL * (map.width() + 2) * (map.height() + 2) + 4;
    for (qint64 step = 0; step < limit; ++step) {
        x += Dx[dir];
        y += Dy[dir];
        // The two pixels ahead, as seen heading in `dir`, around corner (x, y).
        // Pixel (px, py) covers corners (px, py)..(px+1, py+1).
        int aheadLeftX, aheadLeftY, aheadRightX, aheadRightY;
        switch (dir) {
        case 0:
            aheadLeftX = x;
            aheadLeftY = y - 1;
            aheadRightX = x;
            aheadRightY = y;
            break;
        case 1:
            aheadLeftX = x;
            aheadLeftY = y;
            aheadRightX = x - 1;
            aheadRightY = y;
            break;
        case 2:
            aheadLeftX = x - 1;
            aheadLeftY = y;
            aheadRightX = x - 1;
            aheadRightY = y - 1;
            break;
        default:
            aheadLeftX = x - 1;
            aheadLeftY = y - 1;
            aheadRightX = x;
            aheadRightY = y - 1;
            break;
        }
        int next;
        if (map.figure(aheadLeftX, aheadLeftY))
            next = (dir + 3) % 4; // the figure goes on to the left (or only touches there)
        else if (map.figure(aheadRightX, aheadRightY))
            next = dir;
        else
            next = (dir + 1) % 4;
        if (next != dir)
            corners << QPoint(x, y);
        dir = next;
        if (x == startX && y == startY && dir == 0)
            return corners;
    }
    return {};
}

QRegion OutlineRegion(const QImage& picture)
{
    const QPolygon outline = TraceOutline(picture);
    if (outline.isEmpty())
        return {};
    // Scan the outline's vertical edges row by row: between a downward edge and
    // the next upward edge lies the inside. Built from spans rather than through
    // QRegion's polygon fill, whose pixel rule differs by half a pixel.
    std::map<int, QList<std::pair<int, int>>> edgesByRow; // row -> (x, +1 down / -1 up)
    for (int i = 0; i < outline.size(); ++i) {
        const QPoint a = outline.at(i);
        const QPoint b = outline.at((i + 1) % outline.size());
        if (a.x() != b.x())
            continue;
        const int step = b.y() > a.y() ? 1 : -1;
        for (int row = std::min(a.y(), b.y()); row < std::max(a.y(), b.y()); ++row)
            edgesByRow[row].append({a.x(), step});
    }
    QRegion region;
    for (auto& [row, edges] : edgesByRow) {
        std::sort(edges.begin(), edges.end());
        int winding = 0;
        int spanStart = 0;
        for (const auto& [x, step] : edges) {
            const int before = winding;
            winding += step;
            if (before == 0 && winding != 0)
                spanStart = x;
            else if (before != 0 && winding == 0 && x > spanStart)
                region += QRect(spanStart, row, x - spanStart, 1);
        }
    }
    return region;
}
