// The real program as a process: one instance per user and per settings file,
// and the end of the session (SIGTERM) runs the close sequence, which writes the
// settings file.
#include <QtTest>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when some process holds an flock on the file (read from /proc/locks, so
// that looking never takes the lock away from the agent starting up).
bool lockHeld(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino)) + ' ';
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("FLOCK") && line.contains(inode))
            return true;
    return false;
}

} // namespace

class TestProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartEndsAtOnceAndSigtermSaves();
    void oneAgentPerSettingsFile_data();
    void oneAgentPerSettingsFile();
    void sigtermCutsASlowLoginShort();

private:
    QString privateFolder(const QString& name) const;
    QProcessEnvironment environment(const QString& runtimeDir) const;

    QTemporaryDir dir_;
    QString exe_;
    QString lockPath_;
    QString settingsLockPath_;
};

QString TestProcess::privateFolder(const QString& name) const
{
    const QString folder = dir_.filePath(name);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

// The agent's environment with its own runtime folder; none when empty.
QProcessEnvironment TestProcess::environment(const QString& runtimeDir) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    if (runtimeDir.isEmpty())
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

void TestProcess::initTestCase()
{
    // A copy of the program in a folder of its own keeps its settings file there.
    exe_ = dir_.filePath(QStringLiteral("KorvelPop"));
    QVERIFY(QFile::copy(QStringLiteral(KORVELPOP_EXE), exe_));
    const QString runtime = privateFolder(QStringLiteral("run"));
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", dir_.path().toLocal8Bit());
    lockPath_ = runtime + QStringLiteral("/KorvelPop.lock");
    settingsLockPath_ = QFileInfo(dir_.path()).canonicalFilePath() + QStringLiteral("/KorvelPop.ini.lock");
}

void TestProcess::secondStartEndsAtOnceAndSigtermSaves()
{
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(exe_, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lockHeld(lockPath_) && lockHeld(settingsLockPath_), 20000);

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels); // its reasons, should it fail
    second.start(exe_, {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    const QString ini = dir_.filePath(QStringLiteral("KorvelPop.ini"));
    QVERIFY(!QFile::exists(ini));
    first.terminate(); // SIGTERM
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("[SETTING]\nURL=http://\n"));
}

void TestProcess::oneAgentPerSettingsFile_data()
{
    QTest::addColumn<QString>("firstRuntime"); // empty: XDG_RUNTIME_DIR unset
    QTest::addColumn<QString>("secondRuntime");
    QTest::addColumn<QString>("firstUserLock"); // where the first agent's per-user lock lies
    QTest::newRow("two runtime folders") << "run-a"
                                         << "run-b"
                                         << "run-a/KorvelPop.lock";
    QTest::newRow("no runtime folder, then one") << ""
                                                 << "run-b"
                                                 << ".cache/KorvelPop/KorvelPop.lock";
    QTest::newRow("neither has a runtime folder") << ""
                                                  << ""
                                                  << ".cache/KorvelPop/KorvelPop.lock";
}

void TestProcess::oneAgentPerSettingsFile()
{
    QFETCH(QString, firstRuntime);
    QFETCH(QString, secondRuntime);
    QFETCH(QString, firstUserLock);
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.setProcessEnvironment(environment(firstRuntime.isEmpty() ? QString() : privateFolder(firstRuntime)));
    first.start(exe_, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lockHeld(dir_.filePath(firstUserLock)) && lockHeld(settingsLockPath_), 20000);

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setProcessEnvironment(environment(secondRuntime.isEmpty() ? QString() : privateFolder(secondRuntime)));
    second.start(exe_, {});
    const bool secondEnded = second.waitForFinished(20000);
    if (!secondEnded) {
        second.kill();
        second.waitForFinished();
    }
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
    QVERIFY2(secondEnded, "a second agent ran on the same settings file");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

// A portal that takes the start-up login's request and never answers: the end
// of the session must not wait for the call's own time-out, or the session
// manager kills the agent before it saved the settings.
void TestProcess::sigtermCutsASlowLoginShort()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    bool requestArrived = false;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            held.append(socket);
            connect(socket, &QTcpSocket::readyRead, this,
                    [&requestArrived, socket] { requestArrived |= socket->readAll().contains("POST"); });
        }
    });
    const QString folder = dir_.filePath(QStringLiteral("slow"));
    QDir().mkpath(folder);
    const QString exe = folder + QStringLiteral("/KorvelPop");
    QVERIFY(QFile::copy(QStringLiteral(KORVELPOP_EXE), exe));
    const QString ini = folder + QStringLiteral("/KorvelPop.ini");
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/korvel";
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[SETTING]\nURL=" + url + "\nUSR=yamada\nAUTOLOGIN=1\n");
    }

    QProcess agent;
    agent.setProcessChannelMode(QProcess::ForwardedChannels);
    agent.setProcessEnvironment(environment(privateFolder(QStringLiteral("run-slow"))));
    agent.start(exe, {});
    QVERIFY(agent.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(requestArrived, 20000);
    agent.terminate(); // SIGTERM while the call waits for the answer
    // Far less than the call's own 60 s time-out.
    const bool ended = agent.waitForFinished(20000);
    if (!ended) {
        agent.kill();
        agent.waitForFinished();
    }
    QVERIFY2(ended, "the end of the session waited for the silent portal");
    QCOMPARE(agent.exitStatus(), QProcess::NormalExit);
    QCOMPARE(agent.exitCode(), 0);
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("URL=" + url));
    QVERIFY(saved.contains("AUTOCHK=")); // written by the close sequence
    qDeleteAll(held);
}

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
