// The destination dialog on a real settings file: what it reads, what its
// buttons do to the list, what every way of closing it stores.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "core/profile_file.h"
#include "platform/code_page.h"
#include "presence/dest.h"

class TestDestForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void opensWithTheStoredListAndDefault_data();
    void opensWithTheStoredListAndDefault();
    void layoutAndReturnChoices();
    void recordIgnoresLetterCaseAndEmptyText();
    void deletingTheDefaultKeepsIt();
    void everyCloseStoresTheList_data();
    void everyCloseStoresTheList();
    void keepsAtMost100();
    void blankStoredEntryEndsTheList();

private:
    QString write(const QByteArray& destinationSection);
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CodePage> cp = MakeCodePage("UTF-8");
};

void TestDestForm::init()
{
    dir = std::make_unique<QTemporaryDir>();
}

QString TestDestForm::write(const QByteArray& destinationSection)
{
    const QString path = dir->filePath("KorvelPop.ini");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("[DESTINATION]\n" + destinationSection);
    return path;
}

void TestDestForm::opensWithTheStoredListAndDefault_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("shown");
    QTest::newRow("keys 1 2 4") << QByteArray("1=a\n2=b\n4=d\nDEFAULT=外出\n") << QStringList{"a", "b"} << "外出";
    QTest::newRow("no section") << QByteArray() << QStringList{} << "";
    QByteArray many;
    for (int i = 1; i <= 101; ++i)
        many += QByteArray::number(i) + "=d" + QByteArray::number(i) + "\n";
    QStringList first100;
    for (int i = 1; i <= 100; ++i)
        first100 << QStringLiteral("d%1").arg(i);
    QTest::newRow("101 stored") << many << first100 << "";
}

void TestDestForm::opensWithTheStoredListAndDefault()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, items);
    QFETCH(QString, shown);
    ProfileFile ini(write(section), *cp);
    TDestForm form(nullptr, ini);
    QStringList listed;
    for (int i = 0; i < form.CommentList->count(); ++i)
        listed << form.CommentList->itemText(i);
    QCOMPARE(listed, items);
    QCOMPARE(form.CommentList->currentText(), shown);
    QCOMPARE(form.ComeBackList->currentText(), QString()); // empty at every opening
}

void TestDestForm::layoutAndReturnChoices()
{
    ProfileFile ini(write(""), *cp);
    TDestForm form(nullptr, ini);
    QCOMPARE(form.windowTitle(), QStringLiteral("行き先は？"));
    QCOMPARE(form.size(), QSize(382, 198));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Not a tool window, which KWin hides while another program is active.
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    QCOMPARE(form.AddButton->text(), QStringLiteral("この行き先を記録(&A)   "));
    QCOMPARE(form.DefAddButton->text(), QStringLiteral("ﾃﾞﾌｫﾙﾄ行き先にする(&F)"));
    QCOMPARE(form.CommentList->geometry(), QRect(15, 27, 352, 20));
    for (QComboBox* field : {form.CommentList, form.ComeBackList}) {
        QVERIFY(field->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!(field->lineEdit()->inputMethodHints() & (Qt::ImhPreferLatin | Qt::ImhLatinOnly)));
    }
    QStringList choices;
    for (int i = 0; i < form.ComeBackList->count(); ++i)
        choices << form.ComeBackList->itemText(i);
    QCOMPARE(choices,
             (QStringList{"直帰", "退社", "9:00～", "10:00～", "11:00～", "12:00～", "13:00～", "14:00～", "15:00～",
                          "16:00～", "17:00～", "定時以降", "深夜"}));
}

void TestDestForm::recordIgnoresLetterCaseAndEmptyText()
{
    ProfileFile ini(write("1=Room A\n"), *cp);
    TDestForm form(nullptr, ini);
    form.CommentList->setEditText("room a");
    form.AddButton->click();
    form.CommentList->setEditText("");
    form.AddButton->click(); // would end the stored list at its place
    form.CommentList->setEditText("会議室");
    form.AddButton->click();
    QCOMPARE(form.destinations().items, (QStringList{"Room A", "会議室"}));
    QCOMPARE(form.CommentList->currentText(), QStringLiteral("会議室")); // the typed text stays

    form.CommentList->setEditText("ROOM A");
    form.DelButton->click();
    QCOMPARE(form.destinations().items, QStringList{"会議室"});
    QCOMPARE(form.CommentList->currentText(), QStringLiteral("ROOM A"));
}

void TestDestForm::deletingTheDefaultKeepsIt()
{
    const QString path = write("1=外出\n");
    {
        ProfileFile ini(path, *cp);
        TDestForm form(nullptr, ini);
        form.CommentList->setEditText("外出");
        form.DefAddButton->click();
        form.DelButton->click();
        QCOMPARE(form.DefaultDestination(), QStringLiteral("外出"));
        form.CanButton->click();
    }
    ProfileFile ini(path, *cp);
    TDestForm again(nullptr, ini);
    QCOMPARE(again.CommentList->count(), 0);
    QCOMPARE(again.CommentList->currentText(), QStringLiteral("外出"));
}

void TestDestForm::everyCloseStoresTheList_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Go") << "GoButton" << 1;
    QTest::newRow("Cancel") << "CanButton" << 2;
    QTest::newRow("Logout") << "LogoutButton" << 3;
    QTest::newRow("close box") << "close" << 2;
}

void TestDestForm::everyCloseStoresTheList()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    const QString path = write("1=a\n7=stale\n");
    ProfileFile ini(path, *cp);
    TDestForm form(nullptr, ini);
    form.show();
    form.CommentList->setEditText("b");
    form.AddButton->click();
    if (how == "close")
        form.close();
    else
        form.findChild<QToolButton*>(how)->click();
    QCOMPARE(form.result(), result);
    QVERIFY(form.saveError().isEmpty());
    ProfileFile back(path, *cp);
    QCOMPARE(back.readString("DESTINATION", "1", ""), QStringLiteral("a"));
    QCOMPARE(back.readString("DESTINATION", "2", ""), QStringLiteral("b"));
    QCOMPARE(back.readString("DESTINATION", "7", "gone"), QStringLiteral("gone"));
    QCOMPARE(back.readString("DESTINATION", "DEFAULT", "none"), QString());
}

void TestDestForm::keepsAtMost100()
{
    QByteArray many;
    for (int i = 1; i <= 100; ++i)
        many += QByteArray::number(i) + "=d" + QByteArray::number(i) + "\n";
    const QString path = write(many);
    ProfileFile ini(path, *cp);
    TDestForm form(nullptr, ini);
    form.CommentList->setEditText("one more");
    form.AddButton->click();
    QCOMPARE(form.destinations().items.size(), 100);
    form.GoButton->click();
    QCOMPARE(ProfileFile(path, *cp).readString("DESTINATION", "101", "none"), QStringLiteral("none"));
}

void TestDestForm::blankStoredEntryEndsTheList()
{
    // A blank entry among four, as a hand edit or an older version left it:
    // the list ends there, and the closing stores what was shown, readable
    // whole at the next opening.
    const QString path = write("1=a\n2= \n3=b\n4=c\n");
    {
        ProfileFile ini(path, *cp);
        TDestForm form(nullptr, ini);
        QCOMPARE(form.destinations().items, QStringList{"a"});
        for (const char* text : {"   ", "d", "e"}) {
            form.CommentList->setEditText(QString::fromLatin1(text));
            form.AddButton->click();
        }
        QCOMPARE(form.destinations().items, (QStringList{"a", "d", "e"}));
        form.CanButton->click();
    }
    ProfileFile ini(path, *cp);
    QCOMPARE(ini.readString("DESTINATION", "4", "none"), QStringLiteral("none"));
    TDestForm again(nullptr, ini);
    QCOMPARE(again.destinations().items, (QStringList{"a", "d", "e"}));
}

QTEST_MAIN(TestDestForm)
#include "tst_dest_form.moc"
