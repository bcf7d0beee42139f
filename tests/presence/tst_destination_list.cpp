#include <QtTest>

#include "core/profile_file.h"
#include "platform/code_page.h"
#include "presence/destination_list.h"

class TestDestinationList : public QObject {
    Q_OBJECT
private slots:
    void readStopsAtTheFirstGap_data();
    void readStopsAtTheFirstGap();
    void writeReplacesTheSection();
    void blankTextsAreNeverKept();
};

void TestDestinationList::readStopsAtTheFirstGap_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("1 2 4") << QByteArray("1=a\n2=b\n4=d\n") << QStringList{"a", "b"};
    // An empty key is the end of the list, like a missing one.
    QTest::newRow("empty 2") << QByteArray("1=a\n2=\n3=c\n") << QStringList{"a"};
    QTest::newRow("empty 1") << QByteArray("1=\n2=b\n") << QStringList{};
    QTest::newRow("spaces 2") << QByteArray("1=a\n2=   \n3=c\n4=d\n") << QStringList{"a"};
    QTest::newRow("full-width spaces 2") << QByteArray("1=a\n2=\u3000\u3000\n3=c\n") << QStringList{"a"};
    QTest::newRow("none") << QByteArray("DEFAULT=x\n") << QStringList{};
    QByteArray many;
    QStringList first100;
    for (int i = 1; i <= 101; ++i) {
        many += QByteArray::number(i) + "=d" + QByteArray::number(i) + "\n";
        if (i <= 100)
            first100 << QStringLiteral("d%1").arg(i);
    }
    QTest::newRow("101 keys") << many << first100;
}

void TestDestinationList::readStopsAtTheFirstGap()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, items);
    QTemporaryDir dir;
    const QString path = dir.filePath("KorvelPop.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[DESTINATION]\n" + section);
    f.close();
    auto cp = MakeCodePage("UTF-8");
    QCOMPARE(ReadDestinationList(ProfileFile(path, *cp)).items, items);
}

void TestDestinationList::writeReplacesTheSection()
{
    QTemporaryDir dir;
    auto cp = MakeCodePage("UTF-8");
    ProfileFile ini(dir.filePath("KorvelPop.ini"), *cp);
    ini.writeString("DESTINATION", "7", "old");
    ini.writeString("SETTING", "URL", "http://h/f");
    WriteDestinationList(ini, {{QStringLiteral("会議室"), QStringLiteral("外出")}, QStringLiteral("外出")});
    const DestinationList back = ReadDestinationList(ini);
    QCOMPARE(back.items, (QStringList{QStringLiteral("会議室"), QStringLiteral("外出")}));
    QCOMPARE(back.defaultItem, QStringLiteral("外出"));
    QCOMPARE(ini.readString("DESTINATION", "7", "gone"), QStringLiteral("gone"));
    QCOMPARE(ini.readString("SETTING", "URL", ""), QStringLiteral("http://h/f"));
}

void TestDestinationList::blankTextsAreNeverKept()
{
    DestinationList list;
    for (const QString& blank : {QString(), QStringLiteral("  "), QStringLiteral("\t "), QStringLiteral("\u3000")})
        QVERIFY2(!list.record(blank), qPrintable(QLatin1Char('"') + blank + QLatin1Char('"')));
    QVERIFY(list.record(QStringLiteral(" 会議室 ")));
    QCOMPARE(list.items, QStringList{QStringLiteral(" 会議室 ")});

    // A list that holds blanks anyway is stored without them and without gaps.
    QTemporaryDir dir;
    auto cp = MakeCodePage("UTF-8");
    ProfileFile ini(dir.filePath("KorvelPop.ini"), *cp);
    WriteDestinationList(ini, {{"a", " ", "b", "", "c"}, "b"});
    QCOMPARE(ini.readString("DESTINATION", "3", ""), QStringLiteral("c"));
    QCOMPARE(ini.readString("DESTINATION", "4", "none"), QStringLiteral("none"));
    QCOMPARE(ReadDestinationList(ini).items, (QStringList{"a", "b", "c"}));
}

QTEST_GUILESS_MAIN(TestDestinationList)
#include "tst_destination_list.moc"
