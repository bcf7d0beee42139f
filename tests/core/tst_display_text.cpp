// How much of a server's text a message shows.
#include <QtTest>

#include "core/display_text.h"

// Rows pin the limit at 1000 UTF-16 code units: exactly 1000 come back unchanged, while 1001 or
// five million keep the first 1000 and gain an ellipsis.
class TestDisplayText : public QObject {
    Q_OBJECT
private slots:
    void cut_data();
    void cut();
};

// In the pair rows the text is 1002 units long; with 999 letters first, the pair would take units
// 1000 and 1001, so it goes and the ellipsis follows the letters.
void TestDisplayText::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString a1000(1000, u'a');
    const QString face = QStringLiteral("😀");
    QTest::newRow("short") << QStringLiteral("x") << QStringLiteral("x");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("exactly the limit") << a1000 << a1000;
    QTest::newRow("one over") << a1000 + u'b' << a1000 + QStringLiteral("…");
    QTest::newRow("megabytes") << QString(5'000'000, u'z') << QString(1000, u'z') + QStringLiteral("…");
    // A character of two code units across the limit goes as a whole.
    QTest::newRow("pair across the limit")
        << QString(999, u'a') + face + u'b' << QString(999, u'a') + QStringLiteral("…");
    // With 998 letters the pair takes units 999 and 1000, inside the limit, so it stays and only
    // the trailing letter is cut.
    QTest::newRow("pair just inside") << QString(998, u'a') + face + u'b'
                                      << QString(998, u'a') + face + QStringLiteral("…");
}

void TestDisplayText::cut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(CutForDisplay(text), shown);
}

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"
