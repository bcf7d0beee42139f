#include <QtTest>

#include "presence/power_codes.h"

class TestPowerCodes : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
};

void TestPowerCodes::table_data()
{
    QTest::addColumn<PowerNotice>("notice");
    QTest::addColumn<PowerStep>("step");
    QTest::newRow("suspend") << PowerNotice::Suspend << PowerStep::Away;
    QTest::newRow("resume") << PowerNotice::Resume << PowerStep::Back;
    QTest::newRow("battery low is the battery comment") << PowerNotice::BatteryLow << PowerStep::BatteryAway;
}

void TestPowerCodes::table()
{
    QFETCH(PowerNotice, notice);
    QFETCH(PowerStep, step);
    QCOMPARE(PowerStepFor(notice), step);
}

QTEST_APPLESS_MAIN(TestPowerCodes)
#include "tst_power_codes.moc"
