#pragma once
// The real message boxes and dialogs, on Qt Widgets.
#include <memory>

#include "platform/dialogs.h"

class QMessageBox;

// Closes every open dialog and box of the program as if cancelled: the end of
// the session does not wait for the user's answer.
void RejectOpenDialogs();

class QtDialogs final : public Dialogs {
public:
    using Dialogs::Dialogs;
    // The box messageBox shows, ready for exec().
    static std::unique_ptr<QMessageBox> makeBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                                                MsgButtons buttons);

protected:
    MsgAnswer showMessageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                             MsgButtons buttons) override;
};
