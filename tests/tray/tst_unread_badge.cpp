// The unread badge drawn over the agent's own tray pictures: compared with
// reference images at two sizes, sharp at device pixel ratio 2, and absent
// without a count.
#include <QtTest>

#include "tray/image_list.h"
#include "tray/tray_pictures.h"
#include "tray/unread_badge.h"

namespace {
const QString References = QStringLiteral(KORVEL_TRAY_REFERENCES);

// The present picture at a size, as the tray list draws it.
QImage Present(int size)
{
    return RenderSvg(QStringLiteral("%1/%2.svg").arg(TrayPictures::MenuFolder).arg(1, 2, 10, QLatin1Char('0')),
                     QSize(size, size));
}

// Largest difference of any channel at any pixel.
int MaxDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}
} // namespace

class TestUnreadBadge : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void matchesTheReference_data();
    void matchesTheReference();
    void fitsAndStaysInItsCorner_data();
    void fitsAndStaysInItsCorner();
    void denseScreenGetsTheLargerDrawing();
    void noCountLeavesThePictureAlone();
};

void TestUnreadBadge::text_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("beyond 99") << 100 << "99+";
}

void TestUnreadBadge::text()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(UnreadBadgeText(count), text);
}

void TestUnreadBadge::matchesTheReference_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("count");
    QTest::newRow("16 px, 3") << 16 << 3;
    QTest::newRow("32 px, 12") << 32 << 12;
}

void TestUnreadBadge::matchesTheReference()
{
    QFETCH(int, size);
    QFETCH(int, count);
    const QImage drawn = DrawUnreadBadge(Present(size), count);
    const QString path = QStringLiteral("%1/unread-badge-%2.png").arg(References).arg(size);
    if (qEnvironmentVariableIsSet("KORVEL_WRITE_REFERENCES"))
        drawn.save(path);
    const QImage reference(path);
    QVERIFY2(!reference.isNull(), qPrintable(path));
    QCOMPARE(drawn.size(), reference.size());
    // The picture's own antialiased edges may differ by a few steps between
    // renderer versions; the badge is drawn pixel by pixel.
    QVERIFY2(MaxDifference(drawn, reference) <= 24, qPrintable(QString::number(MaxDifference(drawn, reference))));
}

void TestUnreadBadge::fitsAndStaysInItsCorner_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("count");
    for (int size : {16, 22, 32, 44, 64})
        for (int count : {1, 42, 250})
            QTest::addRow("%d px, %d", size, count) << size << count;
}

void TestUnreadBadge::fitsAndStaysInItsCorner()
{
    QFETCH(int, size);
    QFETCH(int, count);
    const QImage picture = Present(size);
    const QImage drawn = DrawUnreadBadge(picture, count);
    QCOMPARE(drawn.size(), picture.size());
    // The badge's red fills the lower right corner's inside, and the upper
    // left quarter of the picture is untouched.
    const QRgb red = drawn.pixel(size - 3, size - 2);
    QVERIFY(qRed(red) > 150 && qGreen(red) < 60);
    for (int y = 0; y < size / 2 - 1; ++y)
        for (int x = 0; x < size / 2 - 1; ++x)
            QCOMPARE(drawn.pixel(x, y), picture.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(x, y));
    // Some white digit pixels inside the red.
    int white = 0;
    for (int y = size / 2; y < size; ++y)
        for (int x = 0; x < size; ++x)
            white += drawn.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    QVERIFY(white > 0);
}

void TestUnreadBadge::denseScreenGetsTheLargerDrawing()
{
    ImageList* list = ImageList::fromSvgFolder(TrayPictures::MenuFolder, TrayPictures::MenuCount);
    const QIcon badged = UnreadBadgeIcon(list->icon(1), 3);
    const QImage dense = badged.pixmap(QSize(16, 16), 2.0).toImage();
    QCOMPARE(dense.size(), QSize(32, 32));
    const QImage direct = DrawUnreadBadge(list->pixmap(1, 32).toImage(), 3);
    QCOMPARE(MaxDifference(dense, direct), 0);
    delete list;
}

void TestUnreadBadge::noCountLeavesThePictureAlone()
{
    const QImage picture = Present(16);
    QCOMPARE(DrawUnreadBadge(picture, 0), picture);
    ImageList* list = ImageList::fromSvgFolder(TrayPictures::MenuFolder, TrayPictures::MenuCount);
    QCOMPARE(UnreadBadgeIcon(list->icon(5), 0).cacheKey(), list->icon(5).cacheKey());
    delete list;
}

QTEST_MAIN(TestUnreadBadge)
#include "tst_unread_badge.moc"
