/*
 * Runs fake timers on a manual clock and builds the fake platform's hosts.
 */
#include "fakes/fake_tray.h"

#include <limits>

void FakeTrayClock::advance(int milliseconds)
{
    // Fires the earliest due timer up to target, one at a time; a repeating timer is rearmed
    // before its signal, so a slot may stop it. An interval of 300 from 0, advanced by 1000, fires
    // at 300, 600 and 900 and is next due at 1200.
    const qint64 target = now_ + milliseconds;
    for (;;) {
        FakeTrayTimer* next = nullptr;
        for (FakeTrayTimer* timer : std::as_const(timers_)) {
            if (timer->active_ && timer->due_ <= target && (!next || timer->due_ < next->due_))
                next = timer;
        }
        if (!next)
            break;
        now_ = next->due_;
        if (next->singleShot_)
            next->active_ = false;
        else
            next->due_ = now_ + std::max(1, next->interval_);
        emit next->timeout();
    }
    now_ = target;
}

FakeTrayTimer::FakeTrayTimer(FakeTrayClock& clock) :
    clock_(clock)
{
    clock_.timers_.append(this);
}

FakeTrayTimer::~FakeTrayTimer()
{
    clock_.timers_.removeOne(this);
}

void FakeTrayTimer::start()
{
    active_ = true;
    due_ = clock_.now() + interval_;
}

FakeTrayPlatform::FakeTrayPlatform()
{
    layout.taskBar = {0, 738, 1024, 768};
    layout.screenHeight = 768;
    layout.desktopArea = QRect(0, 0, 1024, 768);
}

std::unique_ptr<TrayHost> FakeTrayPlatform::createHost()
{
    auto host = std::make_unique<FakeTrayHost>();
    host->available = hostsStartAvailable;
    hosts.append(host.get());
    return host;
}
