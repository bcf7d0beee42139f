#pragma once
#include <QString>
#include <exception>
#include <functional>

class Dialogs;
class QWidget;

// A failure carrying the text the user is shown. Thrown by the settings file and
// the service client; caught by the command that started the work, or by
// RunGuarded at the edge of an event handler.
class KorvelError : public std::exception {
public:
    explicit KorvelError(QString message) :
        message_(std::move(message)),
        utf8_(message_.toUtf8())
    {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The text of the application's default error box: a full stop is appended when
// the last character sorts after the full stop.
QString DefaultErrorText(const QString& message);

// The application's default error box: titled with the application title, error
// icon, OK button.
void ShowDefaultErrorBox(Dialogs& dialogs, QWidget* owner, const QString& message);

// Runs one event handler. An error nobody caught ends that event with the default
// error box and the agent goes on. Returns false when an error was shown. The
// handler and its box are one run of the dialogs' handlers.
bool RunGuarded(Dialogs& dialogs, QWidget* owner, const std::function<void()>& handler);
