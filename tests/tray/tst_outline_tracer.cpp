#include <QtTest>

#include "tray/outline_tracer.h"

namespace {

// A picture from rows of text: '.' is background, anything else figure.
QImage picture(const QStringList& rows)
{
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows.at(y).size(); ++x)
            image.setPixel(x, y, rows.at(y).at(x) == QLatin1Char('.') ? qRgb(0, 160, 0) : qRgb(255, 255, 153));
    return image;
}

QRegion pixels(const QStringList& rows)
{
    QRegion region;
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows.at(y).size(); ++x)
            if (rows.at(y).at(x) == QLatin1Char('#'))
                region += QRect(x, y, 1, 1);
    return region;
}

} // namespace

class TestOutlineTracer : public QObject {
    Q_OBJECT
private slots:
    void tracesFigure_data();
    void tracesFigure();
    void noFigureGivesNoOutline();
    void backgroundIsTheTopLeftColour();
    void balloonTemplateGivesOneBalloonShape();
};

void TestOutlineTracer::tracesFigure_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QPolygon>("corners");
    // `expected` marks the pixels inside the shape with '#'; '+' is figure left
    // out of it (another figure), 'o' figure inside a hole that the shape covers.
    QTest::addColumn<QStringList>("expected");

    const QStringList rectangle{"......", ".####.", ".####.", "......"};
    QTest::newRow("rectangle") << rectangle << QPolygon({{5, 1}, {5, 3}, {1, 3}, {1, 1}}) << rectangle;

    const QStringList lShape{".#...", ".#...", ".###.", "....."};
    QTest::newRow("L shape") << lShape << QPolygon({{2, 0}, {2, 2}, {4, 2}, {4, 3}, {1, 3}, {1, 0}}) << lShape;

    const QStringList edge{"...##", "..###", "#####"};
    QTest::newRow("touching the edges") << edge
                                        << QPolygon({{5, 0}, {5, 3}, {0, 3}, {0, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 0}})
                                        << edge;

    const QStringList dot{"...", ".#.", "..."};
    QTest::newRow("one pixel") << dot << QPolygon({{2, 1}, {2, 2}, {1, 2}, {1, 1}}) << dot;

    // Pixels meeting only at a corner are one figure.
    const QStringList diagonal{"....", ".#..", "..#.", "...."};
    QTest::newRow("corner to corner") << diagonal
                                      << QPolygon({{2, 1}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 1}})
                                      << diagonal;

    // A hole is part of the shape; a separate figure is not.
    QTest::newRow("ring and a stray pixel")
        << QStringList{"......", ".###..", ".#.#..", ".###.#", "......"} << QPolygon({{4, 1}, {4, 4}, {1, 4}, {1, 1}})
        << QStringList{"......", ".###..", ".###..", ".###..", "......"};
}

void TestOutlineTracer::tracesFigure()
{
    QFETCH(QStringList, rows);
    QFETCH(QPolygon, corners);
    QFETCH(QStringList, expected);

    const QImage image = picture(rows);
    const QPolygon outline = TraceOutline(image);
    // The same closed outline, wherever the list of corners starts.
    QCOMPARE(outline.size(), corners.size());
    const qsizetype shift = outline.indexOf(corners.first());
    QVERIFY2(shift >= 0, "outline misses a corner");
    for (qsizetype i = 0; i < corners.size(); ++i)
        QCOMPARE(outline.at((shift + i) % outline.size()), corners.at(i));

    QCOMPARE(OutlineRegion(image), pixels(expected));
}

void TestOutlineTracer::noFigureGivesNoOutline()
{
    QImage blank(8, 5, QImage::Format_RGB32);
    blank.fill(qRgb(0, 160, 0));
    QVERIFY(TraceOutline(blank).isEmpty());
    QVERIFY(OutlineRegion(blank).isEmpty());
    QVERIFY(TraceOutline(QImage()).isEmpty());
}

void TestOutlineTracer::backgroundIsTheTopLeftColour()
{
    // Whatever colour the corner has is the background, even the balloon yellow.
    QImage image = picture({"###", "#.#", "###"});
    image.invertPixels();
    QCOMPARE(OutlineRegion(image), QRegion(QRect(1, 1, 1, 1)));
}

void TestOutlineTracer::balloonTemplateGivesOneBalloonShape()
{
    // A rounded box with a tail to the lower right, like the balloon picture.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(0, 160, 0));
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < 38; ++x)
            if (!((y == 2 || y == 19) && (x == 2 || x == 37)))
                image.setPixel(x, y, qRgb(255, 255, 153));
    for (int i = 0; i < 8; ++i)
        image.setPixel(30 + i, 20 + i, qRgb(0, 0, 0));
    const QRegion shape = OutlineRegion(image);
    QVERIFY(shape.contains(QPoint(20, 10)));
    QVERIFY(shape.contains(QPoint(37, 27))); // the tip of the tail
    QVERIFY(!shape.contains(QPoint(2, 2)));  // the cut corner
    QVERIFY(!shape.contains(QPoint(5, 25)));
    QCOMPARE(shape.boundingRect(), QRect(2, 2, 36, 26));
}

QTEST_GUILESS_MAIN(TestOutlineTracer)
#include "tst_outline_tracer.moc"
