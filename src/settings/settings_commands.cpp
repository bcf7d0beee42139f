// What the settings window's buttons, keys and fields do, and the two tray
// commands that open it or the version box.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "app/app_texts.h"
#include "app/korvel_error.h"
#include "app/main.h"
#include "platform/beeper.h"
#include "platform/dialogs.h"
#include "platform/version_data.h"
#include "service/portal_url.h"
#include "service/winauth.h"
#include "settings/password_codec.h"
#include "settings/settings_window_texts.h"

using namespace SettingsCommandTexts;

namespace {

// Calls the handler when the watched field loses the focus.
class FocusOutFilter : public QObject {
public:
    // The filter is a child of the field it watches, so it is deleted with that field.
    FocusOutFilter(QObject* parent, std::function<void()> onExit) : QObject(parent), onExit_(std::move(onExit)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            onExit_();
        // The event is passed on unchanged, so the field loses focus normally and the handler only
        // watches.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onExit_;
};

} // namespace

void TMainForm::ConnectSettingsCommands()
{
    // Turns a member handler into a slot that runs it under RunGuarded with the desktop's dialogs
    // and this window, so every connected command gets the same failure reporting.
    const auto guarded = [this](void (TMainForm::*handler)()) {
        return [this, handler] { RunGuarded(*desktop_.dialogs, this, [this, handler] { (this->*handler)(); }); };
    };
    connect(SaveButton, &QPushButton::clicked, this, guarded(&TMainForm::SaveButtonClick));
    connect(CancelButton, &QPushButton::clicked, this, guarded(&TMainForm::CancelButtonClick));
    connect(LoginButton, &QPushButton::clicked, this, guarded(&TMainForm::LoginButtonClick));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(&TMainForm::SpeedButton1Click));
    connect(AuthUserBtn, &QToolButton::clicked, this, guarded(&TMainForm::AuthUserBtnClick));
    // The URL is completed only when focus leaves the field, not on each keystroke, so a
    // half-typed address is never prefixed.
    URLEdit->installEventFilter(new FocusOutFilter(URLEdit, [this] { URLEditExit(); }));
    // Either tray action may be absent, and its command is then left unconnected.
    if (SET1)
        connect(SET1, &QAction::triggered, this, guarded(&TMainForm::SET1Click));
    if (VER1)
        connect(VER1, &QAction::triggered, this, guarded(&TMainForm::VER1Click));
}

void TMainForm::SET1Click()
{
    // Both timers stop for as long as the window is open.
    Timer1->stop();
    ActiveChkTimer->stop();
    // The URL and user at opening are kept so LoginButtonClick can tell whether either changed.
    UrlAtOpen = URLEdit->text();
    UsrAtOpen = UsrEdit->text();
    setWindowState(Qt::WindowNoState);
    // The window's own rect, not its frame, is centred on the primary screen's available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // Escape acts as the Cancel button does, under the same guard, and is not passed on.
    if (event->key() == Qt::Key_Escape) {
        RunGuarded(*desktop_.dialogs, this, [this] { CancelButtonClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainForm::SaveButtonClick()
{
    hide();
    // The window is hidden before saving, so it stays hidden even if SaveSettings throws; the two
    // handlers after it then do not run.
    SaveSettings();
    TimerEnablerClick();
    IdleCheckClick();
}

void TMainForm::CancelButtonClick()
{
    hide();
    // The settings are loaded again before the same two handlers run as on Save.
    LoadSettings();
    TimerEnablerClick();
    IdleCheckClick();
}

void TMainForm::LoginButtonClick()
{
    hide();
    SaveSettings();
    // Another portal or another user: what was fetched for the old one goes.
    if (URLEdit->text() != UrlAtOpen || UsrEdit->text() != UsrAtOpen) {
        for (const NoteKind kind : {NoteKind::Mail, NoteKind::Sched, NoteKind::Msg, NoteKind::Appro})
            DropNotifications(kind);
    }
    // With polling off, mail, message and approval notices go; schedule notices depend on SchedChk
    // alone.
    if (!TimerEnabler->isChecked()) {
        for (const NoteKind kind : {NoteKind::Mail, NoteKind::Msg, NoteKind::Appro})
            DropNotifications(kind);
    }
    if (!SchedChk->isChecked())
        DropNotifications(NoteKind::Sched);
    FormHide();
}

void TMainForm::URLEditExit()
{
    // "https://" addresses are left alone like "http://" ones.
    if (!HasPortalScheme(URLEdit->text()))
        URLEdit->setText(HttpPrefix + URLEdit->text());
}

void TMainForm::AuthUserBtnClick()
{
    // The dialog is on the stack and modal, and its result is not used.
    TWinAuthFrm dialog(*this);
    dialog.exec();
}

void TMainForm::SpeedButton1Click()
{
    Dialogs& dialogs = *desktop_.dialogs;
    // A blank or all-space user name stops the test before any connection and puts the focus on
    // the user field.
    if (UsrEdit->text().trimmed().isEmpty()) {
        dialogs.messageBox(this, NoUserTitle, NoUser, MsgIcon::Error);
        UsrEdit->setFocus();
        return;
    }
    // The password is trimmed before hashing, so spaces around it never count.
    const QString hash = Md5Hex(PwdEdit->text().trimmed(), *desktop_.codePage);
    // When PrepareConnection(true) fails, the test ends here with no message of its own.
    if (!PrepareConnection(true))
        return;
    // Only shown: the agent's own login stays as it is.
    TUserInfo tried;
    try {
        // Only KorvelError is caught; the error is shown and the focus goes to the URL field.
        tried = OpenServiceProxy()->Login(UsrEdit->text(), hash);
    } catch (const KorvelError&) {
        dialogs.messageBox(this, ServiceErrorTitle, ServiceError, MsgIcon::Error);
        URLEdit->setFocus();
        return;
    }
    // A negative UniqID marks a refused login; its number and Info fill the error text, so -1
    // shows as "-1".
    if (tried.UniqID < 0) {
        desktop_.beeper->play(TPresetSound::psError);
        dialogs.messageBox(this, AuthErrorTitle, AuthError.arg(QString::number(tried.UniqID), tried.Info), MsgIcon::Error);
    } else {
        desktop_.beeper->play(TPresetSound::psWelcome);
        dialogs.messageBox(this, AuthOkTitle, AuthOk.arg(tried.Name, tried.Info), MsgIcon::Information);
    }
}

QString TMainForm::VersionBoxText()
{
    return GetVersionValue(QStringLiteral("FileDescription")) + QLatin1Char(' ')
           + GetVersionValue(QStringLiteral("FileVersion")) + QStringLiteral("\n\n\t  CopyRight ")
           + GetVersionValue(QStringLiteral("LegalCopyright")) + QStringLiteral("\n\t")
           + QString(12, QLatin1Char(' ')) + GetVersionValue(QStringLiteral("SpecialBuild"));
}

void TMainForm::VER1Click()
{
    desktop_.dialogs->messageBox(this, AppTexts::ApplicationTitle, VersionBoxText(), MsgIcon::None);
}
