#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "desktop/balloon_icon.h"

class SteadyClock;

// The desktop's notification service: where the tray's own balloons go on Linux.
// Two notifications of ours at most: the balloon, of which there is one at a
// time (a new one replaces the one still showing), and beside it one notice,
// which neither replaces the balloon nor is replaced by it.
class NotificationSender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationSender() override = default;

    // Whether a notification service answers on this session right now.
    virtual bool available() const = 0;
    // The balloon: clickable; the signals below are about it.
    virtual void show(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) = 0;
    // Takes the balloon down; harmless when none shows. The notice stays.
    virtual void close() = 0;
    // A notice of its own, not clickable: a new notice replaces the previous
    // notice, never the balloon.
    virtual void showNotice(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) = 0;

signals:
    // The user chose the balloon last shown (clicked it, or its button).
    void clicked();
    // The user closed the balloon last shown without choosing it: it was seen.
    void dismissed();
    // The balloon last shown went away by itself (time-out) or was closed by
    // another program.
    void closed();
    // The service refused the balloon last shown, or did not answer in time,
    // or vanished before it answered; the caller shows the balloon some other
    // way. Should the service answer after all, the notification is taken down
    // at once.
    void failed();
    // The same for the notice last shown.
    void noticeFailed();
};

// Whether the session's notification service answers right now.
bool NotificationServiceOn();

// How long the service may take to answer before the caller is told to show
// the balloon another way.
inline constexpr int NotificationAnswerDeadlineMs = 3000;
// How long a new notification, holding the thread, waits for the answer about
// the one before, which it is to replace. A healthy service answers within a
// few milliseconds; without the answer it waits for it in the event loop,
// which a thread held on purpose (a pause, a service call) does not run.
inline constexpr int NotificationAnswerWaitMs = 50;

struct NotificationTiming {
    // The clock that says whether a notification's time has passed; nullptr
    // for the monotonic clock. Must outlive the sender.
    const SteadyClock* clock = nullptr;
    int answerDeadlineMs = NotificationAnswerDeadlineMs;
    int answerWaitMs = NotificationAnswerWaitMs;
};
