// The real program, logged in through a portal that also asks for basic
// authentication: neither password shows in clear anywhere another process of
// the user could look — the settings file, what the agent prints, its command
// line and environment — and its memory is closed to them (not dumpable).
#include <QtTest>

#include <QCryptographicHash>
#include <QProcess>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray PortalUser = "yamada";
const QByteArray PortalPassword = "Kv-portal-S3cret!";
const QByteArray BasicUser = "webgate";
const QByteArray BasicPassword = "Kv-basic-S3cret!";
// The account the agent runs as when the test runs as root: root may read any
// process, so only another user shows what the not-dumpable flag closes.
constexpr uid_t Nobody = 65534;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The stored form of a text, made by the tool a user runs for it.
QByteArray Stored(const QByteArray& plain)
{
    QProcess cipher;
    cipher.start(QStringLiteral(KORVEL_SETTING_CIPHER_EXE), {});
    if (!cipher.waitForStarted())
        return {};
    cipher.write(plain + '\n');
    cipher.closeWriteChannel();
    if (!cipher.waitForFinished(10000) || cipher.exitCode() != 0)
        return {};
    return cipher.readAllStandardOutput().trimmed();
}

// Every form in which one of the secrets would give it away.
QList<QByteArray> SecretForms()
{
    return {PortalPassword,
            // what the portal receives instead of the password, as good as it
            QCryptographicHash::hash(PortalPassword, QCryptographicHash::Md5).toHex(),
            QCryptographicHash::hash(PortalPassword, QCryptographicHash::Md5).toHex().toUpper(), BasicPassword,
            (BasicUser + ':' + BasicPassword).toBase64()};
}

// The first form of a secret found in data, or an empty array.
QByteArray SecretIn(const QByteArray& data)
{
    for (const QByteArray& secret : SecretForms()) {
        if (data.contains(secret))
            return secret;
        // the same in UTF-16, as a QString holds it
        QByteArray wide;
        for (char c : secret)
            wide.append(c).append('\0');
        if (data.contains(wide))
            return secret;
    }
    return {};
}

// The value of a "Name:" line of /proc/<pid>/status, first field.
QByteArray StatusField(qint64 pid, const QByteArray& name)
{
    const QByteArray status = ReadAll(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).simplified().split(' ').value(0);
    return {};
}

bool ChownTree(const QString& root, uid_t uid)
{
    bool ok = ::chown(QFile::encodeName(root).constData(), uid, uid) == 0;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::chown(QFile::encodeName(it.next()).constData(), uid, uid) == 0 && ok;
    return ok;
}
} // namespace

class TestSecrets : public QObject {
    Q_OBJECT
private slots:
    void passwordsStayOutOfSight();
};

void TestSecrets::passwordsStayOutOfSight()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const bool asRoot = ::geteuid() == 0;

    // The portal: one user, and basic authentication in front of the service.
    const QJsonObject scenario{
        {"folder", "/korvel"},
        {"users",
         QJsonArray{QJsonObject{
             {"name", QString::fromLatin1(PortalUser)},
             {"passwordMd5",
              QString::fromLatin1(QCryptographicHash::hash(PortalPassword, QCryptographicHash::Md5).toHex())},
             {"uniqId", 1001}}}},
        {"basicAuth",
         QJsonObject{{"user", QString::fromLatin1(BasicUser)}, {"password", QString::fromLatin1(BasicPassword)}}}};
    const QString scenarioPath = dir.filePath(QStringLiteral("scenario.json"));
    const QString callLog = dir.filePath(QStringLiteral("calls.log"));
    const QString portFile = dir.filePath(QStringLiteral("port"));
    QVERIFY(WriteAll(scenarioPath, QJsonDocument(scenario).toJson()));
    QProcess portal;
    QProcess agent;
    // A failed check ends the test early: neither process outlives it.
    const auto stop = qScopeGuard([&] {
        for (QProcess* p : {&agent, &portal})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    });
    portal.setProcessChannelMode(QProcess::ForwardedChannels);
    portal.start(QStringLiteral(KORVEL_PORTAL_SIM_EXE),
                 {"--scenario", scenarioPath, "--port", "0", "--port-file", portFile, "--log", callLog, "--quiet"});
    QVERIFY(portal.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!ReadAll(portFile).trimmed().isEmpty(), 10000);
    const QByteArray url = "http://127.0.0.1:" + ReadAll(portFile).trimmed() + "/korvel";

    // The agent keeps its settings beside its executable: a copy of its own.
    const QString app = dir.filePath(QStringLiteral("app"));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(app) && QDir().mkpath(home) && QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString exe = app + QStringLiteral("/KorvelPop");
    QVERIFY(QFile::copy(QStringLiteral(KORVELPOP_EXE), exe));
    const QByteArray storedPassword = Stored(PortalPassword);
    const QByteArray storedBasicUser = Stored(BasicUser);
    const QByteArray storedBasicPassword = Stored(BasicPassword);
    QVERIFY(!storedPassword.isEmpty() && !storedBasicUser.isEmpty() && !storedBasicPassword.isEmpty());
    const QString ini = app + QStringLiteral("/KorvelPop.ini");
    QVERIFY(WriteAll(ini,
                     "[SETTING]\nURL=" + url + "\nUSR=" + PortalUser + "\nPWD=" + storedPassword
                         + "\nAUTOLOGIN=1\nAUTOCHK=1\n[AUTOCHK]\nINTERVAL=3\n[WINAUTH]\nUSR=" + storedBasicUser
                         + "\nPWD=" + storedBasicPassword + "\n"));
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(SecretIn(ReadAll(ini)).isEmpty());
    if (asRoot)
        QVERIFY(ChownTree(dir.path(), Nobody));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_CACHE_HOME");
    // Everything Qt would say at its most talkative is part of what it prints.
    env.insert("QT_LOGGING_RULES", "*.debug=true;qt.qpa.*=false");
    // No session bus: nothing of the test's session is shared with the agent.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath("no-bus"));
#if defined(__SANITIZE_ADDRESS__)
    // Its leaks are the unit tests' business; a report would still end it.
    env.insert("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1");
#endif
    agent.setProcessEnvironment(env);
    if (asRoot)
        agent.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(127);
        });
    agent.start(exe, {});
    QVERIFY(agent.waitForStarted());
    const qint64 pid = agent.processId();

    // Logged in through both: the portal answered the login, and the login's
    // own poll, past the basic authentication.
    const auto answered = [&](const QString& operation) {
        for (const QByteArray& line : ReadAll(callLog).split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call.value("operation").toString() == operation && call.value("status").toInt() == 200)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered("Login") || agent.state() != QProcess::Running, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(answered("MailList") || agent.state() != QProcess::Running, 30000);
    QCOMPARE(agent.state(), QProcess::Running);

    // Not dumpable: the kernel hands a process's /proc files to root then,
    // whatever user runs it.
    const QByteArray agentUid = StatusField(pid, "Uid");
    QVERIFY(!agentUid.isEmpty());
    QVERIFY2(agentUid != "0", "the agent must run as an ordinary user for this check");
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(QStringLiteral("/proc/%1/status").arg(pid)).constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(0));

    const QByteArray cmdline = ReadAll(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QVERIFY(cmdline.startsWith(QFile::encodeName(exe)));
    QCOMPARE(SecretIn(cmdline), QByteArray());
    // Only root still reads the environment of a process that is not dumpable.
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (asRoot) {
        QVERIFY(environ.open(QIODevice::ReadOnly));
        const QByteArray environment = environ.readAll();
        QVERIFY(environment.contains("QT_QPA_PLATFORM=offscreen"));
        QCOMPARE(SecretIn(environment), QByteArray());
    } else {
        QVERIFY(!environ.open(QIODevice::ReadOnly));
    }
    QCOMPARE(SecretIn(ReadAll(ini)), QByteArray());

    // SIGTERM: the close sequence writes the settings file once more.
    agent.terminate();
    QVERIFY(agent.waitForFinished(20000));
    QCOMPARE(agent.exitCode(), 0);
    const QByteArray printed = agent.readAllStandardOutput() + agent.readAllStandardError();
    QCOMPARE(SecretIn(printed), QByteArray());
    const QByteArray saved = ReadAll(ini);
    QVERIFY(saved.contains("PWD=" + storedPassword));
    QVERIFY(saved.contains("PWD=" + storedBasicPassword));
    QCOMPARE(SecretIn(saved), QByteArray());

    portal.terminate();
    QVERIFY(portal.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
