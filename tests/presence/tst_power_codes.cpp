#include <QtTest>

#include "presence/power_codes.h"

Q_DECLARE_METATYPE(PowerStep)

class TestPowerCodes : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
};

void TestPowerCodes::table_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("code");
    QTest::addColumn<PowerStep>("step");
    const int power = 0x0048;
    const int broadcast = 0x0218;
    QTest::newRow("PWR_SUSPENDREQUEST") << power << 1 << PowerStep::Away;
    QTest::newRow("PWR_SUSPENDRESUME") << power << 2 << PowerStep::Back;
    QTest::newRow("PWR_CRITICALRESUME is the battery") << power << 3 << PowerStep::BatteryAway;
    QTest::newRow("WM_POWER 4") << power << 4 << PowerStep::None;
    QTest::newRow("PBT_APMQUERYSUSPEND") << broadcast << 0 << PowerStep::None;
    QTest::newRow("PBT_APMSUSPEND") << broadcast << 4 << PowerStep::Away;
    QTest::newRow("PBT_APMRESUMECRITICAL returns") << broadcast << 6 << PowerStep::Back;
    QTest::newRow("PBT_APMRESUMESUSPEND") << broadcast << 7 << PowerStep::Back;
    QTest::newRow("PBT_APMBATTERYLOW") << broadcast << 9 << PowerStep::BatteryAway;
    QTest::newRow("PBT_APMRESUMEAUTOMATIC") << broadcast << 18 << PowerStep::None;
    QTest::newRow("WM_POWERBROADCAST 1") << broadcast << 1 << PowerStep::None;
    QTest::newRow("another message") << 0x0011 << 4 << PowerStep::None;
}

void TestPowerCodes::table()
{
    QFETCH(int, message);
    QFETCH(int, code);
    QFETCH(PowerStep, step);
    QCOMPARE(PowerStepFor(message, code), step);
}

QTEST_APPLESS_MAIN(TestPowerCodes)
#include "tst_power_codes.moc"
