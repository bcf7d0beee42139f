/*
 * Shows a message box as a modal run of the handlers, unless the session is ending.
 */
#include "platform/dialogs.h"

#include "platform/handler_state.h"

MsgAnswer Dialogs::messageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                              MsgButtons buttons)
{
    if (handlers_.sessionEnding()) {
        // Once the session is ending, no box is shown: an Ok box answers Ok, YesNo answers No, and
        // the rest answer Cancel.
        switch (buttons) {
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::YesNo: return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel: break;
        }
        return MsgAnswer::Cancel;
    }
    const HandlerScope modal(handlers_);
    return showMessageBox(owner, title, text, icon, buttons);
}
