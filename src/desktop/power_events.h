#pragma once
#include <QObject>
#include <memory>

#include "desktop/power_notice.h"

// The power notices of the operating system.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerEvents() override = default;

signals:
    // Delivered directly: a listener's work is done before the notice returns,
    // which is what lets a sleep wait for the away report.
    void notice(PowerNotice notice);
};

// The system's own power notices (suspend, resume, battery low). Where the
// system tells nothing, the notices simply never come.
std::unique_ptr<PowerEvents> MakePowerEvents();
