/*
 * Runs a dbus-daemon of the test's own out of a temporary directory. start() writes a session-bus
 * config there, launches the daemon in the foreground and reads the bus address it prints as its
 * first line of output. stop() ends it; the destructor calls stop(), so a bus that was started
 * goes away with its object.
 */
#include "fakes/private_bus.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace {
// Searches PATH; an empty result means the program was not found, which available() reads as
// absent.
QString DaemonProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}
} // namespace

bool PrivateBus::available()
{
    return !DaemonProgram().isEmpty();
}

bool PrivateBus::start()
{
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write ") + config.fileName();
        return false;
    }
    // %1 is the temporary directory, so the daemon makes its socket there; the policy lets any
    // client own any name and send anywhere.
    config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
                                "</busconfig>\n")
                     .arg(dir_.path())
                     .toUtf8());
    config.close();
    // The kernel sends SIGTERM to the daemon when the thread that started it dies, so a crashed
    // test leaves no daemon behind.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // --nofork keeps the daemon as this QProcess's own child, so state() and terminate() reach it;
    // --print-address=1 writes the address to standard output.
    daemon_.start(DaemonProgram(),
                  {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted()) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    // Output can arrive in pieces, so this waits until a whole line is there; each wait allows 10
    // s.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(10000)) {
            error_ = QStringLiteral("dbus-daemon printed no address");
            return false;
        }
    }
    // trimmed() drops the newline that ends the printed address.
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        error_ = QStringLiteral("dbus-daemon printed an empty address");
    return !address_.isEmpty();
}

void PrivateBus::stop()
{
    // Makes stop() harmless when the daemon was never started or already ended.
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    daemon_.waitForFinished(5000);
}
