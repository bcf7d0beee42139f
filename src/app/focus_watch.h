#pragma once
// Runs the main window's handlers when a field gets or loses the focus.
#include <QEvent>
#include <QObject>
#include <functional>

class FocusWatch : public QObject {
    Q_OBJECT
public:
    // Watches field (and whatever else installs it); either handler may be empty.
    FocusWatch(QObject* field, std::function<void()> onEnter, std::function<void()> onExit) :
        QObject(field),
        onEnter_(std::move(onEnter)),
        onExit_(std::move(onExit))
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && onEnter_)
            onEnter_();
        else if (event->type() == QEvent::FocusOut && onExit_)
            onExit_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
    std::function<void()> onExit_;
};
