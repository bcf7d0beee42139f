#pragma once
// A dbus-daemon of the test's own: stand-in services register on it and the
// code under test connects to its address. It goes when the test goes, even
// when the test crashes.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateBus {
public:
    ~PrivateBus() { stop(); }
    static bool available(); // dbus-daemon is installed
    // Starts the daemon and reads its address; false with error() set when it did not come up.
    bool start();
    void stop();
    const QString& address() const { return address_; }
    const QString& error() const { return error_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString error_;
};
