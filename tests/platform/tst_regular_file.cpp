// Opening a file the user named: only a regular file is read, opening never
// waits, and "nothing there" is told apart from "something unusable there".
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/regular_file.h"

namespace {
// Each value is what Place puts at the path; UnderAFile puts nothing there itself, and the test
// then writes a file at the path and names a child of it.
enum class Placed { File, LinkToFile, Nothing, UnderAFile, Folder, Fifo, Device, DanglingLink, NoPermission };

// Answers whether the setup worked, so a failed setup fails the test through QVERIFY instead of
// passing for the expected access.
bool Place(Placed what, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto write = [](const QString& at) {
        QFile f(at);
        // True only when all 9 bytes of "settings\n" were written; the size and read checks below
        // count on those 9 bytes.
        return f.open(QIODevice::WriteOnly) && f.write("settings\n") == 9;
    };
    switch (what) {
    case Placed::File: return write(path);
    // The target is created before the link, beside the path, as path plus ".real".
    case Placed::LinkToFile: return write(path + QStringLiteral(".real")) && QFile::link(path + ".real", path);
    case Placed::Nothing: return true;
    case Placed::UnderAFile: return true; // the test names a path below a file
    case Placed::Folder: return QDir().mkdir(path);
    case Placed::Fifo: return ::mkfifo(name.constData(), 0600) == 0;
    // A link to /dev/null, a character device: the file is judged by the type of what the link
    // points to.
    case Placed::Device: return QFile::link(QStringLiteral("/dev/null"), path);
    // The ".gone" target is never created, so the link leads nowhere.
    case Placed::DanglingLink: return QFile::link(path + QStringLiteral(".gone"), path);
    // Mode 0 takes away every permission, which root ignores, hence the skip in the test.
    case Placed::NoPermission: return write(path) && ::chmod(name.constData(), 0) == 0;
    }
    return false;
}
} // namespace
// Lets the QTest data columns and QFETCH carry these enum values.
Q_DECLARE_METATYPE(Placed)
Q_DECLARE_METATYPE(FileAccess)

class TestRegularFile : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
    void readsWholeFilesUpToTheCap_data();
    void readsWholeFilesUpToTheCap();
};

void TestRegularFile::opensOnlyRegularFiles_data()
{
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<FileAccess>("access");
    QTest::newRow("a file") << Placed::File << FileAccess::Opened;
    QTest::newRow("a link to a file") << Placed::LinkToFile << FileAccess::Opened;
    QTest::newRow("nothing") << Placed::Nothing << FileAccess::Missing;
    QTest::newRow("below a file") << Placed::UnderAFile << FileAccess::Missing;
    QTest::newRow("a folder") << Placed::Folder << FileAccess::Unusable;
    // Opening a FIFO for reading with no writer would wait for one; this row finishing shows the
    // open returns at once.
    QTest::newRow("a FIFO without a writer") << Placed::Fifo << FileAccess::Unusable;
    QTest::newRow("a device") << Placed::Device << FileAccess::Unusable;
    QTest::newRow("a link to nothing") << Placed::DanglingLink << FileAccess::Unusable;
    QTest::newRow("no permission") << Placed::NoPermission << FileAccess::Unusable;
}

void TestRegularFile::opensOnlyRegularFiles()
{
    QFETCH(Placed, placed);
    QFETCH(FileAccess, access);
    if (placed == Placed::NoPermission && ::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KorvelPop.ini"));
    QVERIFY(Place(placed, path));
    // Place did nothing for UnderAFile; a regular file now takes the path, and the name below it
    // cannot exist.
    if (placed == Placed::UnderAFile) {
        QVERIFY(Place(Placed::File, path));
        path += QStringLiteral("/inner.ini");
    }
    RegularFile file(path);
    QCOMPARE(file.access(), access);
    if (access == FileAccess::Opened) {
        // The 16-byte buffer is larger than the file: one read returns all 9 bytes, and the next
        // returns 0 at end of file.
        QCOMPARE(file.size(), 9);
        char bytes[16];
        QCOMPARE(file.read(bytes, sizeof bytes), 9);
        QCOMPARE(QByteArray(bytes, 9), QByteArray("settings\n"));
        QCOMPARE(file.read(bytes, sizeof bytes), 0);
    } else {
        char byte;
        // Whatever the reason it failed, a read on a file that was not opened answers -1.
        QCOMPARE(file.read(&byte, 1), -1);
    }
}

void TestRegularFile::readsWholeFilesUpToTheCap_data()
{
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("result");
    // The file holds 9 bytes: a cap of 9 reads it, and a cap of 8 reports TooLarge.
    QTest::newRow("at the cap") << Placed::File << qint64(9) << int(FileContents::Result::Read);
    QTest::newRow("one byte over") << Placed::File << qint64(8) << int(FileContents::Result::TooLarge);
    QTest::newRow("nothing") << Placed::Nothing << qint64(9) << int(FileContents::Result::Missing);
    QTest::newRow("a FIFO") << Placed::Fifo << qint64(9) << int(FileContents::Result::Unusable);
}

void TestRegularFile::readsWholeFilesUpToTheCap()
{
    QFETCH(Placed, placed);
    QFETCH(qint64, cap);
    QFETCH(int, result);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KorvelPop.ini"));
    QVERIFY(Place(placed, path));
    const FileContents contents = ReadRegularFile(path, cap);
    QCOMPARE(int(contents.result), result);
    // Bytes are empty for every result other than Read, including TooLarge.
    QCOMPARE(contents.bytes, result == int(FileContents::Result::Read) ? QByteArray("settings\n") : QByteArray());
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regular_file.moc"
