#pragma once
#include <QString>
#include <memory>

class HandlerState;
class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Modal message boxes. The real one shows a QMessageBox; tests record the boxes
// and answer them from a script.
class Dialogs {
public:
    // Every box is a modal run of these handlers.
    explicit Dialogs(HandlerState& handlers) :
        handlers_(handlers)
    {}
    virtual ~Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    // A modal run of the agent: no timed work starts while the box is open.
    // Once the session is ending no box is shown any more: the answer that
    // starts nothing (Ok, No or Cancel) comes back at once.
    MsgAnswer messageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                         MsgButtons buttons = MsgButtons::Ok);
    HandlerState& handlers() const { return handlers_; }

protected:
    virtual MsgAnswer showMessageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                                     MsgButtons buttons) = 0;

private:
    HandlerState& handlers_;
};
