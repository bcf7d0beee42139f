/*
 * Implements the tray timer over a QTimer it owns. Every call is forwarded to that QTimer, and its
 * timeout is re-emitted as TrayTimer's own signal.
 */
#include "desktop/tray_timer.h"

#include <QTimer>

namespace {

class QtTrayTimer final : public TrayTimer {
public:
    QtTrayTimer()
    {
        // PreciseTimer keeps millisecond accuracy, so click delays and time-outs are not stretched
        // by coarse timer rounding.
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &TrayTimer::timeout);
    }
    void setInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
    int interval() const override { return timer_.interval(); }
    void setSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

std::unique_ptr<TrayTimer> MakeQtTrayTimer()
{
    return std::make_unique<QtTrayTimer>();
}
