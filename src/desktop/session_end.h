#pragma once
#include <QObject>
#include <functional>

class HandlerState;

// Turns every way the user's session can end under us into one signal on the
// user-interface thread. Linux: SIGTERM, SIGHUP, SIGINT, the session manager
// telling us to die, logind announcing a shutdown. Windows: the end of the
// session (WM_ENDSESSION), the console's close, logoff, shutdown and break
// events, a quit of the application.
//
// The session manager's request to commit data is not an ending: desktops send
// it for checkpoints too, without logging out. It is answered at once.
class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    // Every notice raises the session's end on handlers at once, before it
    // is handed on.
    explicit SessionEndWatcher(HandlerState& handlers, QObject* parent = nullptr);
    ~SessionEndWatcher() override;
    // Installs the handlers; call once, after the application object exists.
    // From then on the signals raise the end on this watcher's handlers.
    void start();
    // Calls handler for every notice from now on. A notice that came while no
    // one listened (say, while the main window was still being created) is
    // handed on as soon as the event loop runs.
    void listen(QObject* context, std::function<void()> handler);

signals:
    void sessionEnding();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // A notice from outside the event loop (a signal, a console event) has come.
    void onOutsideNotice();
    // The system announces a shutdown (starting) or calls it off.
    void onShutdownNotice(bool starting);

private:
    HandlerState& handlers_;
    // What brings the system's own notices in (a socket notifier, a native
    // event filter); a child of the watcher.
    QObject* source_ = nullptr;
    bool pending_ = false;
    void announce();
};
