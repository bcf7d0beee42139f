// The profile-file layer on real files in a temp folder: reading rules, bad
// files, and writes that keep everything they do not change.
#include <QtTest>

#include <functional>
#include <random>
#ifndef _WIN32
// The file modes, the full disk and the killed save are POSIX's; on Windows
// those tests are skipped (the file's protection there is its folder's access
// list, see the Windows notes).
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "platform/code_page.h"

namespace {

// The result of open() is not checked; a file that cannot be opened reads as an empty array, which
// some tests compare against.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncate makes the file hold exactly the given bytes, even when a loop rewrites the same path in
// every round.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

#ifndef _WIN32
// Keeps only the permission and special bits (07777), dropping the file-type bits so the result
// compares directly with 0600; a failed stat gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// What a write did in a child process that may not grow any file past
// `sizeLimit` bytes, the way a full disk stops it midway.
enum ChildOutcome { Refused = 10, WrongMessage = 11, Succeeded = 12, OtherError = 13 };

// Forks so that the file-size limit and the ignored SIGXFSZ apply only to the child; the parent
// keeps its own limits and gets the outcome from the exit status, or -1 if the fork or the wait
// failed or the child did not exit normally.
int writeWithFileSizeLimit(const QString& path, rlim_t sizeLimit, const std::function<void(ProfileFile&)>& write)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A write past the limit then fails with EFBIG instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both set to sizeLimit; with 0 not one byte may be written to any
        // file.
        const rlimit limit{sizeLimit, sizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(OtherError);
        // The code page and ProfileFile are made in the child after the limit is set, so every
        // write the callback makes runs under it.
        auto codePage = MakeCodePage("UTF-8");
        ProfileFile ini(path, *codePage);
        int outcome = Succeeded;
        try {
            write(ini);
        } catch (const KorvelError& e) {
            // Only the exact "cannot write" message for this path counts as Refused; any other
            // KorvelError is kept apart as WrongMessage, so a wrong error text fails the test too.
            outcome = e.message() == path + QStringLiteral(" に書き込めません") ? Refused : WrongMessage;
        } catch (...) {
            outcome = OtherError;
        }
        ::_exit(outcome);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
#endif

} // namespace

// init() gives every test function, and every data row of one, a fresh temporary folder, so files
// from one case never reach the next; the two code pages are made once for the whole test object.
class TestProfileFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void integers_data();
    void integers();
    void namesIgnoreCase();
    void textIsCutAt2047();
    void badFilesGiveWhatTheyCan_data();
    void badFilesGiveWhatTheyCan();
    void writesKeepTheRestOfTheFile();
    void firstWriteCreatesAnOwnerOnlyFile();
    void eraseSection();
    void refusedWriteChangesNothing();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void everySaveLeavesTheFileOwnerOnly_data();
    void everySaveLeavesTheFileOwnerOnly();
    void valueCannotAddKeys();
    void cp932File();
    void fileEncoding_data();
    void fileEncoding();
    void unchangedValuesKeepTheirBytes_data();
    void unchangedValuesKeepTheirBytes();
    void changedValuesKeepTheFilesEncoding();
    void textTheFileCannotHold_data();
    void textTheFileCannotHold();
    void batchIsOneReplace();
    void refusedBatchWritesNothing();
    void fileThatCannotBeReadIsNeverReplaced_data();
    void fileThatCannotBeReadIsNeverReplaced();
    void killDuringSaveLeavesOldOrNew();
    void usersOwnFilesBesideItStay();

private:
    // Replaced in init(); the old QTemporaryDir is destroyed then and removes its folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CodePage> utf8_ = MakeCodePage("UTF-8");
    std::unique_ptr<CodePage> cp932_ = MakeCodePage("CP932");
    // Every test uses the same file name inside its own folder; several tests check that it is the
    // only file left there.
    QString path() const { return dir_->filePath(QStringLiteral("KorvelPop.ini")); }
    // Gives the CP932 bytes of a text, to build files as the Windows code page would have written
    // them.
    QByteArray sjis(const QString& text) const { return cp932_->fromUnicode(text); }
};

void TestProfileFile::init()
{
    // Runs before each row of a data-driven test as well, so rows never share files.
    dir_ = std::make_unique<QTemporaryDir>();
}

// value is what readInteger gives with default 99 and flag what readBool gives with default true;
// text that is not a whole number (letters, trailing junk, empty, a bare prefix, too large) gives
// both defaults.
void TestProfileFile::integers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("flag");
    QTest::newRow("decimal") << QByteArray("2") << 2 << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false;
    QTest::newRow("0x") << QByteArray("0x10") << 16 << true;
    QTest::newRow("0X") << QByteArray("0X1f") << 31 << true;
    QTest::newRow("dollar") << QByteArray("$10") << 16 << true;
    // 256 is 0x100, whose low byte is 0, so the flag reads as off although the integer is not
    // zero.
    QTest::newRow("256 has a zero low byte") << QByteArray("256") << 256 << false;
    QTest::newRow("negative") << QByteArray("-3") << -3 << true;
    QTest::newRow("blanks around") << QByteArray("  7 ") << 7 << true;
    QTest::newRow("letters") << QByteArray("abc") << 99 << true;
    QTest::newRow("trailing junk") << QByteArray("12x") << 99 << true;
    QTest::newRow("empty") << QByteArray("") << 99 << true;
    QTest::newRow("bare prefix") << QByteArray("0x") << 99 << true;
    // 99999999999 does not fit in 32 bits, so the decimal reading falls back to the default
    // instead of wrapping.
    QTest::newRow("too large") << QByteArray("99999999999") << 99 << true;
    // A hex word of all ones fills 32 bits and reads as -1; its low byte is 0xFF, so the flag is
    // on.
    QTest::newRow("hex word wraps") << QByteArray("$FFFFFFFF") << -1 << true;
}

void TestProfileFile::integers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QFETCH(bool, flag);
    // Each row writes one VALUE line and reads it back both as an integer and as a flag.
    writeAll(path(), "[SETTING]\nVALUE=" + text + "\n");
    ProfileFile ini(path(), *utf8_);
    QCOMPARE(ini.readInteger(QStringLiteral("SETTING"), QStringLiteral("VALUE"), 99), value);
    // Flags read as integers (default on here): on when the low byte is not zero.
    QCOMPARE(ini.readBool(QStringLiteral("SETTING"), QStringLiteral("VALUE"), true), flag);
}

void TestProfileFile::namesIgnoreCase()
{
    // Two sections whose names differ only in case: the first in the file is the one read and
    // written, the second stays as it was, and the write keeps the file's own spelling of section
    // and key.
    writeAll(path(), "[Setting]\nurl=http://a/b\n[SETTING]\nURL=second\n");
    ProfileFile ini(path(), *utf8_);
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("URL"), QString()), QStringLiteral("http://a/b"));
    ini.writeString(QStringLiteral("setting"), QStringLiteral("Url"), QStringLiteral("http://c/d"));
    QCOMPARE(readAll(path()), QByteArray("[Setting]\nurl=http://c/d\n[SETTING]\nURL=second\n"));
}

void TestProfileFile::textIsCutAt2047()
{
    // One value of 100000 bytes: the read gives its first 2047 characters, and the long line does
    // not keep the reader from finding section B after it.
    writeAll(path(), "[A]\nK=" + QByteArray(100000, 'x') + "\n[B]\nK=after\n");
    ProfileFile ini(path(), *utf8_);
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("K"), QString()).size(), 2047);
    QCOMPARE(ini.readString(QStringLiteral("B"), QStringLiteral("K"), QString()), QStringLiteral("after"));
}

// Each row mixes damage with a good SETTING/URL line that must still be found; where no such line
// exists the default comes back.
void TestProfileFile::badFilesGiveWhatTheyCan_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("url");
    QTest::newRow("crlf") << QByteArray("[SETTING]\r\nURL=http://h/f\r\nUSR=u\r\n") << "http://h/f";
    QTest::newRow("no trailing newline") << QByteArray("[SETTING]\nURL=http://h/f") << "http://h/f";
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[SETTING]\nURL=http://h/f\n") << "http://h/f";
    QTest::newRow("garbage bytes") << QByteArray("\xff\xfe\x80junk\n[SETTING]\n\x01\x02=\x03\nURL=http://h/f\n")
                                   << "http://h/f";
    // The explicit length 29 keeps the three NUL bytes, at which a plain C-string constructor
    // would stop.
    QTest::newRow("nul bytes") << QByteArray("[SETTING]\n\0\0\0\nURL=http://h/f\n", 29) << "http://h/f";
    QTest::newRow("key before any section") << QByteArray("URL=x\n[SETTING]\nURL=http://h/f\n") << "http://h/f";
    QTest::newRow("unclosed section") << QByteArray("[SETTING\nURL=http://h/f\n") << "http://h/f";
    // The length 4 keeps the leading NUL as part of the contents.
    QTest::newRow("only garbage") << QByteArray("\x00\xff\x13\x37", 4) << "default";
    QTest::newRow("empty file") << QByteArray() << "default";
}

void TestProfileFile::badFilesGiveWhatTheyCan()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, url);
    writeAll(path(), contents);
    ProfileFile ini(path(), *utf8_);
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("default")), url);
    // A section the file lacks gives the integer default.
    QCOMPARE(ini.readInteger(QStringLiteral("AUTOCHK"), QStringLiteral("INTERVAL"), 10), 10);

    // A write changes its own line and keeps every other byte of the file.
    ini.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("taro"));
    const QByteArray after = readAll(path());
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("USR"), QString()), QStringLiteral("taro"));
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("default")), url);
    // Where the file had no USR line, the new one is added and every byte before the URL line must
    // be kept; the hex dump is printed if not.
    if (!contents.contains("USR="))
        QVERIFY2(after.startsWith(contents.left(contents.indexOf("URL="))), after.toHex().constData());
}

void TestProfileFile::writesKeepTheRestOfTheFile()
{
    // A new key goes at the end of its section, before the blank line that closes it; a new
    // section goes at the end of the file; added lines take the file's CRLF ends.
    writeAll(path(), "; note\r\n[SETTING]\r\nURL=a\r\n\r\n[OTHER]\r\nX=1\r\n");
    ProfileFile ini(path(), *utf8_);
    ini.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("u"));
    ini.writeString(QStringLiteral("NEW"), QStringLiteral("K"), QStringLiteral("v"));
    ini.writeInteger(QStringLiteral("OTHER"), QStringLiteral("X"), 2);
    QCOMPARE(readAll(path()),
             QByteArray("; note\r\n[SETTING]\r\nURL=a\r\nUSR=u\r\n\r\n[OTHER]\r\nX=2\r\n[NEW]\r\nK=v\r\n"));
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KorvelPop.ini")});
}

void TestProfileFile::firstWriteCreatesAnOwnerOnlyFile()
{
    // Reading a missing file gives the default and does not create it; only the first write does.
    ProfileFile ini(path(), *utf8_);
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://")),
             QStringLiteral("http://"));
    QVERIFY(!QFile::exists(path()));
    ini.writeBool(QStringLiteral("SETTING"), QStringLiteral("AUTOLOGIN"), true);
#ifdef _WIN32
    const QByteArray eol = "\r\n"; // a new file has the system's line ends
#else
    const QByteArray eol = "\n";
#endif
    QCOMPARE(readAll(path()), "[SETTING]" + eol + "AUTOLOGIN=1" + eol);
#ifndef _WIN32
    const auto perms = QFile::permissions(path());
    QVERIFY(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Every group and other bit must be clear, so the created file is readable and writable by its
    // owner only.
    QVERIFY(!(perms
              & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
#endif
}

void TestProfileFile::eraseSection()
{
    writeAll(path(), "[DESTINATION]\n1=a\n2=b\nDEFAULT=a\n[SETTING]\nURL=x\n");
    ProfileFile ini(path(), *utf8_);
    // Erasing removes the header and every key of the section, matched regardless of case; the
    // next section follows at once.
    ini.eraseSection(QStringLiteral("destination"));
    QCOMPARE(readAll(path()), QByteArray("[SETTING]\nURL=x\n"));
    QVERIFY(!ini.sectionExists(QStringLiteral("DESTINATION")));
}

void TestProfileFile::refusedWriteChangesNothing()
{
    // A write to a read-only file must throw the path with the fixed "cannot write" message, leave
    // the bytes as they were and leave no second file in the folder.
    const QByteArray original("[SETTING]\nURL=http://h/f\n");
    writeAll(path(), original);
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    ProfileFile ini(path(), *utf8_);
    try {
        ini.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://other"));
        QFAIL("the write went through");
    } catch (const KorvelError& e) {
        QCOMPARE(e.message(), path() + QStringLiteral(" に書き込めません"));
    }
    QCOMPARE(readAll(path()), original);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// destinationLength sets the size of the DESTINATION value, sizeLimit how many bytes any file may
// grow to in the child, and erase whether the child erases a section instead of writing a key.
void TestProfileFile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("destinationLength");
    QTest::addColumn<qulonglong>("sizeLimit");
    QTest::addColumn<bool>("erase");
    // A usual settings file is written in one small buffered block; a large one
    // (20 kB) goes out in several, so the failure can hit the first, a middle or
    // the last of them.
    QTest::newRow("small file, no byte fits") << 10 << 0ull << false;
    QTest::newRow("small file, a few bytes fit") << 10 << 7ull << false;
    QTest::newRow("small file, erasing a section") << 10 << 0ull << true;
    // The large original is 20071 bytes (71 of SETTING and DESTINATION lines plus 20000 x's), and
    // writing the longer user name makes it 20073, so even a 20000-byte limit stops the last 73.
    QTest::newRow("large file, no byte fits") << 20000 << 0ull << false;
    QTest::newRow("large file, first buffer fits") << 20000 << 16384ull << false;
    QTest::newRow("large file, all but the end fits") << 20000 << 20000ull << false;
}

void TestProfileFile::fullDiskKeepsTheOldFile()
{
#ifdef _WIN32
    QSKIP("a file size limit is POSIX's (setrlimit)");
#else
    QFETCH(int, destinationLength);
    QFETCH(qulonglong, sizeLimit);
    QFETCH(bool, erase);
    const QByteArray original = "[SETTING]\nURL=http://portal/top\nUSR=taro\nPWD=c2VjcmV0\n[DESTINATION]\n1="
        + QByteArray(destinationLength, 'x') + "\n";
    writeAll(path(), original);
    // Whatever partial bytes the child wrote before the limit hit must reach neither the settings
    // file nor any file left beside it.
    const int outcome = writeWithFileSizeLimit(path(), sizeLimit, [erase](ProfileFile& ini) {
        if (erase)
            ini.eraseSection(QStringLiteral("DESTINATION"));
        else
            ini.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("hanako"));
    });
    // Refused proves the child got the "cannot write" error, rather than succeeding, dying or
    // throwing something else.
    QCOMPARE(outcome, int(Refused));
    QCOMPARE(readAll(path()), original);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KorvelPop.ini")});
#endif
}

void TestProfileFile::everySaveLeavesTheFileOwnerOnly_data()
{
    // oldMode 0 means no file exists before the write; a umask of 0 removes no bit from a new
    // file's mode, so a 0600 result cannot come from the umask.
    QTest::addColumn<int>("oldMode"); // 0: no file yet
    QTest::addColumn<int>("umask");
    QTest::newRow("new file, open umask") << 0 << 0;
    QTest::newRow("0644 file") << 0644 << 022;
    QTest::newRow("0666 file, open umask") << 0666 << 0;
    QTest::newRow("0604 file") << 0604 << 022;
    QTest::newRow("0600 file") << 0600 << 077;
}

void TestProfileFile::everySaveLeavesTheFileOwnerOnly()
{
#ifdef _WIN32
    QSKIP("file modes are POSIX's");
#else
    QFETCH(int, oldMode);
    QFETCH(int, umask);
    if (oldMode != 0) {
        writeAll(path(), "[SETTING]\nURL=http://h/f\n[DESTINATION]\n1=a\n");
        // chmod sets the exact old mode, which the umask in force when writeAll created the file
        // could have narrowed.
        QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode_t(oldMode)), 0);
    }
    // The umask is restored before any QCOMPARE, since a failed comparison returns at once and
    // would leave it changed for later tests.
    const mode_t previous = ::umask(mode_t(umask));
    ProfileFile ini(path(), *utf8_);
    // Both a key write and a section erase must leave exactly 0600, whatever the old mode or umask
    // was.
    ini.writeString(QStringLiteral("SETTING"), QStringLiteral("PWD"), QStringLiteral("c2VjcmV0"));
    const mode_t afterWrite = modeOf(path());
    ini.eraseSection(QStringLiteral("DESTINATION"));
    const mode_t afterErase = modeOf(path());
    ::umask(previous);
    QCOMPARE(afterWrite, mode_t(0600));
    QCOMPARE(afterErase, mode_t(0600));
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("PWD"), QString()), QStringLiteral("c2VjcmV0"));
#endif
}

void TestProfileFile::valueCannotAddKeys()
{
    ProfileFile ini(path(), *utf8_);
    // A value holding CR LF and a second key must stay one value: AUTOLOGIN still reads as its
    // default false afterwards.
    ini.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("a\r\nAUTOLOGIN=1"));
    QCOMPARE(ini.readBool(QStringLiteral("SETTING"), QStringLiteral("AUTOLOGIN"), false), false);
}

void TestProfileFile::cp932File()
{
    auto cp932 = MakeCodePage("CP932");
    writeAll(path(), "[DESTINATION]\n1=" + cp932->fromUnicode(QStringLiteral("会議室～")) + "\n");
    // Here the ProfileFile is given CP932 itself and reads the value from the file's CP932 bytes.
    ProfileFile ini(path(), *cp932);
    QCOMPARE(ini.readString(QStringLiteral("DESTINATION"), QStringLiteral("1"), QString()), QStringLiteral("会議室～"));
}

// The agent's own files are UTF-8; a file that is not valid UTF-8 is one
// brought from Windows, in its code page.
void TestProfileFile::fileEncoding_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("user");
    QTest::newRow("utf-8") << QByteArray("[SETTING]\nUSR=山田\n") << QStringLiteral("山田");
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF[SETTING]\nUSR=山田\n") << QStringLiteral("山田");
    QTest::newRow("cp932") << "[SETTING]\r\nUSR=" + sjis(QStringLiteral("山田")) + "\r\n" << QStringLiteral("山田");
    QTest::newRow("cp932 half-width kana") << "[SETTING]\nUSR=" + sjis(QStringLiteral("ﾔﾏﾀﾞ")) + "\n"
                                           << QStringLiteral("ﾔﾏﾀﾞ");
    // Only a value in another section is CP932, yet it decides how the whole file is read; the
    // ASCII user name reads the same either way.
    QTest::newRow("cp932 text elsewhere") << "[DESTINATION]\n1=" + sjis(QStringLiteral("会議室")) + "\n[SETTING]\nUSR=taro\n"
                                          << QStringLiteral("taro");
}

void TestProfileFile::fileEncoding()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, user);
    writeAll(path(), contents);
    // The ProfileFile is given UTF-8, yet the CP932 rows read correctly: the encoding is judged
    // from the file's bytes.
    ProfileFile ini(path(), *utf8_);
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("USR"), QString()), user);
    // read() gives a snapshot whose readValue returns the text as an optional; the lower-case
    // names find the upper-case entries.
    QCOMPARE(ini.read().readValue(QStringLiteral("setting"), QStringLiteral("usr")), std::optional(user));
}

// A save writes every key it knows, most with the text it read. Where the
// text did not change, the value keeps the bytes it had: a code page's twin
// characters, bytes no code page reads and texts longer than a read takes.
// The destination list, erased and written anew, keeps its bytes too.
void TestProfileFile::unchangedValuesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("cp932")
        << "[SETTING]\r\nURL=http://h/f\r\nUSR=" + sjis(QStringLiteral("山田")) + "\r\n[SOUND]\r\nFILENAME="
            + sjis(QStringLiteral("/home/yamada/音/着信.wav")) + "\r\n[DESTINATION]\r\n1="
            + sjis(QStringLiteral("第3会議室")) + "\r\n2=\xED\x40\x81\xCA\r\n3=" + sjis(QStringLiteral("外出"))
            + "\r\nDEFAULT=" + sjis(QStringLiteral("外出")) + "\r\n";
    QTest::newRow("bytes no code page reads")
        << QByteArray("[SETTING]\nUSR=\x80\xFD\xA0taro\n[SOUND]\nFILENAME=/a\xFF.wav\n[DESTINATION]\n1=\xA0\n");
    // USR is 3000 bytes and destination 1 is 2048, both longer than the 2047 characters a read
    // returns, so the write gets a cut text and must still keep the full original bytes.
    QTest::newRow("utf-8 value longer than a read")
        << "[SETTING]\nUSR=" + QByteArray(3000, 'x') + "\n[SOUND]\nFILENAME=/音.wav\n[DESTINATION]\n1=" + QByteArray(2048, 'y')
            + "\n";
}

void TestProfileFile::unchangedValuesKeepTheirBytes()
{
    QFETCH(QByteArray, contents);
    writeAll(path(), contents);
    ProfileFile ini(path(), *utf8_);
    // The edit writes every value back with the text it read, erases the destination list and
    // writes it again in order with DEFAULT last; the file must come out identical byte for byte,
    // shown as spaced hex on failure.
    ini.edit([](Profile& file) {
        for (const char* key : {"URL", "USR"}) {
            // Only keys the file has are written back, so no URL or USR line is added; every row
            // has a FILENAME, so writing it adds nothing either.
            if (file.readValue(QStringLiteral("SETTING"), QString::fromLatin1(key)))
                file.writeString(QStringLiteral("SETTING"), QString::fromLatin1(key),
                                 file.readString(QStringLiteral("SETTING"), QString::fromLatin1(key), QString()));
        }
        file.writeString(QStringLiteral("SOUND"), QStringLiteral("FILENAME"),
                         file.readString(QStringLiteral("SOUND"), QStringLiteral("FILENAME"), QString()));
        QStringList list;
        // Reads the numbered entries from 1 up to the first missing number.
        for (int i = 1; file.readValue(QStringLiteral("DESTINATION"), QString::number(i)); ++i)
            list << file.readString(QStringLiteral("DESTINATION"), QString::number(i), QString());
        // readValue tells a missing DEFAULT (nullopt) from an empty one, so an absent DEFAULT is
        // not written back.
        const std::optional<QString> def = file.readValue(QStringLiteral("DESTINATION"), QStringLiteral("DEFAULT"));
        file.eraseSection(QStringLiteral("DESTINATION"));
        for (int i = 0; i < list.size(); ++i)
            file.writeString(QStringLiteral("DESTINATION"), QString::number(i + 1), list[i]);
        if (def)
            file.writeString(QStringLiteral("DESTINATION"), QStringLiteral("DEFAULT"), *def);
    });
    QCOMPARE(readAll(path()).toHex(' '), contents.toHex(' '));
}

void TestProfileFile::changedValuesKeepTheFilesEncoding()
{
    // A CP932 file with CRLF ends; one edit changes a value, adds a section and writes an
    // unchanged URL.
    const QByteArray before = "[SETTING]\r\nUSR=" + sjis(QStringLiteral("山田")) + "\r\nURL=http://h/f\r\n";
    writeAll(path(), before);
    ProfileFile ini(path(), *utf8_);
    ini.edit([](Profile& file) {
        file.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("佐藤"));
        file.writeString(QStringLiteral("SOUND"), QStringLiteral("FILENAME"), QStringLiteral("/音.wav"));
        file.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://h/f"));
    });
    // The changed and added text goes out as CP932 bytes with the file's CRLF ends, the new
    // section last, and reads back as the same text.
    QCOMPARE(readAll(path()).toHex(' '),
             QByteArray("[SETTING]\r\nUSR=" + sjis(QStringLiteral("佐藤")) + "\r\nURL=http://h/f\r\n[SOUND]\r\nFILENAME="
                        + sjis(QStringLiteral("/音.wav")) + "\r\n")
                 .toHex(' '));
    QCOMPARE(ini.readString(QStringLiteral("SOUND"), QStringLiteral("FILENAME"), QString()), QStringLiteral("/音.wav"));
}

// A text the Windows code page has no bytes for, or whose bytes would make the
// file read as UTF-8, turns the whole file into UTF-8 where every value of it
// converts; nothing the user wrote changes its meaning. A file that does not
// convert keeps its bytes, and only the new text loses what it cannot hold.
void TestProfileFile::textTheFileCannotHold_data()
{
    // after is the exact file expected once USR is written, readBack what USR reads as then.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("readBack");
    // The destination lines in CP932, and the same lines as UTF-8 that a converted file must hold.
    const QByteArray rest = "\r\n[DESTINATION]\r\n1=" + sjis(QStringLiteral("会議室")) + "\r\n2=\xED\x40\r\n";
    const QByteArray restUtf8 = QByteArray("\r\n[DESTINATION]\r\n1=会議室\r\n2=纊\r\n");
    QTest::newRow("kanji beyond the code page")
        << "[SETTING]\r\nUSR=" + sjis(QStringLiteral("山田")) + rest << QStringLiteral("𠮷田")
        << "[SETTING]\r\nUSR=𠮷田" + restUtf8 << QStringLiteral("𠮷田");
    QTest::newRow("emoji") << "[SETTING]\r\nUSR=x" + rest << QStringLiteral("会議中\U0001F4DE")
                           << "[SETTING]\r\nUSR=会議中\U0001F4DE" + restUtf8 << QStringLiteral("会議中\U0001F4DE");
    // 0xC2 0xA1 is "ﾂ｡" in the code page and a valid UTF-8 "¡".
    QTest::newRow("bytes that read as utf-8")
        << "[SETTING]\nUSR=" + sjis(QStringLiteral("ｱ")) + "\n" << QStringLiteral("ﾂ｡")
        << QByteArray("[SETTING]\nUSR=ﾂ｡\n") << QStringLiteral("ﾂ｡");
    // A lead byte before a byte that cannot follow it: no character in either
    // system's table of the code page (a lone 0x80 is U+0080 in Windows' own).
    QTest::newRow("file that does not convert")
        << "[SETTING]\r\nUSR=" + sjis(QStringLiteral("山田")) + "\r\nX=\x81\x7f" + rest << QStringLiteral("𠮷田")
        << "[SETTING]\r\nUSR=" + sjis(QStringLiteral("𠮷田")) + "\r\nX=\x81\x7f" + rest
        << cp932_->toUnicode(sjis(QStringLiteral("𠮷田")));
}

void TestProfileFile::textTheFileCannotHold()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    QFETCH(QString, readBack);
    writeAll(path(), contents);
    ProfileFile ini(path(), *utf8_);
    // Once the file is converted, every other value, destinations included, must still read as the
    // same text.
    ini.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), text);
    QCOMPARE(readAll(path()).toHex(' '), after.toHex(' '));
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("USR"), QString()), readBack);
    if (contents.contains("[DESTINATION]"))
        QCOMPARE(ini.readString(QStringLiteral("DESTINATION"), QStringLiteral("1"), QString()), QStringLiteral("会議室"));
}

// The generated main needs only the class declaration, so the test functions defined below still
// run.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profile_file.moc"

// Several keys in several sections: one read, one replace, and the file as
// if each key had been written on its own.
void TestProfileFile::batchIsOneReplace()
{
    // One edit writes, adds and erases across sections; the result must equal separate writes:
    // AUTOLOGIN joins SETTING after USR, OTHER is gone, the new AUTOCHK section goes last and the
    // comment line stays.
    writeAll(path(), "; kept comment\n[SETTING]\nURL=http://old/\nUSR=u\n[OTHER]\nX=1\n");
    ProfileFile ini(path(), *utf8_);
    ini.edit([](Profile& batch) {
        batch.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://new/"));
        batch.writeInteger(QStringLiteral("AUTOCHK"), QStringLiteral("INTERVAL"), 5);
        batch.eraseSection(QStringLiteral("OTHER"));
        batch.writeBool(QStringLiteral("SETTING"), QStringLiteral("AUTOLOGIN"), true);
        // What the batch wrote, it reads back before the file is replaced.
        QCOMPARE(batch.readString(QStringLiteral("SETTING"), QStringLiteral("URL"), QString()),
                 QStringLiteral("http://new/"));
    });
    QCOMPARE(readAll(path()),
             QByteArray("; kept comment\n[SETTING]\nURL=http://new/\nUSR=u\nAUTOLOGIN=1\n"
                        "[AUTOCHK]\nINTERVAL=5\n"));
#ifndef _WIN32
    // A file replaced by a batch is left at mode 0600 as well.
    QCOMPARE(modeOf(path()), mode_t(0600));
#endif
    // A batch that throws half-way writes nothing at all.
    const QByteArray whole = readAll(path());
    // The batch throws after writing; the exception leaves edit unchanged and the file is byte for
    // byte what it was.
    QVERIFY_THROWS_EXCEPTION(KorvelError, ini.edit([](Profile& batch) {
        batch.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://half/"));
        throw KorvelError(QStringLiteral("stop"));
    }));
    QCOMPARE(readAll(path()), whole);
}

void TestProfileFile::refusedBatchWritesNothing()
{
    writeAll(path(), "[SETTING]\nURL=http://old/\n");
    // Owner read only, so the replace at the end of the batch is refused.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    ProfileFile ini(path(), *utf8_);
    try {
        ini.edit([](Profile& batch) {
            batch.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://new/"));
            batch.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("u"));
        });
        QFAIL("a read-only file took a batch");
    } catch (const KorvelError& e) {
        QCOMPARE(e.message(), path() + QStringLiteral(" に書き込めません"));
    }
    // Neither of the batch's two writes reaches the file.
    QCOMPARE(readAll(path()), QByteArray("[SETTING]\nURL=http://old/\n"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 1); // no temporary file left
}

// Things at the settings path that are there but cannot be read as a regular
// file: reading gives the defaults without blocking, no write replaces them,
// and read() says so.
void TestProfileFile::fileThatCannotBeReadIsNeverReplaced_data()
{
    // The kind names what is made at the settings path before the ProfileFile is constructed.
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("no read permission") << "unreadable";
}

void TestProfileFile::fileThatCannotBeReadIsNeverReplaced()
{
    QFETCH(QString, kind);
#ifdef _WIN32
    if (kind != "folder")
        QSKIP("FIFOs, dangling links and unreadable modes are POSIX's");
    QVERIFY(QDir().mkdir(path()));
#else
    const QByteArray name = QFile::encodeName(path());
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path()));
    } else if (kind == "dangling link") {
        QCOMPARE(::symlink("nowhere/KorvelPop.ini", name.constData()), 0);
    } else {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        writeAll(path(), "[SETTING]\nURL=http://kept/\n");
        // Write-only for the owner: the file exists but cannot be opened for reading.
        QVERIFY(QFile::setPermissions(path(), QFileDevice::WriteOwner));
    }
    struct stat before {};
    // lstat, not stat, records the entry itself, so a dangling link is described by the link
    // rather than by its missing target.
    QCOMPARE(::lstat(name.constData(), &before), 0);
#endif

    ProfileFile ini(path(), *utf8_);
    // The state is known on construction; Unusable is kept apart from Missing, checked at the end.
    QCOMPARE(ini.state(), ProfileFile::State::Unusable);
    // Plain reads quietly give the default rather than throwing or hanging on the FIFO.
    QCOMPARE(ini.readString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("default")),
             QStringLiteral("default"));
    try {
        // read() is the call that reports the problem, throwing the path with the "cannot read"
        // message.
        ini.read();
        QFAIL("read() took what is not a readable file");
    } catch (const KorvelError& e) {
        QCOMPARE(e.message(), path() + QStringLiteral(" を読み込めません"));
    }
    QVERIFY_THROWS_EXCEPTION(
        KorvelError, ini.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://new/")));
#ifdef _WIN32
    QVERIFY(QFileInfo(path()).isDir());
#else
    struct stat after {};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    // The same inode and mode as before show the entry was neither replaced nor changed by the
    // refused write.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
#endif

    // Missing is not the same: an empty file, created by the first write.
    ProfileFile missing(dir_->filePath(QStringLiteral("other.ini")), *utf8_);
    QCOMPARE(missing.state(), ProfileFile::State::Missing);
    // A missing file reads as empty bytes without throwing.
    QCOMPARE(missing.read().bytes(), QByteArray());
}

// A save killed at any point leaves the whole old file or the whole new one,
// never a mix; what it left beside the file goes at the next start.
void TestProfileFile::killDuringSaveLeavesOldOrNew()
{
#ifdef _WIN32
    QSKIP("the killed save runs in a forked child");
#else
    const QByteArray oldFile = "[SETTING]\nURL=http://old.example/\nUSR=old\nPWD=oldpwd\n[SOUND]\nNO=1\n";
    const QByteArray newFile = "[SETTING]\nURL=http://new.example/\nUSR=new\nPWD=newpwd\n[SOUND]\nNO=2\n";
    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(20261215);
    // Delays of 0 to 3000 microseconds, counted from when the child reports it is ready.
    std::uniform_int_distribution<int> killAfterUs(0, 3000);
    int mixed = 0;
    int sawNew = 0;
    int leftOvers = 0;
    constexpr int Rounds = 300;
    for (int round = 0; round < Rounds; ++round) {
        writeAll(path(), oldFile);
        int ready[2];
        // The child writes one byte once its ProfileFile exists; the parent waits for it so the
        // delay starts just before the edit, not before the fork.
        QCOMPARE(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            auto codePage = MakeCodePage("UTF-8");
            ProfileFile ini(path(), *codePage);
            // Only the arrival of the byte matters, so the write's result is not used.
            [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
            try {
                ini.edit([](Profile& batch) {
                    batch.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"),
                                      QStringLiteral("http://new.example/"));
                    batch.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("new"));
                    batch.writeString(QStringLiteral("SETTING"), QStringLiteral("PWD"), QStringLiteral("newpwd"));
                    batch.writeInteger(QStringLiteral("SOUND"), QStringLiteral("NO"), 2);
                });
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        QVERIFY(pid > 0);
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child is ready; a child that died first would give 0 here and fail the
        // round.
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        ::usleep(useconds_t(killAfterUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Reaping the child makes sure it no longer runs before the file is read.
        QCOMPARE(::waitpid(pid, &status, 0), pid);

        const QByteArray now = readAll(path());
        // Anything that is neither the whole old nor the whole new file counts as mixed.
        if (now == newFile)
            ++sawNew;
        else if (now != oldFile)
            ++mixed;
        ProfileFile ini(path(), *utf8_);
        // A fresh ProfileFile clears what a killed child left beside the file, as the next start
        // would; the count is only reported, and the check below needs the settings file to be
        // alone in the folder.
        leftOvers += ini.removeStaleTemporaries();
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"KorvelPop.ini"});
    }
    // Only mixed must be zero; how many rounds reached the new file or left a temporary depends on
    // timing, so those counts are printed.
    QCOMPARE(mixed, 0);
    qInfo("%d of %d rounds ended with the new file; %d left a temporary file", sawNew, Rounds, leftOvers);
#endif
}

// Files a user keeps beside the settings file, named like it, are theirs:
// clearing the left-overs of killed saves never takes them.
void TestProfileFile::usersOwnFilesBesideItStay()
{
    // Files sharing the settings file's name as a prefix, with suffixes of several shapes and one
    // hidden copy; none of them may be taken for a left-over temporary.
    const QStringList own{"KorvelPop.ini.backup", "KorvelPop.ini.old001", "KorvelPop.ini.readme",
                          "KorvelPop.ini.2024ab", ".KorvelPop.ini.abcdef", "KorvelPop.ini.lock"};
    for (const QString& name : own)
        writeAll(dir_->filePath(name), "mine\n");
    writeAll(path(), "[SETTING]\nURL=http://h/f\n");
    ProfileFile ini(path(), *utf8_);
    // A real save runs first, so whatever temporary it used is gone before the count.
    ini.writeString(QStringLiteral("SETTING"), QStringLiteral("USR"), QStringLiteral("taro"));
    // removeStaleTemporaries returns how many files it removed; zero means it took none of the
    // user's files.
    QCOMPARE(ini.removeStaleTemporaries(), 0);
    QStringList expected = own;
    expected << QStringLiteral("KorvelPop.ini");
    // Both lists are sorted the same way, so only their contents are compared, not entryList's
    // order.
    expected.sort();
    QStringList entries = QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    QCOMPARE(entries, expected);
    // The user's files keep their contents as well as their names.
    for (const QString& name : own)
        QCOMPARE(readAll(dir_->filePath(name)), QByteArray("mine\n"));
}
