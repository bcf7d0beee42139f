#pragma once
#include <QObject>

// Turns every way the user's session can end under us (SIGTERM, SIGHUP, SIGINT,
// the session manager asking to commit, logind announcing a shutdown) into one
// signal on the user-interface thread.
class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    explicit SessionEndWatcher(QObject* parent = nullptr);
    ~SessionEndWatcher() override;
    // Installs the handlers; call once, after the application object exists.
    void start();

signals:
    void sessionEnding();

private slots:
    void onSignalPipe();
    void onPrepareForShutdown(bool starting);

private:
    class QSocketNotifier* notifier_ = nullptr;
    bool announced_ = false;
    void announce();
};
