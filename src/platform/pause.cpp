#include "platform/pause.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/handler_state.h"

void BlockingPause::sleep(int milliseconds)
{
    // In short steps, so that the end of the session is not kept waiting for
    // the rest of a ten-second pause.
    constexpr int Step = 100;
    while (milliseconds > 0 && !handlers_.interruptWaits()) {
        const int now = std::min(milliseconds, Step);
        std::this_thread::sleep_for(std::chrono::milliseconds(now));
        milliseconds -= now;
    }
}

void BlockingPause::after(int milliseconds, QObject* context, std::function<void()> then)
{
    QTimer::singleShot(milliseconds, context, std::move(then));
}
