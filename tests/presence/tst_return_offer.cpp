// The return time read from the dialog's text, the one reminder per away
// period, and the offer put into the destination dialog.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QTextBoundaryFinder>

#include "core/profile_file.h"
#include "platform/code_page.h"
#include "presence/dest.h"
#include "presence/dest_offer.h"
#include "presence/return_time.h"

namespace {
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute));
}
} // namespace

class TestReturnOffer : public QObject {
    Q_OBJECT
private slots:
    void readableReturnTime_data();
    void readableReturnTime();
    void remindsOncePerAwayPeriod();
    void offerFillsSelectsAndCuts();
    void cutNeverSplitsACharacter_data();
    void cutNeverSplitsACharacter();
};

void TestReturnOffer::readableReturnTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time"); // invalid: no time
    QTest::newRow("list choice") << "9:00～" << QTime(9, 0);
    QTest::newRow("list choice, two digits") << "17:00～" << QTime(17, 0);
    QTest::newRow("typed") << "14:45" << QTime(14, 45);
    QTest::newRow("typed with ascii tilde and blanks") << " 08:30 ~ " << QTime(8, 30);
    QTest::newRow("wave dash") << "13:00〜" << QTime(13, 0);
    QTest::newRow("word") << "直帰" << QTime();
    QTest::newRow("list word") << "定時以降" << QTime();
    QTest::newRow("empty") << "" << QTime();
    QTest::newRow("with words after") << "17:00 back" << QTime();
    QTest::newRow("no such hour") << "25:00" << QTime();
    QTest::newRow("no such minute") << "9:60" << QTime();
    QTest::newRow("one minute digit") << "9:5" << QTime();
}

void TestReturnOffer::readableReturnTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    const std::optional<QTime> read = ReadableReturnTime(text);
    QCOMPARE(read.has_value(), time.isValid());
    if (read)
        QCOMPARE(*read, time);
}

void TestReturnOffer::remindsOncePerAwayPeriod()
{
    ReturnReminder r;
    r.away(at(3, 10, 0), QStringLiteral("10:30"));
    QVERIFY(!r.due(at(3, 10, 29)));
    QVERIFY(r.due(at(3, 10, 30)));
    QVERIFY(!r.due(at(3, 11, 0))); // once
    // Away again in the evening, back "9:00～": tomorrow morning.
    r.away(at(3, 18, 0), QStringLiteral("9:00～"));
    QCOMPARE(r.dueAt(), std::optional(at(4, 9, 0)));
    QVERIFY(!r.due(at(3, 23, 59)));
    QVERIFY(r.due(at(4, 9, 1)));
    // A new away period without a time forgets the old one.
    r.away(at(4, 10, 0), QStringLiteral("11:00～"));
    r.away(at(4, 10, 5), QStringLiteral("直帰"));
    QVERIFY(!r.due(at(4, 12, 0)));
    r.away(at(4, 10, 0), QStringLiteral("11:00～"));
    r.cancel();
    QVERIFY(!r.due(at(4, 12, 0)));
}

void TestReturnOffer::offerFillsSelectsAndCuts()
{
    QTemporaryDir dir;
    std::unique_ptr<CodePage> cp = MakeCodePage("UTF-8");
    ProfileFile settings(dir.filePath("KorvelPop.ini"), *cp);
    settings.writeString("DESTINATION", "DEFAULT", "本社");
    TDestForm dest(nullptr, settings);

    OfferDestination(dest, QStringLiteral("定例会議"), QTime(10, 30));
    QCOMPARE(dest.CommentList->currentText(), QStringLiteral("定例会議"));
    QCOMPARE(dest.CommentList->lineEdit()->selectedText(), QStringLiteral("定例会議"));
    QCOMPARE(dest.ComeBackList->currentText(), QStringLiteral("10:30～"));
    // Typing replaces the offer.
    QTest::keyClicks(dest.CommentList->lineEdit(), "Osaka");
    QCOMPARE(dest.CommentList->currentText(), QStringLiteral("Osaka"));

    // A subject longer than the field shows is cut to what it shows, with a
    // mark that says so; what the field shows is what goes to the portal.
    const QString longSubject = QString(200, QChar(u'会'));
    OfferDestination(dest, longSubject, QTime(9, 5));
    const QString shown = dest.CommentList->currentText();
    QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
    QVERIFY(shown.size() > 5 && shown.size() < longSubject.size());
    QVERIFY(longSubject.startsWith(shown.chopped(1)));
    QVERIFY(dest.CommentList->fontMetrics().horizontalAdvance(shown) <= dest.CommentList->width());
    QCOMPARE(dest.CommentList->lineEdit()->selectedText(), shown);
    QCOMPARE(dest.ComeBackList->currentText(), QStringLiteral("09:05～"));
    dest.done(TDestForm::Cancel);
}

// Cut at every width: whole characters as the reader sees them (a kanji with
// its variant selector, an emoji sequence), the mark after them, never wider
// than the width but for the mark alone.
void TestReturnOffer::cutNeverSplitsACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("surrogate pairs") << QStringLiteral("a\U0001F600b\U0001F600c");
    QTest::newRow("variation selectors") << QStringLiteral("葛\U000E0100城\U000E0100市\U000E0100");
    QTest::newRow("emoji sequences") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467会議\U0001F44D\U0001F3FD");
    QTest::newRow("blank before the cut") << QStringLiteral("定例    会議室の予約確認");
}

void TestReturnOffer::cutNeverSplitsACharacter()
{
    QFETCH(QString, text);
    const QFontMetrics metrics(QFont(QStringLiteral("Sans"), 10));
    const QString mark = QStringLiteral("…");
    for (int width = 0; width < metrics.horizontalAdvance(text) + 2; ++width) {
        const QString cut = CutToWidth(text, metrics, width);
        if (cut == text) {
            QVERIFY(metrics.horizontalAdvance(text) <= width);
            continue;
        }
        QVERIFY2(cut.endsWith(mark), qPrintable(cut));
        const QString kept = cut.chopped(mark.size());
        QVERIFY(text.startsWith(kept));
        QVERIFY(kept.isEmpty() || !kept.back().isSpace());
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        graphemes.setPosition(kept.size());
        QVERIFY2(graphemes.isAtBoundary(), qPrintable(QStringLiteral("%1 at %2").arg(cut).arg(width)));
        QVERIFY(kept.isEmpty() || metrics.horizontalAdvance(cut) <= width);
    }
}

QTEST_MAIN(TestReturnOffer)
#include "tst_return_offer.moc"
