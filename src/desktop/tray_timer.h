#pragma once
#include <QObject>
#include <memory>

// A timer of the tray layer (icon cycling, click delay, balloon window time-out).
// The real one is a QTimer; tests drive a manual clock so nothing waits for real time.
class TrayTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayTimer() override = default;

    virtual void setInterval(int milliseconds) = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    // Starts the timer afresh with its interval, also when it is already running.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

std::unique_ptr<TrayTimer> MakeQtTrayTimer();
