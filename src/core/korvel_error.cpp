/*
 * Provides the default error box and the guard that wraps each event handler. RunGuarded runs a
 * handler inside a handler scope and turns a KorvelError or std::exception escaping it into that
 * box.
 */
#include "core/korvel_error.h"

#include "core/core_texts.h"
#include "platform/dialogs.h"
#include "platform/handler_state.h"

QString DefaultErrorText(const QString& message)
{
    // Compared by UTF-16 code: "Failed" ends in 'd' and gets ".", while "Done." and "Stop!" stay
    // as they are, since '!' sorts before '.'.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowDefaultErrorBox(Dialogs& dialogs, QWidget* owner, const QString& message)
{
    dialogs.messageBox(owner, CoreTexts::ApplicationTitle, DefaultErrorText(message), MsgIcon::Error);
}

bool RunGuarded(Dialogs& dialogs, QWidget* owner, const std::function<void()>& handler)
{
    // While the handler and its error box are on the stack, no timed work
    // starts inside them.
    const HandlerScope running(dialogs.handlers());
    try {
        handler();
        return true;
    } catch (const KorvelError& error) {
        // KorvelError is caught first so its QString is shown rather than the UTF-8 copy kept for
        // what().
        ShowDefaultErrorBox(dialogs, owner, error.message());
    } catch (const std::exception& error) {
        ShowDefaultErrorBox(dialogs, owner, QString::fromUtf8(error.what()));
    }
    return false;
}
