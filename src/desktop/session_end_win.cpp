#include "desktop/session_end.h"
#include "platform/handler_state.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include <atomic>
#include <windows.h>

namespace {

// The console handler runs on a thread of its own, which the system starts for
// the event: this is the only way it can reach the watcher.
std::atomic<SessionEndWatcher*> consoleTarget{nullptr};
std::atomic<HandlerState*> consoleHandlers{nullptr};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    // Seen at once by a service call or a pause that holds the thread.
    if (HandlerState* target = consoleHandlers.load())
        target->raiseSessionEnding();
    if (SessionEndWatcher* watcher = consoleTarget.load())
        QMetaObject::invokeMethod(watcher, "onOutsideNotice", Qt::QueuedConnection);
    // A close, logoff or shutdown ends the process as soon as this returns:
    // the user-interface thread gets what the system allows (about five
    // seconds) to run the close sequence, which ends the process itself.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(4500);
    return TRUE;
}

// The session's end as the window system tells it to the application's windows.
class EndSessionFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    EndSessionFilter(QObject* parent, std::function<void()> onEnd) : QObject(parent), onEnd_(std::move(onEnd)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        switch (msg->message) {
        case WM_QUERYENDSESSION:
            // May the session end? Yes, at once: nothing is closed or asked,
            // and the logoff is never held up by us. The end comes with
            // WM_ENDSESSION.
            if (result)
                *result = TRUE;
            return true;
        case WM_ENDSESSION:
            // Only an end that goes ahead: when another program refused the
            // query, the session goes on and so does the agent. The session
            // ends once this returns, so the close sequence runs right here.
            if (msg->wParam) {
                onEnd_();
                if (result)
                    *result = 0;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    std::function<void()> onEnd_;
};

} // namespace

SessionEndWatcher::SessionEndWatcher(HandlerState& handlers, QObject* parent) :
    QObject(parent),
    handlers_(handlers)
{}

SessionEndWatcher::~SessionEndWatcher()
{
    SessionEndWatcher* me = this;
    if (consoleTarget.compare_exchange_strong(me, nullptr)) {
        ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
        consoleHandlers.store(nullptr);
    }
}

void SessionEndWatcher::start()
{
    consoleHandlers.store(&handlers_);
    consoleTarget.store(this);
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [](QSessionManager& manager) { manager.release(); });
        auto* filter = new EndSessionFilter(this, [this] { onShutdownNotice(true); });
        app->installNativeEventFilter(filter);
        source_ = filter;
        // Qt's own answer to WM_ENDSESSION is a quit of the application.
        app->installEventFilter(this);
    }
}

void SessionEndWatcher::onOutsideNotice()
{
    announce();
}
