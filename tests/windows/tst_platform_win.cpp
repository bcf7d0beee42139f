// The platform layer's Windows files on the system's own calls (under Wine in
// the cross-build).
#include <QtTest>

#include <QTemporaryDir>

#include "platform/file_replace.h"
#include "platform/private_folder.h"
#include "platform/regular_file.h"
#include "platform/single_instance.h"
#include "platform/system_info.h"
#include "platform/version_data.h"

using Lock = SingleInstanceLock::Result;

class TestPlatformWin : public QObject {
    Q_OBJECT
private slots:
    void secondGuardOfANameIsRefused();
    void settingsGuardNamesOneFileOnce();
    void replaceLeavesOnlyTheNewContents();
    void staleReplacementsAreOnlyOurs();
    void regularFileKinds();
    void namesAreTheSystemsOwn();
    void versionResourceReadsBack();
};

void TestPlatformWin::secondGuardOfANameIsRefused()
{
    // The process id in the name keeps concurrent runs of this test from holding each other's
    // guard.
    const QString name = QStringLiteral("KorvelPop-test-") + QString::number(QCoreApplication::applicationPid());
    {
        SingleInstanceLock first(name);
        QCOMPARE(first.tryAcquire(), Lock::Acquired);
        QCOMPARE(first.tryAcquire(), Lock::Acquired); // asking again keeps it
        // A second object with the same name is refused even inside the same process, so holding
        // the guard belongs to the object, not to the process.
        SingleInstanceLock second(name);
        QCOMPARE(second.tryAcquire(), Lock::HeldByAnother);
        // Guards of different names are independent.
        SingleInstanceLock other(name + QStringLiteral("-other"));
        QCOMPARE(other.tryAcquire(), Lock::Acquired);
    }
    // Released with its guard: the next start takes it.
    SingleInstanceLock again(name);
    QCOMPARE(again.tryAcquire(), Lock::Acquired);
    // Braces, not parentheses: nowhere(QString()) would declare a function. With an empty name no
    // guard can be taken at all, which gives Unavailable rather than HeldByAnother.
    SingleInstanceLock nowhere{QString()};
    QCOMPARE(nowhere.tryAcquire(), Lock::Unavailable);
    // Here UserLockPath hands the name back unchanged.
    QCOMPARE(UserLockPath(QStringLiteral("KorvelPop")), QStringLiteral("KorvelPop"));
}

// Every spelling of one file must map to one name. Backslashes and upper case give the same
// result, and so does a path through sub/.. even though sub does not exist.
void TestPlatformWin::settingsGuardNamesOneFileOnce()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KorvelPop.ini"));
    const QString name = LockPathBesideFile(file);
    QVERIFY(!name.contains(QLatin1Char('\\')));
    QCOMPARE(LockPathBesideFile(QDir::toNativeSeparators(file).toUpper()), name);
    QCOMPARE(LockPathBesideFile(dir.filePath(QStringLiteral("sub/../KorvelPop.ini"))), name);
    // Another file in the same folder gets another name, so the name is not derived from the
    // folder alone.
    QVERIFY(LockPathBesideFile(dir.filePath(QStringLiteral("Other.ini"))) != name);
}

// The second write replaces an existing file rather than creating one. The listing includes hidden
// and system files, so a leftover temporary file would show up.
void TestPlatformWin::replaceLeavesOnlyTheNewContents()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("KorvelPop.ini"));
    QVERIFY(ReplaceFileContents(target, "old\r\n"));
    QVERIFY(ReplaceFileContents(target, "new\r\n"));
    QFile read(target);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), QByteArray("new\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"KorvelPop.ini"});
    // A folder that does not exist: nothing written, no error thrown.
    QVERIFY(!ReplaceFileContents(dir.filePath(QStringLiteral("missing/KorvelPop.ini")), "x"));
    // FolderWritable is true for the temporary folder and false for one that does not exist.
    QVERIFY(FolderWritable(dir.path()));
    QVERIFY(!FolderWritable(dir.filePath(QStringLiteral("missing"))));
}

// Only names made of a dot, the target's file name, the save suffix and exactly six characters
// such as a1B2c3 are removed. Three- and seven-character suffixes, another target's leftovers and
// unrelated files all stay.
void TestPlatformWin::staleReplacementsAreOnlyOurs()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("KorvelPop.ini"));
    const QStringList stale{".KorvelPop.ini.korvelpop-save-a1B2c3", ".KorvelPop.ini.korvelpop-save-zzzzzz"};
    const QStringList kept{"KorvelPop.ini", "KorvelPop.ini.backup", ".KorvelPop.ini.korvelpop-save-abc",
                           ".KorvelPop.ini.korvelpop-save-abcdefg", ".Other.ini.korvelpop-save-abcdef"};
    // Empty files suffice; only their names matter.
    for (const QString& name : stale + kept) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The return value counts the files removed: the two in stale.
    QCOMPARE(RemoveStaleReplacements(target), 2);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList expected = kept;
    // Both lists are sorted the same way, so the comparison does not depend on the order of the
    // directory listing.
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

// The limit is inclusive: the 10-byte file is read at a limit of 10 and is TooLarge at 9.
void TestPlatformWin::regularFileKinds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
    f.close();
    FileContents read = ReadRegularFile(path, 10);
    QCOMPARE(read.result, FileContents::Result::Read);
    QCOMPARE(read.bytes, QByteArray("0123456789"));
    QCOMPARE(ReadRegularFile(path, 9).result, FileContents::Result::TooLarge);
    QCOMPARE(ReadRegularFile(dir.filePath(QStringLiteral("none.txt")), 10).result, FileContents::Result::Missing);
    // A missing folder on the way counts as Missing, like a missing file, not as Unusable.
    QCOMPARE(ReadRegularFile(dir.filePath(QStringLiteral("none/none.txt")), 10).result, FileContents::Result::Missing);
    // A directory exists but is not a regular file, so it is Unusable.
    QCOMPARE(ReadRegularFile(dir.path(), 10).result, FileContents::Result::Unusable);
    // A device opens like a file but is none.
    QCOMPARE(ReadRegularFile(QStringLiteral("NUL"), 10).result, FileContents::Result::Unusable);
    // The console input device is refused the same way as NUL.
    QCOMPARE(ReadRegularFile(QStringLiteral("CONIN$"), 10).result, FileContents::Result::Unusable);
}

// computerName is compared with COMPUTERNAME only after ShortComputerName is applied to it.
// MakeSystemInfo's argument decides hasNotificationService: an empty function gives false, and one
// returning true gives true.
void TestPlatformWin::namesAreTheSystemsOwn()
{
    const auto info = MakeSystemInfo({});
    const QString computer = qEnvironmentVariable("COMPUTERNAME");
    // Without this check, an unset variable could let the comparison pass on two empty strings.
    QVERIFY(!computer.isEmpty());
    QCOMPARE(info->computerName(), ShortComputerName(computer));
    QCOMPARE(info->userName(), std::optional<QString>(qEnvironmentVariable("USERNAME")));
    QVERIFY(!info->hasNotificationService());
    QVERIFY(MakeSystemInfo([] { return true; })->hasNotificationService());
}

void TestPlatformWin::versionResourceReadsBack()
{
    // The program's own version resource must hold exactly one translation entry.
    const VersionData& data = ProgramVersionData();
    QCOMPARE(data.translations.size(), 1);
    QCOMPARE(data.translations.first().language, quint16(0x0411));
    QCOMPARE(data.translations.first().codePage, quint16(932));
    QCOMPARE(GetVersionValue("FileDescription"), QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(GetVersionValue("FileVersion"), QStringLiteral("1.4.4.0"));
    QCOMPARE(GetVersionValue("SpecialBuild"), QStringLiteral("2004/10/17"));
    QCOMPARE(GetVersionValue("LegalCopyright"), QStringLiteral("(C) 2004-2026 KorvelPop developers"));
    // GetVersionValue returns an empty string for Comments and for a key that no resource defines.
    QCOMPARE(GetVersionValue("Comments"), QString());
    QCOMPARE(GetVersionValue("NoSuchEntry"), QString());
}

QTEST_GUILESS_MAIN(TestPlatformWin)
#include "tst_platform_win.moc"
