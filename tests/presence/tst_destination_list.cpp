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
};

void TestDestinationList::readStopsAtTheFirstGap_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("1 2 4") << QByteArray("1=a\n2=b\n4=d\n") << QStringList{"a", "b"};
    QTest::newRow("empty 2") << QByteArray("1=a\n2=\n3=c\n") << QStringList{"a"};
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

QTEST_GUILESS_MAIN(TestDestinationList)
#include "tst_destination_list.moc"
