// Platform facilities with plain logic: names, version data, settings place, lock.
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/single_instance.h"
#include "platform/system_info.h"
#include "desktop/tray_host_style.h"
#include "platform/version_data.h"
#include "desktop/window_hints.h"
#include "platform/window_system.h"
#include "settings/settings_location.h"

// Covers the host-name cut, version data lookup, the settings and lock locations, folder privacy
// checks, the single-instance lock and the choice of tray, workspace and window system from
// environment values, all through functions that take their inputs as arguments.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void shortComputerName_data();
    void shortComputerName();
    void versionValues();
    void versionValueNeedsTheFirstTranslation();
    void settingsPlace();
    void singleInstance();
    void privateFolder_data();
    void privateFolder();
    void lockFolder_data();
    void lockFolder();
    void untrustedLockFileIsReplaced_data();
    void untrustedLockFileIsReplaced();
    void lockBesideFileUsesTheRealPath();
    void trayWaitsForItemWatcher_data();
    void trayWaitsForItemWatcher();
    void focusedWorkspace_data();
    void focusedWorkspace();
    void tilingWindowManager_data();
    void tilingWindowManager();
    void windowSystem_data();
    void windowSystem();
};

namespace {

using Lock = SingleInstanceLock::Result;

// Another user, for files and folders this test makes as root.
constexpr uid_t Stranger = 54321;

// Sets up a folder (or something else) at `path` as a table row names it.
bool makeFolder(const QString& path, const QString& how)
{
    const QByteArray p = QFile::encodeName(path);
    // "missing" leaves nothing at the path, so the code under test must cope with its absence.
    if (how == QLatin1String("missing"))
        return true;
    if (how == QLatin1String("file"))
        return QFile(path).open(QIODevice::WriteOnly);
    // A real 0700 folder at path.target and a symbolic link to it at path, so a check that follows
    // links would see a private folder.
    if (how == QLatin1String("link")) {
        const QByteArray target = p + ".target";
        return ::mkdir(target.constData(), 0700) == 0 && ::symlink(target.constData(), p.constData()) == 0;
    }
    bool ok = false;
    // Otherwise the first word is an octal mode: "0700 stranger" gives 0700 and "1777" gives
    // 01777, sticky bit included. The folder is made 0700 and then chmod sets the exact bits,
    // since mkdir's mode is reduced by the umask and would not set the sticky bit anyway.
    const mode_t mode = mode_t(how.section(QLatin1Char(' '), 0, 0).toUInt(&ok, 8));
    if (!ok || ::mkdir(p.constData(), 0700) != 0 || ::chmod(p.constData(), mode) != 0)
        return false;
    // Handing the folder to another user only succeeds as root; needsRoot skips those rows
    // otherwise.
    if (how.endsWith(QLatin1String("stranger")))
        return ::chown(p.constData(), Stranger, Stranger) == 0;
    return true;
}

// lstat, so a link reports its own mode and not its target's; only permission and special bits are
// kept, and 0 means the path could not be read.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool needsRoot(const QString& how)
{
    return how.contains(QLatin1String("stranger")) && ::geteuid() != 0;
}

} // namespace

// Host names are cut at the first dot, upper-cased and kept to 15 characters:
// "averyveryverylonghostname" keeps its first 15 letters, "AVERYVERYVERYLO"; an empty name stays
// empty.
void TestPlatform::shortComputerName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "desk42"
                           << "DESK42";
    QTest::newRow("domain cut") << "desk42.office.example"
                                << "DESK42";
    QTest::newRow("15 at most") << "averyveryverylonghostname"
                                << "AVERYVERYVERYLO";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlatform::shortComputerName()
{
    QFETCH(QString, host);
    QFETCH(QString, name);
    QCOMPARE(ShortComputerName(host), name);
}

// Read from the program's own version data; a key that is absent yields an empty string rather
// than an error.
void TestPlatform::versionValues()
{
    QCOMPARE(GetVersionValue("FileDescription"), QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(GetVersionValue("FileVersion"), QStringLiteral("1.4.4.0"));
    QCOMPARE(GetVersionValue("SpecialBuild"), QStringLiteral("2004/10/17"));
    QVERIFY(!GetVersionValue("LegalCopyright").isEmpty());
    QCOMPARE(GetVersionValue("NoSuchEntry"), QString());
}

// Only the first translation is used, and its key is the language and code page as four hex digits
// each: {0x0409, 1252} gives 040904E4 (1252 is 0x4E4), which is absent, so nothing is found even
// though 041103A4 holds the value; with {0x0411, 932} first, 932 is 0x3A4 and 041103A4 is found.
void TestPlatform::versionValueNeedsTheFirstTranslation()
{
    VersionData data;
    QCOMPARE(GetVersionValue(data, "FileVersion"), QString());
    data.blocks["041103A4"]["FileVersion"] = "1";
    data.translations = {{0x0409, 1252}, {0x0411, 932}};
    QCOMPARE(GetVersionValue(data, "FileVersion"), QString()); // 040904E4 is looked up
    data.translations = {{0x0411, 932}};
    QCOMPARE(GetVersionValue(data, "FileVersion"), QStringLiteral("1"));
}

// The settings file is the executable's path plus ".ini"; it is used when the predicate reports
// the executable's folder writable, and otherwise the file goes to
// <config>/KorvelPop/KorvelPop.ini.
void TestPlatform::settingsPlace()
{
    QCOMPARE(SettingsFileBesideExecutable("/opt/korvel/KorvelPop"), QStringLiteral("/opt/korvel/KorvelPop.ini"));
    const auto writable = [](const QString&) { return true; };
    const auto readOnly = [](const QString&) { return false; };
    QCOMPARE(ChooseSettingsPath("/home/u/bin/KorvelPop", "/home/u/.config", writable),
             QStringLiteral("/home/u/bin/KorvelPop.ini"));
    QCOMPARE(ChooseSettingsPath("/usr/bin/KorvelPop", "/home/u/.config", readOnly),
             QStringLiteral("/home/u/.config/KorvelPop/KorvelPop.ini"));
}

void TestPlatform::singleInstance()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KorvelPop.lock"));
    // While the first lock is held, a second lock on the same path is refused; the inner scope
    // destroys it before the independent path is tried. An empty path yields Unavailable, and the
    // lock file must grant nothing to group or others.
    SingleInstanceLock first(path);
    QCOMPARE(first.tryAcquire(), Lock::Acquired);
    {
        SingleInstanceLock second(path);
        QCOMPARE(second.tryAcquire(), Lock::HeldByAnother);
    }
    SingleInstanceLock other(dir.filePath(QStringLiteral("Other.lock")));
    QCOMPARE(other.tryAcquire(), Lock::Acquired);
    SingleInstanceLock nowhere{QString()};
    QCOMPARE(nowhere.tryAcquire(), Lock::Unavailable);
    QCOMPARE(modeOf(path) & 0077, mode_t(0));
}

// A folder counts as private only if it is a real directory, not a link, owned by the current
// user, with no write access for group or others; read access for others (0755) is allowed, and a
// sticky 1777 folder is still writable by all.
void TestPlatform::privateFolder_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("0700") << "0700" << true;
    QTest::newRow("0755: others may read, not write") << "0755" << true;
    QTest::newRow("group may write") << "0770" << false;
    QTest::newRow("others may write") << "0707" << false;
    QTest::newRow("shared temporary folder") << "1777" << false;
    QTest::newRow("another user's") << "0700 stranger" << false;
    QTest::newRow("link to a private folder") << "link" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("missing") << "missing" << false;
}

void TestPlatform::privateFolder()
{
    QFETCH(QString, how);
    QFETCH(bool, isPrivate);
    if (needsRoot(how))
        QSKIP("making another user's folder needs root");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("f"));
    QVERIFY(makeFolder(folder, how));
    QCOMPARE(IsPrivateFolder(folder), isPrivate);
    // An empty path is never private.
    QVERIFY(!IsPrivateFolder(QString()));
}

void TestPlatform::lockFolder_data()
{
    // The runtime folder is chosen when it is private; otherwise <cache>/KorvelPop is used, made
    // if missing; if that folder already exists but is not private, or is a link, no folder is
    // chosen.
    QTest::addColumn<QString>("runtime");     // how $XDG_RUNTIME_DIR is; "unset": empty
    QTest::addColumn<QString>("cacheFolder"); // how <cache>/KorvelPop is before
    QTest::addColumn<QString>("chosen");      // "runtime", "cache" or "none"
    QTest::newRow("private runtime folder") << "0700"
                                            << "missing"
                                            << "runtime";
    QTest::newRow("unset: cache folder made") << "unset"
                                              << "missing"
                                              << "cache";
    QTest::newRow("unset: cache folder kept") << "unset"
                                              << "0700"
                                              << "cache";
    QTest::newRow("runtime folder missing") << "missing"
                                            << "missing"
                                            << "cache";
    QTest::newRow("runtime folder others may write") << "1777"
                                                     << "missing"
                                                     << "cache";
    QTest::newRow("runtime folder of another user") << "0700 stranger"
                                                    << "missing"
                                                    << "cache";
    QTest::newRow("loose cache folder refused") << "unset"
                                                << "0777"
                                                << "none";
    QTest::newRow("cache folder of another user") << "unset"
                                                  << "0700 stranger"
                                                  << "none";
    QTest::newRow("cache folder is a link") << "unset"
                                            << "link"
                                            << "none";
}

void TestPlatform::lockFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, cacheFolder);
    QFETCH(QString, chosen);
    if (needsRoot(runtime) || needsRoot(cacheFolder))
        QSKIP("making another user's folder needs root");
    QTemporaryDir dir;
    // "unset" passes an empty runtime path, as when XDG_RUNTIME_DIR is not set.
    const QString runtimeDir = runtime == QLatin1String("unset") ? QString() : dir.filePath(QStringLiteral("run"));
    if (!runtimeDir.isEmpty())
        QVERIFY(makeFolder(runtimeDir, runtime));
    const QString cacheHome = dir.filePath(QStringLiteral("home/.cache"));
    const QString lockCache = cacheHome + QStringLiteral("/KorvelPop");
    if (cacheFolder != QLatin1String("missing")) {
        QVERIFY(QDir().mkpath(cacheHome));
        QVERIFY(makeFolder(lockCache, cacheFolder));
    }

    // With a umask of 022 a folder made 0755 would stay 0755, so the later check for exactly 0700
    // shows that the function sets the mode itself; the previous umask is restored straight after.
    const mode_t previous = ::umask(022);
    const QString folder = PrivateLockFolder(runtimeDir, cacheHome, QStringLiteral("KorvelPop"));
    ::umask(previous);
    const QString expected = chosen == QLatin1String("runtime") ? runtimeDir
        : chosen == QLatin1String("cache")                      ? lockCache
                                                                : QString();
    QCOMPARE(folder, expected);
    // The mode is checked only when the cache folder was made by the call.
    if (chosen == QLatin1String("cache") && cacheFolder == QLatin1String("missing"))
        QCOMPARE(modeOf(lockCache), mode_t(0700));
}

void TestPlatform::untrustedLockFileIsReplaced_data()
{
    // Another user's file (even one they hold locked), a link to our own file and a dangling link
    // are all replaced by a new file of our own; a folder at that name makes the lock Unavailable.
    QTest::addColumn<QString>("what"); // what stands at the lock's name
    QTest::addColumn<bool>("acquired");
    QTest::newRow("another user's file, locked by them") << "stranger" << true;
    QTest::newRow("link to a file of ours") << "link" << true;
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("a folder") << "folder" << false;
}

void TestPlatform::untrustedLockFileIsReplaced()
{
    QFETCH(QString, what);
    QFETCH(bool, acquired);
    if (what == QLatin1String("stranger") && ::geteuid() != 0)
        QSKIP("making another user's file needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KorvelPop.lock"));
    const QByteArray p = QFile::encodeName(path);
    const QString elsewhere = dir.filePath(QStringLiteral("document"));
    int strangersLock = -1;
    if (what == QLatin1String("stranger")) {
        // The stranger's file is given away and locked through a descriptor this test keeps open,
        // so acquiring must mean replacing the file, not sharing or waiting for it.
        strangersLock = ::open(p.constData(), O_RDWR | O_CREAT, 0644);
        QVERIFY(strangersLock >= 0);
        QCOMPARE(::fchown(strangersLock, Stranger, Stranger), 0);
        QCOMPARE(::flock(strangersLock, LOCK_EX | LOCK_NB), 0);
    } else if (what == QLatin1String("link")) {
        QFile doc(elsewhere);
        QVERIFY(doc.open(QIODevice::WriteOnly));
        doc.write("keep me");
        doc.close();
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), p.constData()), 0);
    } else if (what == QLatin1String("dangling")) {
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), p.constData()), 0);
    } else {
        QVERIFY(QDir().mkdir(path));
    }

    SingleInstanceLock lock(path);
    QCOMPARE(lock.tryAcquire(), acquired ? Lock::Acquired : Lock::Unavailable);
    if (acquired) {
        // What we hold is a plain file of our own in its place.
        struct stat st {};
        // lstat, so a link left in place would fail the S_ISREG check; the file must also be owned
        // by the effective user.
        QCOMPARE(::lstat(p.constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        // A second lock on the same path must see the replacement held.
        SingleInstanceLock second(path);
        QCOMPARE(second.tryAcquire(), Lock::HeldByAnother);
    }
    // The link's target keeps its contents: the link itself was replaced rather than the file it
    // pointed to being written through.
    if (what == QLatin1String("link")) {
        QFile doc(elsewhere);
        QVERIFY(doc.open(QIODevice::ReadOnly));
        QCOMPARE(doc.readAll(), QByteArray("keep me"));
    }
    // Replacing the dangling link must not create its target.
    if (what == QLatin1String("dangling"))
        QVERIFY(!QFile::exists(elsewhere));
    if (strangersLock >= 0)
        ::close(strangersLock);
}

void TestPlatform::lockBesideFileUsesTheRealPath()
{
    QTemporaryDir dir;
    // The expected path is built from the canonical temporary folder, so it is itself free of
    // links.
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir().mkdir(real + QStringLiteral("/bin")));
    QVERIFY(QFile::link(real + QStringLiteral("/bin"), real + QStringLiteral("/linked")));
    const QString expected = real + QStringLiteral("/bin/KorvelPop.ini.lock");
    // Before and after the settings file exists, and through a linked folder.
    QCOMPARE(LockPathBesideFile(real + QStringLiteral("/bin/KorvelPop.ini")), expected);
    QCOMPARE(LockPathBesideFile(real + QStringLiteral("/linked/KorvelPop.ini")), expected);
    QFile ini(real + QStringLiteral("/bin/KorvelPop.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    QCOMPARE(LockPathBesideFile(real + QStringLiteral("/linked/KorvelPop.ini")), expected);
}

// This main runs every slot declared in the class, including those defined below it.
QTEST_GUILESS_MAIN(TestPlatform)
void TestPlatform::trayWaitsForItemWatcher_data()
{
    // The tray waits for the item watcher under GNOME, matched as a whole entry of the
    // colon-separated desktop list (so "ubuntu:GNOME" matches and "NotGNOMEish" does not), and in
    // any Wayland session, known by session type or socket; X11 desktops other than GNOME and an
    // unnamed desktop do not wait.
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<bool>("waits");
    QTest::newRow("Xfce on X11: X11 tray icons work") << QByteArray("x11") << QByteArray() << QByteArray("XFCE") << false;
    QTest::newRow("KDE on X11") << QByteArray("x11") << QByteArray() << QByteArray("KDE") << false;
    QTest::newRow("no desktop named (trayer)") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("GNOME on X11") << QByteArray("x11") << QByteArray() << QByteArray("GNOME") << true;
    QTest::newRow("Ubuntu's GNOME") << QByteArray("x11") << QByteArray() << QByteArray("ubuntu:GNOME") << true;
    QTest::newRow("a Wayland session") << QByteArray("wayland") << QByteArray() << QByteArray("sway") << true;
    QTest::newRow("a Wayland socket") << QByteArray() << QByteArray("wayland-1") << QByteArray("KDE") << true;
    QTest::newRow("GNOME in a name is not GNOME") << QByteArray("x11") << QByteArray() << QByteArray("NotGNOMEish")
                                                 << false;
}

void TestPlatform::trayWaitsForItemWatcher()
{
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, desktop);
    QFETCH(bool, waits);
    QCOMPARE(TrayWaitsForItemWatcherIn(sessionType, wayland, desktop), waits);
}

void TestPlatform::focusedWorkspace_data()
{
    // The answer is a JSON list of workspaces; the rect of the focused one is returned, and an
    // empty QRect results when none is focused, the answer is empty or not JSON, or the focused
    // area has no size.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QRect>("area");
    QTest::newRow("the focused one, the bar at the top")
        << QByteArray(R"([{"name":"1","focused":false,"rect":{"x":0,"y":0,"width":10,"height":10}},)"
                      R"({"name":"2","focused":true,"rect":{"x":0,"y":30,"width":1280,"height":770}}])")
        << QRect(0, 30, 1280, 770);
    QTest::newRow("none focused") << QByteArray(R"([{"focused":false,"rect":{"x":0,"y":0,"width":9,"height":9}}])")
                                  << QRect();
    QTest::newRow("no answer") << QByteArray() << QRect();
    QTest::newRow("not JSON") << QByteArray("i3-ipc garbage") << QRect();
    QTest::newRow("an empty area") << QByteArray(R"([{"focused":true,"rect":{"x":0,"y":0,"width":0,"height":0}}])")
                                   << QRect();
}

void TestPlatform::focusedWorkspace()
{
    QFETCH(QByteArray, answer);
    QFETCH(QRect, area);
    QCOMPARE(FocusedWorkspaceIn(answer), area);
}

void TestPlatform::tilingWindowManager_data()
{
    // Tiling is reported when the desktop name is sway or i3, or when either socket is present;
    // KDE and GNOME without a socket are not tiling.
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<bool>("swaySocket");
    QTest::addColumn<bool>("i3Socket");
    QTest::addColumn<bool>("tiling");
    QTest::newRow("KDE") << QByteArray("KDE") << false << false << false;
    QTest::newRow("GNOME") << QByteArray("ubuntu:GNOME") << false << false << false;
    QTest::newRow("sway by name") << QByteArray("sway") << false << false << true;
    QTest::newRow("sway's socket (and its i3 one)") << QByteArray() << true << true << true;
    QTest::newRow("i3") << QByteArray("i3") << false << false << true;
    QTest::newRow("i3's socket") << QByteArray() << false << true << true;
    QTest::newRow("none") << QByteArray() << false << false << false;
}

void TestPlatform::tilingWindowManager()
{
    QFETCH(QByteArray, desktop);
    QFETCH(bool, swaySocket);
    QFETCH(bool, i3Socket);
    QFETCH(bool, tiling);
    QCOMPARE(TilingWindowManagerIn(desktop, swaySocket, i3Socket), tiling);
}

void TestPlatform::windowSystem_data()
{
    // "xcb" is chosen when Wayland shows by socket or session type and an X display is present;
    // nothing is chosen on X11, without an X display, when qpa already holds the user's own
    // choice, or without a desktop session.
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray();
    QTest::newRow("Wayland with Xwayland") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
                                           << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("Wayland socket, no session type") << QByteArray() << QByteArray("wayland-1") << QByteArray()
                                                     << QByteArray(":1") << QByteArray("xcb");
    QTest::newRow("Wayland session type only") << QByteArray() << QByteArray() << QByteArray("wayland")
                                               << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("Wayland without Xwayland") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
                                              << QByteArray() << QByteArray();
    QTest::newRow("the user's own choice") << QByteArray("wayland") << QByteArray("wayland-0")
                                           << QByteArray("wayland") << QByteArray(":0") << QByteArray();
    QTest::newRow("no desktop") << QByteArray() << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray();
}

void TestPlatform::windowSystem()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    QCOMPARE(WindowSystemFor({qpa, wayland, sessionType, display}), chosen);
}

#include "tst_platform.moc"
