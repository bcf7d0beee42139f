/*
 * Checks the balloon window's rules as plain functions, with no window involved. It covers the
 * client size worked out from the title and message sizes, the placement from the task bar and the
 * pointer, the pull back onto the screen, the task bar derived from the screen's available area,
 * and text cut to a byte budget in a code page. Each test runs one function over a data table and
 * compares exact results.
 */
#include <QtTest>

#include "platform/code_page.h"
#include "desktop/tray_platform.h"
#include "tray/balloon_geometry.h"
#include "tray/balloon_text.h"

class TestBalloonRules : public QObject {
    Q_OBJECT
private slots:
    void clientSize_data();
    void clientSize();
    void placement_data();
    void placement();
    void keptOnTheDesktop();
    void taskBarFromScreen_data();
    void taskBarFromScreen();
    void cutToBytes_data();
    void cutToBytes();
};

void TestBalloonRules::clientSize_data()
{
    QTest::addColumn<QSize>("title");
    QTest::addColumn<QSize>("message");
    QTest::addColumn<QSize>("client");
    // The rows pin the size steps. A one-line message keeps 221 × 110, and a message between 30
    // and 45 px tall gets 140. Anything taller grows with the message, so 50 px gives 145.
    QTest::newRow("one short line, short title") << QSize(120, 14) << QSize(150, 16) << QSize(221, 110);
    QTest::newRow("three lines 50 px tall") << QSize(120, 14) << QSize(150, 50) << QSize(221, 145);
    QTest::newRow("two lines between 30 and 45") << QSize(120, 14) << QSize(150, 32) << QSize(221, 140);
    // Going past the width limits widens the client: a 200-px title and a 250-px message give 321.
    QTest::newRow("wide title and message") << QSize(200, 14) << QSize(250, 16) << QSize(321, 110);
    // A 160-px title and a 190 × 45 message are still within the minimum, so reaching the limits
    // exactly does not grow the balloon.
    QTest::newRow("exactly at the limits") << QSize(160, 14) << QSize(190, 45) << QSize(221, 140);
}

void TestBalloonRules::clientSize()
{
    QFETCH(QSize, title);
    QFETCH(QSize, message);
    QFETCH(QSize, client);
    QCOMPARE(BalloonGeometry::ClientSize(title, message), client);
}

void TestBalloonRules::placement_data()
{
    QTest::addColumn<TaskBarRect>("bar");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("topLeft");
    // A 1024 x 768 screen, a 321 x 110 window.
    const TaskBarRect bottom{0, 738, 1024, 768};
    const TaskBarRect top{0, 0, 1024, 30};
    const TaskBarRect left{0, 0, 60, 768};
    const TaskBarRect right{964, 0, 1024, 768};
    // A (0, 0) cursor means the pointer was never seen over the tray icon.
    const QPoint never(0, 0);

    // With no pointer on a top or bottom bar, the window sits 30 px from the right edge and rests
    // on the bar's inner edge. On a right bar it overlaps the bar by 10 px. For example, a bottom
    // bar gives x = 1024 − 321 − 30 = 673 and y = 738 − 110 = 628.
    QTest::newRow("bottom, never over the icon") << bottom << never << QPoint(1024 - 321 - 30, 738 - 110);
    QTest::newRow("top, never over the icon") << top << never << QPoint(1024 - 321 - 30, 30);
    QTest::newRow("left, never over the icon") << left << never << QPoint(60, 768 - 110);
    QTest::newRow("right, never over the icon") << right << never << QPoint(964 - 321 + 10, 768 - 110);
    // With a pointer, the window's bottom-right corner goes to the pointer. The exception is a top
    // bar, where the window hangs just below the bar at y = 30.
    QTest::newRow("bottom, pointer at the icon") << bottom << QPoint(1000, 750) << QPoint(1000 - 321, 750 - 110);
    QTest::newRow("top, pointer at the icon") << top << QPoint(1000, 12) << QPoint(1000 - 321, 30);
    QTest::newRow("right, pointer at the icon") << right << QPoint(990, 700) << QPoint(990 - 321, 700 - 110);
    // Only one coordinate known: each edge follows its own rule.
    QTest::newRow("bottom, pointer x only") << bottom << QPoint(900, 0) << QPoint(900 - 321, 738 - 110);
    // With only y known on a bottom bar, x falls back to 30 px from the right edge while y follows
    // the pointer.
    QTest::newRow("bottom, pointer y only") << bottom << QPoint(0, 750) << QPoint(1024 - 321 - 30, 750 - 110);
}

void TestBalloonRules::placement()
{
    QFETCH(TaskBarRect, bar);
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, topLeft);
    // The screen height, 768, is passed separately from the bar rectangle.
    QCOMPARE(BalloonGeometry::Place(bar, 768, cursor, QSize(321, 110)), topLeft);
}

void TestBalloonRules::keptOnTheDesktop()
{
    const QRect screen(0, 0, 1024, 768);
    const QSize window(221, 110);
    // Already inside: untouched.
    QCOMPARE(BalloonGeometry::KeepInside(QPoint(773, 628), window, screen), QPoint(773, 628));
    // A tray in the top-left corner would push the balloon off the screen.
    QCOMPARE(BalloonGeometry::KeepInside(QPoint(20 - 221, 30), window, screen), QPoint(0, 30));
    // A window reaching past the right and bottom edges is pulled back until its far corner
    // touches them, giving 1024 − 221 = 803 and 768 − 110 = 658.
    QCOMPARE(BalloonGeometry::KeepInside(QPoint(900, 700), window, screen), QPoint(1024 - 221, 768 - 110));
    // Larger than the area: its top-left stays visible.
    QCOMPARE(BalloonGeometry::KeepInside(QPoint(-50, -50), QSize(2000, 1000), screen), QPoint(0, 0));
}

void TestBalloonRules::taskBarFromScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<TaskBarRect>("bar");
    const QRect full(0, 0, 1024, 768);
    // The bar is the part of the full screen left outside the available area. The four values read
    // as left, top, right and bottom, so a 30-px bottom bar is {0, 738, 1024, 768}.
    QTest::newRow("bottom") << QRect(0, 0, 1024, 738) << TaskBarRect{0, 738, 1024, 768};
    QTest::newRow("top") << QRect(0, 27, 1024, 741) << TaskBarRect{0, 0, 1024, 27};
    QTest::newRow("left") << QRect(48, 0, 976, 768) << TaskBarRect{0, 0, 48, 768};
    QTest::newRow("right") << QRect(0, 0, 976, 768) << TaskBarRect{976, 0, 1024, 768};
    // With no panel, the bar collapses to a zero-height strip along the bottom edge.
    QTest::newRow("no panel") << full << TaskBarRect{0, 768, 1024, 768};
}

void TestBalloonRules::taskBarFromScreen()
{
    QFETCH(QRect, available);
    QFETCH(TaskBarRect, bar);
    QCOMPARE(TaskBarFromScreen(QRect(0, 0, 1024, 768), available), bar);
}

void TestBalloonRules::cutToBytes_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("cut");
    const QString title = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");
    QTest::newRow("title fits, UTF-8") << QByteArray("UTF-8") << title << 63 << title;
    QTest::newRow("ASCII at the limit") << QByteArray("UTF-8") << QString(63, QLatin1Char('a')) << 63
                                        << QString(63, QLatin1Char('a'));
    QTest::newRow("ASCII one over") << QByteArray("UTF-8") << QString(64, QLatin1Char('a')) << 63
                                    << QString(63, QLatin1Char('a'));
    // 3 bytes each in UTF-8: 21 whole characters, never 21 and a third.
    QTest::newRow("kanji, UTF-8") << QByteArray("UTF-8") << QString(30, QChar(0x901A)) << 63
                                  << QString(21, QChar(0x901A));
    // After the one-byte 'a', 62 bytes remain. They hold 20 three-byte characters, not 21.
    QTest::newRow("kanji after one ASCII, UTF-8")
        << QByteArray("UTF-8") << QStringLiteral("a") + QString(30, QChar(0x901A)) << 63
        << QStringLiteral("a") + QString(20, QChar(0x901A));
    // 2 bytes each in CP932, half-width kana 1 byte.
    QTest::newRow("kanji, CP932") << QByteArray("CP932") << QString(200, QChar(0x901A)) << 255
                                  << QString(127, QChar(0x901A));
    // Half-width kana take one byte each, so exactly 255 of them fit. With two-byte kanji, 127 fit
    // and one byte is left unused.
    QTest::newRow("half-width kana, CP932")
        << QByteArray("CP932") << QString(300, QChar(0xFF71)) << 255 << QString(255, QChar(0xFF71));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The emoji is 4 bytes in UTF-8 and two UTF-16 units. Since 61 + 4 exceeds 63, the whole pair
    // is dropped rather than just its first half.
    QTest::newRow("surrogate pair kept whole")
        << QByteArray("UTF-8") << QString(61, QLatin1Char('a')) + emoji << 63 << QString(61, QLatin1Char('a'));
}

void TestBalloonRules::cutToBytes()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, cut);
    // Byte lengths depend on the encoding, so each row names the code page the cut is measured in.
    const auto page = MakeCodePage(codePage);
    QCOMPARE(CutToBytes(text, maxBytes, *page), cut);
}

QTEST_GUILESS_MAIN(TestBalloonRules)
#include "tst_balloon_rules.moc"
