// The agent's process keeps its memory to itself: no core file, and no other
// process of the same user reads it.
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process_hardening.h"

namespace {
// Runs step in a child process and answers its exit code: hardening cannot be
// undone for the process it was done to.
int InChild(const std::function<int()>& step)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(step());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

uid_t OwnerOfOwnStatus()
{
    struct stat info {};
    return ::stat("/proc/self/status", &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

// Whether another process of this user, a child of this one, may open this
// one's memory.
bool MemoryReadableByTheUser()
{
    const pid_t target = ::getpid();
    const pid_t reader = ::fork();
    if (reader == 0) {
        const int fd = ::open(QByteArray("/proc/" + QByteArray::number(target) + "/mem").constData(), O_RDONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    return reader > 0 && ::waitpid(reader, &status, 0) == reader && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

class TestProcessHardening : public QObject {
    Q_OBJECT
private slots:
    void processIsNoLongerDumpable();
    void mainHardensBeforeAnythingElse();
};

void TestProcessHardening::processIsNoLongerDumpable()
{
    const int failedAt = InChild([] {
        // As an ordinary user: root reads every process whatever the flag says.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 1;
        // A change of user leaves the process not dumpable; start from the
        // state of a program the user started.
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        // Yama (when present) lets only an ancestor read a process: name any
        // process of the user as allowed, so the dumpable flag alone decides.
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1 || OwnerOfOwnStatus() != ::getuid())
            return 2;
        if (!MemoryReadableByTheUser())
            return 3;

        if (!HardenProcess())
            return 10;
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            return 11;
        // The process's /proc files now belong to root, not to the user.
        if (OwnerOfOwnStatus() != 0)
            return 12;
        if (MemoryReadableByTheUser())
            return 13;
        return 0;
    });
    if (failedAt == 1)
        QSKIP("no ordinary user to run as");
    QCOMPARE(failedAt, 0);
}

void TestProcessHardening::mainHardensBeforeAnythingElse()
{
    // Before the application object exists: nothing has read a secret yet.
    QFile source(QStringLiteral(KORVEL_MAIN_SOURCE));
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(source.readAll());
    static const QRegularExpression firstStatement(
        QStringLiteral(R"(\bint main\([^)]*\)\s*\{\s*(?://[^\n]*\n\s*)*([^;]*;))"));
    const QRegularExpressionMatch match = firstStatement.match(text);
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1), QStringLiteral("HardenProcess();"));
}

QTEST_GUILESS_MAIN(TestProcessHardening)
#include "tst_process_hardening.moc"
