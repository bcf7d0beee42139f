// Platform facilities with plain logic: names, version data, settings place, lock.
#include <QtTest>

#include "platform/single_instance.h"
#include "platform/system_info.h"
#include "platform/version_data.h"
#include "settings/settings_location.h"

// These tests need no window, so QTEST_GUILESS_MAIN runs them without a GUI application.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void shortComputerName_data();
    void shortComputerName();
    void versionValues();
    void versionValueNeedsTheFirstTranslation();
    void settingsPlace();
    void singleInstance();
};

void TestPlatform::shortComputerName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "desk42" << "DESK42";
    QTest::newRow("domain cut") << "desk42.office.example" << "DESK42";
    // The rows show the rule: everything from the first dot on is dropped, the rest is upper-cased
    // and cut to 15 characters, so a 25-letter host keeps "AVERYVERYVERYLO".
    QTest::newRow("15 at most") << "averyveryverylonghostname" << "AVERYVERYVERYLO";
    QTest::newRow("empty") << "" << "";
}

void TestPlatform::shortComputerName()
{
    QFETCH(QString, host);
    QFETCH(QString, name);
    QCOMPARE(ShortComputerName(host), name);
}

void TestPlatform::versionValues()
{
    QCOMPARE(GetVersionValue("FileDescription"), QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(GetVersionValue("FileVersion"), QStringLiteral("1.4.4.0"));
    QCOMPARE(GetVersionValue("SpecialBuild"), QStringLiteral("2004/10/17"));
    QVERIFY(!GetVersionValue("LegalCopyright").isEmpty());
    // An unknown entry yields a null QString rather than an error.
    QCOMPARE(GetVersionValue("NoSuchEntry"), QString());
}

void TestPlatform::versionValueNeedsTheFirstTranslation()
{
    VersionData data;
    QCOMPARE(GetVersionValue(data, "FileVersion"), QString());
    // The block key joins language and code page as four hex digits each: 0x0411 with 932 (0x3A4)
    // gives 041103A4. Only the first translation is used, so 0x0409 with 1252 selects 040904E4,
    // which is empty, even though the second pair would match.
    data.blocks["041103A4"]["FileVersion"] = "1";
    data.translations = {{0x0409, 1252}, {0x0411, 932}};
    QCOMPARE(GetVersionValue(data, "FileVersion"), QString()); // 040904E4 is looked up
    data.translations = {{0x0411, 932}};
    QCOMPARE(GetVersionValue(data, "FileVersion"), QStringLiteral("1"));
}

void TestPlatform::settingsPlace()
{
    // The settings file is the executable path with ".ini" appended.
    QCOMPARE(SettingsFileBesideExecutable("/opt/korvel/KorvelPop"), QStringLiteral("/opt/korvel/KorvelPop.ini"));
    const auto writable = [](const QString&) { return true; };
    const auto readOnly = [](const QString&) { return false; };
    // The predicate decides whether the executable's folder can be written. If it can, the file
    // sits beside the executable; otherwise it goes under the config root, in a folder named after
    // the executable.
    QCOMPARE(ChooseSettingsPath("/home/u/bin/KorvelPop", "/home/u/.config", writable),
             QStringLiteral("/home/u/bin/KorvelPop.ini"));
    QCOMPARE(ChooseSettingsPath("/usr/bin/KorvelPop", "/home/u/.config", readOnly),
             QStringLiteral("/home/u/.config/KorvelPop/KorvelPop.ini"));
}

void TestPlatform::singleInstance()
{
    SingleInstanceLock first("KorvelPopTest");
    QVERIFY(first.tryAcquire());
    {
        SingleInstanceLock second("KorvelPopTest");
        // A second lock with the same name fails while the first is held. Leaving the scope drops
        // it, and a lock with a different name is acquired independently.
        QVERIFY(!second.tryAcquire());
    }
    SingleInstanceLock other("KorvelPopOther");
    QVERIFY(other.tryAcquire());
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
