// The settings window: its controls and the live settings in them, what its
// buttons, keys and fields do, and the two tray commands that open it or the
// version box.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "app/app_texts.h"
#include "app/focus_watch.h"
#include "app/main.h"
#include "core/display_text.h"
#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "platform/beeper.h"
#include "platform/dialogs.h"
#include "platform/version_data.h"
#include "service/popupsv.h"
#include "service/portal_url.h"
#include "service/winauth.h"
#include "settings/settings_io.h"
#include "settings/settings_window_texts.h"

using namespace SettingsCommandTexts;

namespace {} // namespace

void TMainForm::CreateSettingsControls()
{
    Controls.create(this);
    // Handlers of the live settings: they run whenever a value changes, also
    // when the settings file is loaded into the controls.
    connect(Controls.TimerEnabler, &QCheckBox::toggled, this, [this] { TimerEnablerClick(); });
    connect(Controls.TimerSpin, &QSpinBox::valueChanged, this, [this] { TimerEnablerClick(); });
    connect(Controls.SoundTimerSpin, &QSpinBox::valueChanged, this, [this] { TimerEnablerClick(); });
    connect(Controls.SoundEnabler, &QCheckBox::toggled, this, [this] { SoundEnablerClick(); });
    connect(Controls.PatternSound, &QRadioButton::toggled, this, [this] { SoundEnablerClick(); });
    connect(Controls.FileSound, &QRadioButton::toggled, this, [this] { SoundEnablerClick(); });
    connect(Controls.IdleCheck, &QCheckBox::toggled, this, [this] { IdleCheckClick(); });
    // Every change of the text: a new value (arrows, loading, typing) and also
    // a number still being typed, which the spin box itself does not announce.
    connect(Controls.IdleMinute, &QSpinBox::textChanged, this, [this] { IdleMinuteChange(); });
    connect(Controls.IdleMinute->findChild<QLineEdit*>(), &QLineEdit::textEdited, this, [this] { IdleMinuteChange(); });
    connect(Controls.SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TMainForm::LoadSettings()
{
    LoadSettingsInto(Controls, *settingsFile_, Cipher);
    WinAuth = ReadWinAuthCredentials(*settingsFile_, Cipher);
}

void TMainForm::SaveSettings()
{
    SaveSettingsFrom(Controls, *settingsFile_, Cipher);
}

void TMainForm::ConnectSettingsCommands()
{
    connect(Controls.SaveButton, &QPushButton::clicked, this, guarded(&TMainForm::SaveButtonClick));
    connect(Controls.CancelButton, &QPushButton::clicked, this, guarded(&TMainForm::CancelButtonClick));
    connect(Controls.LoginButton, &QPushButton::clicked, this, guarded(&TMainForm::LoginButtonClick));
    connect(Controls.SpeedButton1, &QToolButton::clicked, this, guarded(&TMainForm::SpeedButton1Click));
    connect(Controls.AuthUserBtn, &QToolButton::clicked, this, guarded(&TMainForm::AuthUserBtnClick));
    new FocusWatch(Controls.URLEdit, nullptr, [this] { URLEditExit(); });
    if (Tray.SET1)
        connect(Tray.SET1, &QAction::triggered, this, guarded(&TMainForm::SET1Click));
    if (Tray.VER1)
        connect(Tray.VER1, &QAction::triggered, this, guarded(&TMainForm::VER1Click));
}

void TMainForm::SET1Click()
{
    Timer1->stop();
    ActiveChkTimer->stop();
    Controls.UrlAtOpen = Controls.portalUrl();
    Controls.UsrAtOpen = Controls.userName();
    setWindowState(Qt::WindowNoState);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        RunGuarded(*desktop_.dialogs, this, [this] { CancelButtonClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainForm::SaveButtonClick()
{
    hide();
    SaveSettings();
    TimerEnablerClick();
    IdleCheckClick();
}

void TMainForm::CancelButtonClick()
{
    hide();
    LoadSettings();
    TimerEnablerClick();
    IdleCheckClick();
}

void TMainForm::LoginButtonClick()
{
    hide();
    SaveSettings();
    // Another portal or another user: what was fetched for the old one goes.
    if (Controls.portalUrl() != Controls.UrlAtOpen || Controls.userName() != Controls.UsrAtOpen) {
        for (const NoteKind kind : {NoteKind::Mail, NoteKind::Sched, NoteKind::Msg, NoteKind::Appro})
            DropNotifications(kind);
    }
    if (!Controls.autoCheck()) {
        for (const NoteKind kind : {NoteKind::Mail, NoteKind::Msg, NoteKind::Appro})
            DropNotifications(kind);
    }
    if (!Controls.scheduleNotices())
        DropNotifications(NoteKind::Sched);
    FormHide();
}

void TMainForm::URLEditExit()
{
    // "https://" addresses are left alone like "http://" ones.
    if (!HasPortalScheme(Controls.URLEdit->text()))
        Controls.URLEdit->setText(HttpPrefix + Controls.URLEdit->text());
}

void TMainForm::AuthUserBtnClick()
{
    TWinAuthFrm dialog(this, winAuthStore());
    dialog.exec();
}

void TMainForm::SpeedButton1Click()
{
    Dialogs& dialogs = *desktop_.dialogs;
    if (Controls.UsrEdit->text().trimmed().isEmpty()) {
        dialogs.messageBox(this, NoUserTitle, NoUser, MsgIcon::Error);
        Controls.UsrEdit->setFocus();
        return;
    }
    const QString hash = Md5Hex(Controls.PwdEdit->text().trimmed(), *desktop_.codePage);
    if (!PrepareConnection(true))
        return;
    // Only shown: the agent's own login stays as it is.
    TUserInfo tried;
    try {
        tried = OpenServiceProxy()->Login(Controls.UsrEdit->text(), hash);
    } catch (const KorvelError&) {
        dialogs.messageBox(this, ServiceErrorTitle, ServiceError, MsgIcon::Error);
        Controls.URLEdit->setFocus();
        return;
    }
    if (tried.UniqID < 0) {
        desktop_.beeper->play(TPresetSound::psError);
        dialogs.messageBox(this, AuthErrorTitle,
                           AuthError.arg(QString::number(tried.UniqID), CutForDisplay(tried.Info)), MsgIcon::Error);
    } else {
        desktop_.beeper->play(TPresetSound::psWelcome);
        dialogs.messageBox(this, AuthOkTitle, AuthOk.arg(CutForDisplay(tried.Name), CutForDisplay(tried.Info)),
                           MsgIcon::Information);
    }
}

QString TMainForm::VersionBoxText()
{
    return GetVersionValue(QStringLiteral("FileDescription")) + QLatin1Char(' ')
        + GetVersionValue(QStringLiteral("FileVersion")) + QStringLiteral("\n\n\t  CopyRight ")
        + GetVersionValue(QStringLiteral("LegalCopyright")) + QStringLiteral("\n\t") + QString(12, QLatin1Char(' '))
        + GetVersionValue(QStringLiteral("SpecialBuild"));
}

void TMainForm::VER1Click()
{
    desktop_.dialogs->messageBox(this, AppTexts::ApplicationTitle, VersionBoxText(), MsgIcon::None);
}
