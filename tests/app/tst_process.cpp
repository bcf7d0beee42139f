// The real program as a process: one instance per user, and the end of the
// session (SIGTERM) runs the close sequence, which writes the settings file.
#include <QtTest>

#include <QProcess>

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

private:
    QTemporaryDir dir_;
    QString exe_;
    QString lockPath_;
};

void TestProcess::initTestCase()
{
    // A copy of the program in a folder of its own keeps its settings file there.
    exe_ = dir_.filePath(QStringLiteral("KorvelPop"));
    QVERIFY(QFile::copy(QStringLiteral(KORVELPOP_EXE), exe_));
    const QString runtime = dir_.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", dir_.path().toLocal8Bit());
    lockPath_ = runtime + QStringLiteral("/KorvelPop-%1.lock").arg(getuid());
}

void TestProcess::secondStartEndsAtOnceAndSigtermSaves()
{
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(exe_, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lockHeld(lockPath_), 20000);

    QProcess second;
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

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
