// The one rule every presence report is read by.
#include <QtTest>
#include <stdexcept>

#include "core/display_text.h"
#include "core/korvel_error.h"
#include "presence/presence_report.h"
#include "presence/presence_texts.h"

class TestPresenceReport : public QObject {
    Q_OBJECT
private slots:
    void resultCodes_data();
    void resultCodes();
    void aFailedCallIsCutForDisplay();
    void otherErrorsPassThrough();
};

void TestPresenceReport::resultCodes_data()
{
    QTest::addColumn<qint64>("result");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("code");
    using O = PresenceReport::Outcome;
    QTest::newRow("accepted") << qint64(0) << int(O::Accepted) << "0";
    QTest::newRow("refused") << qint64(3) << int(O::Refused) << "3";
    QTest::newRow("refused, negative") << qint64(-1) << int(O::Refused) << "-1";
    QTest::newRow("largest 32-bit code") << qint64(2147483647) << int(O::Refused) << "2147483647";
    QTest::newRow("smallest 32-bit code") << qint64(-2147483648LL) << int(O::Refused) << "-2147483648";
    QTest::newRow("beyond 32 bits") << qint64(2147483648LL) << int(O::Failed) << "0";
    QTest::newRow("beyond 32 bits, negative") << qint64(-2147483649LL) << int(O::Failed) << "0";
    // A 64-bit zero in disguise is no acceptance.
    QTest::newRow("4294967296") << qint64(4294967296LL) << int(O::Failed) << "0";
}

void TestPresenceReport::resultCodes()
{
    QFETCH(qint64, result);
    QFETCH(int, outcome);
    QFETCH(QString, code);
    const PresenceReport report = PresenceReport::of([result] { return result; });
    QCOMPARE(int(report.outcome()), outcome);
    if (!report.failed())
        QCOMPARE(report.code(), code);
    else
        QCOMPARE(report.error(), PresenceTexts::RangeError);
}

void TestPresenceReport::aFailedCallIsCutForDisplay()
{
    const QString longFault = QString(5000, QLatin1Char('x'));
    const PresenceReport report = PresenceReport::of([&]() -> qint64 { throw KorvelError(longFault); });
    QVERIFY(report.failed());
    QCOMPARE(report.error(), CutForDisplay(longFault));
    QVERIFY(report.error().size() < longFault.size());
}

void TestPresenceReport::otherErrorsPassThrough()
{
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, PresenceReport::of([]() -> qint64 { throw std::bad_alloc(); }));
}

QTEST_GUILESS_MAIN(TestPresenceReport)
#include "tst_presence_report.moc"
