#include "platform/event_wait.h"

#include <QEventLoop>
#include <QTimer>

#include "platform/handler_state.h"

struct EventLoopWait::Loop {
    QEventLoop loop;
    QTimer end;
};

EventLoopWait::EventLoopWait(HandlerState& handlers) :
    handlers_(handlers)
{}

EventLoopWait::~EventLoopWait()
{
    wake();
}

void EventLoopWait::wait(int milliseconds)
{
    if (milliseconds <= 0 || running_)
        return;
    // A nested loop of the agent: timed work does not start inside it.
    const HandlerScope modal(handlers_);
    Loop loop;
    loop.end.setSingleShot(true);
    // Not early: a coarse timer may fire a little before its time.
    loop.end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&loop.end, &QTimer::timeout, &loop.loop, &QEventLoop::quit);
    loop.end.start(milliseconds);
    running_ = &loop;
    loop.loop.exec();
    running_ = nullptr;
}

void EventLoopWait::wake()
{
    if (running_)
        running_->loop.quit();
}
