// The settings window: its controls and the live settings in them, what its
// buttons, keys and fields do, and the two tray commands that open it or the
// version box.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHideEvent>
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
#include "app/mainform.h"
#include "core/display_text.h"
#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "platform/beeper.h"
#include "platform/dialogs.h"
#include "platform/version_data.h"
#include "service/popupsv.h"
#include "service/portal_url.h"
#include "service/winauth.h"
#include "settings/settings_window_texts.h"

using namespace SettingsCommandTexts;

void TMainForm::CreateSettingsControls()
{
    Controls.create(this);
    // Every change in the window is handed back at once, before the handlers
    // of the switches below see it: they run whenever a value changes, also
    // when the settings file is loaded into the controls.
    Controls.onEdited(this, [this] { Settings = Controls.edited(); });
    connect(Controls.TimerEnabler, &QCheckBox::toggled, this, guarded(&TMainForm::TimerEnablerClick));
    connect(Controls.TimerSpin, &QSpinBox::valueChanged, this, guarded(&TMainForm::TimerEnablerClick));
    connect(Controls.SoundTimerSpin, &QSpinBox::valueChanged, this, guarded(&TMainForm::TimerEnablerClick));
    connect(Controls.SoundEnabler, &QCheckBox::toggled, this, guarded(&TMainForm::SoundEnablerClick));
    connect(Controls.PatternSound, &QRadioButton::toggled, this, guarded(&TMainForm::SoundEnablerClick));
    connect(Controls.FileSound, &QRadioButton::toggled, this, guarded(&TMainForm::SoundEnablerClick));
    connect(Controls.IdleCheck, &QCheckBox::toggled, this, guarded(&TMainForm::IdleCheckClick));
    // Every change of the text: a new value (arrows, loading, typing) and also
    // a number still being typed, which the spin box itself does not announce.
    connect(Controls.IdleMinute, &QSpinBox::textChanged, this, guarded(&TMainForm::IdleMinuteChange));
    connect(Controls.IdleMinute->findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
            guarded(&TMainForm::IdleMinuteChange));
    connect(Controls.SpeedButton2, &QToolButton::clicked, this, guarded(&TMainForm::SpeedButton2Click));
}

void TMainForm::LoadSettings()
{
    // One read of the file for all keys. A file that is there but cannot be
    // read loads as empty (the defaults) and is never written over.
    ProfileData file(QByteArray(), *desktop_.codePage);
    try {
        file = settingsFile_->read();
    } catch (const KorvelError&) {
        settingsUnreadable_ = true;
    }
    Settings = ReadAgentSettings(file, Cipher);
    if (Controls.URLEdit) {
        // What the window makes of the values (a masked field keeps digits
        // only) is what applies.
        Controls.show(Settings);
        Settings = Controls.edited();
    }
    WinAuth = ReadWinAuthCredentials(file, Cipher);
    if (settingsUnreadable_)
        desktop_.dialogs->messageBox(this, AppTexts::ApplicationTitle,
                                     AppTexts::SettingsFileUnreadable.arg(settingsFile_->path()), MsgIcon::Error);
}

void TMainForm::SaveSettings()
{
    // All keys in one replace of the file: a refusal writes none of them.
    settingsFile_->edit([this](Profile& file) { WriteAgentSettings(Settings, file, Cipher); });
}

void TMainForm::ConnectSettingsCommands()
{
    connect(Controls.SaveButton, &QPushButton::clicked, this, guarded(&TMainForm::SaveButtonClick));
    connect(Controls.CancelButton, &QPushButton::clicked, this, guarded(&TMainForm::CancelButtonClick));
    connect(Controls.LoginButton, &QPushButton::clicked, this, guarded(&TMainForm::LoginButtonClick));
    connect(Controls.SpeedButton1, &QToolButton::clicked, this, guarded(&TMainForm::SpeedButton1Click));
    connect(Controls.AuthUserBtn, &QToolButton::clicked, this, guarded(&TMainForm::AuthUserBtnClick));
    new FocusWatch(Controls.URLEdit, nullptr, guarded(&TMainForm::URLEditExit));
    if (Tray.SET1())
        connect(Tray.SET1(), &QAction::triggered, this, guarded(&TMainForm::SET1Click));
    if (Tray.VER1())
        connect(Tray.VER1(), &QAction::triggered, this, guarded(&TMainForm::VER1Click));
}

void TMainForm::SET1Click()
{
    Timer1->stop();
    ActiveChkTimer->stop();
    settingsOpen_ = true;
    settingsAtOpen_ = Settings;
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
        RunGuarded(*desktop_.dialogs, this, guarded(&TMainForm::CancelButtonClick));
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !settingsOpen_ || closeState_ != CloseState::Running)
        return;
    // Hidden without a button (Alt+F4, minimised to the tray): the settings
    // as they stand in the window apply, timers included. The agent must not
    // stop polling because a window went out of sight.
    settingsOpen_ = false;
    RunGuarded(*desktop_.dialogs, this, [this] {
        TimerEnablerClick();
        IdleCheckClick();
    });
}

void TMainForm::HideSettingsWindow()
{
    // The button applies the settings itself, each in its own way.
    settingsOpen_ = false;
    hide();
}

void TMainForm::SaveButtonClick()
{
    HideSettingsWindow();
    SaveSettings();
    TimerEnablerClick();
    IdleCheckClick();
}

void TMainForm::CancelButtonClick()
{
    HideSettingsWindow();
    LoadSettings();
    TimerEnablerClick();
    IdleCheckClick();
}

void TMainForm::LoginButtonClick()
{
    HideSettingsWindow();
    SaveSettings();
    // Another portal or another user: what was fetched for the old one goes.
    if (Settings.portalUrl != settingsAtOpen_.portalUrl || Settings.userName != settingsAtOpen_.userName) {
        for (const NoteKind kind : {NoteKind::Mail, NoteKind::Sched, NoteKind::Msg, NoteKind::Appro})
            DropNotifications(kind);
    }
    if (!Settings.autoCheck) {
        for (const NoteKind kind : {NoteKind::Mail, NoteKind::Msg, NoteKind::Appro})
            DropNotifications(kind);
    }
    if (!Settings.scheduleNotices)
        DropNotifications(NoteKind::Sched);
    FormHide();
}

void TMainForm::URLEditExit()
{
    // "https://" addresses are left alone like "http://" ones.
    if (!HasPortalScheme(Settings.portalUrl))
        Controls.URLEdit->setText(HttpPrefix + Settings.portalUrl);
}

void TMainForm::AuthUserBtnClick()
{
    TWinAuthFrm dialog(this, winAuthStore());
    dialog.exec();
}

void TMainForm::SpeedButton1Click()
{
    Dialogs& dialogs = *desktop_.dialogs;
    if (Settings.userName.trimmed().isEmpty()) {
        dialogs.messageBox(this, NoUserTitle, NoUser, MsgIcon::Error);
        Controls.UsrEdit->setFocus();
        return;
    }
    const QString hash = Md5Hex(Settings.password.trimmed(), *desktop_.codePage);
    if (!PrepareConnection(true))
        return;
    // Only shown: the agent's own login stays as it is.
    TUserInfo tried;
    try {
        tried = OpenServiceProxy()->Login(Settings.userName, hash);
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

QString TMainForm::VersionBoxText() const
{
    return programTitle_ + QLatin1Char(' ') + GetVersionValue(QStringLiteral("FileVersion"))
        + QStringLiteral("\n\n\t  CopyRight ") + GetVersionValue(QStringLiteral("LegalCopyright"))
        + QStringLiteral("\n\t") + QString(12, QLatin1Char(' ')) + GetVersionValue(QStringLiteral("SpecialBuild"));
}

void TMainForm::VER1Click()
{
    desktop_.dialogs->messageBox(this, AppTexts::ApplicationTitle, VersionBoxText(), MsgIcon::None);
}
