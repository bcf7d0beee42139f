// What a notice of the session's end does, whichever system sent it.
#include "desktop/session_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>

#include "desktop/qt_dialogs.h"
#include "platform/handler_state.h"

void SessionEndWatcher::onShutdownNotice(bool starting)
{
    if (starting)
        announce();
}

bool SessionEndWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // The session manager's "die" arrives as a quit of the application, which
    // would otherwise only try to close the windows. Our own quit, at the end
    // of the close sequence, passes here too; the listener ignores it then.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        announce();
    return QObject::eventFilter(watched, event);
}

void SessionEndWatcher::listen(QObject* context, std::function<void()> handler)
{
    connect(this, &SessionEndWatcher::sessionEnding, context, std::move(handler));
    if (pending_) {
        pending_ = false;
        QMetaObject::invokeMethod(this, &SessionEndWatcher::sessionEnding, Qt::QueuedConnection);
    }
}

void SessionEndWatcher::announce()
{
    // Whoever listens, or later: what holds the thread gives up now, and no
    // box or dialog waits for an answer any more.
    handlers_.raiseSessionEnding();
    RejectOpenDialogs();
    // Every notice is passed on: if the close sequence had to stop (a refused
    // save), the next notice must be able to run it again. The listener
    // ignores notices while it is already closing.
    if (!isSignalConnected(QMetaMethod::fromSignal(&SessionEndWatcher::sessionEnding))) {
        pending_ = true;
        return;
    }
    emit sessionEnding();
}
