#pragma once
// The agent's main window: hidden for most of its life, shown as the settings
// window. It owns the tray icon, the timers, the service client and the login
// state. Every handler is defined in app/, in the file of its subsystem
// (mainform_<subsystem>.cpp), and calls into that subsystem's folder.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/poll_cycle.h"
#include "core/password_codec.h"
#include "core/portal_records.h"
#include "notify/alarm.h"
#include "notify/kept_lists.h"
#include "notify/quiet_hours.h"
#include "notify/sticky_notes.h"
#include "notify/unread_count.h"
#include "desktop/desktop.h"
#include "desktop/desktop_quiet.h"
#include "desktop/power_notice.h"
#include "presence/idle_watch.h"
#include "presence/return_time.h"
#include "service/service_endpoint.h"
#include "service/winauth.h"
#include "settings/extra_settings.h"
#include "settings/agent_settings.h"
#include "settings/settings_window.h"
#include "tray/tray_controls.h"
#include "web/portal_browser.h"

class ImageList;
class ProfileFile;
class SessionEndWatcher;
class QTimer;
class ServiceClient;
class POPUPSoap;
class TDestForm;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // How much the constructor builds: the whole window, or only the tray
    // icon, with the rest left to FinishCreation(). The program's start uses
    // the latter, so the icon is in the tray before the settings window and
    // the settings are made.
    enum class Creation { Whole, TrayIconFirst };
    explicit TMainForm(const Desktop& desktop, QWidget* parent = nullptr, Creation creation = Creation::Whole);
    ~TMainForm() override;
    // Builds the settings window, loads the settings and connects the rest;
    // once only.
    void FinishCreation();
    // Runs `then` once the tray icon has been drawn (see TrayHost::whenDrawn).
    void WhenTrayIconDrawn(std::function<void()> then);

    const Desktop& desktop() const { return desktop_; }
    ProfileFile& settingsFile() const { return *settingsFile_; }

    // ---- start and stop (main.cpp) ----
    void END1Click();
    // The end of the user's session: closes without asking anyone.
    void WMEndSession();
    // Every notice of the session's end from now on, and one that came while
    // the window was being created, reaches WMEndSession.
    void ListenForSessionEnd(SessionEndWatcher& watcher);
    // True once the close sequence ran to its end.
    bool closed() const { return closeState_ == CloseState::Closed; }

    // ---- settings (mainform_settings.cpp) ----
    void LoadSettings();
    void SaveSettings();
    QString EncryptSetting(const QString& plain) const { return Cipher.encrypt(plain); }
    QString DecryptSetting(const QString& stored) const { return Cipher.decrypt(stored); }
    void SET1Click();
    void URLEditExit();
    void SpeedButton1Click(); // login test
    void VER1Click();

    // ---- service client (mainform_service.cpp) ----
    // What the basic-authentication dialog works on.
    WinAuthStore winAuthStore();
    std::unique_ptr<POPUPSoap> OpenServiceProxy();
    bool PrepareConnection(bool showMsg);

    // ---- login and status (mainform_login.cpp) ----
    bool IsLoggedIn() const { return UserInfo.UniqID >= 0; }
    // Present means the presence item offers to report absence.
    bool IsPresent() const;
    void FormHide(); // the login procedure
    void SetPresenceMenu(bool present);
    void WarnNotLoggedIn();

    // ---- tray (mainform_tray.cpp) ----
    void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout);
    void HideBalloon();
    // The user's acknowledgement at the icon; a poll that found nothing new
    // ends with it too.
    void CoolTrayIcon1Click();

    // ---- polling (mainform_polling.cpp) ----
    void Timer1Timer();
    // The schedule lead time in minutes, from the two fields; a field that
    // holds no number is an error.
    qint32 BeforeMinute() const;

    // ---- notifications: kept lists, notes, alarm (mainform_notify.cpp) ----
    void CloseStickyNote(NoteKind kind);
    // The kind's note, created when absent.
    TFusenForm& CreateStickyNote(NoteKind kind);
    void MCHK1Click();
    void SCH1Click();
    void BRD1Click();
    void K1Click();
    void I1Click(); // show-all; also the tray icon's double click
    bool MarkMsgRead(qint64 msgId);
    void StopAlarm();
    void StartAlarm();
    void SoundTimerTimer();

    // ---- presence and idle detection (mainform_presence.cpp) ----
    void ZAI1Click();
    void ActiveChkTimerTimer();
    // The destination dialog's answer: its button and the two fields.
    struct DestinationChoice {
        int result = 0;
        QString comment;
        QString comeBack;
    };

    // ---- power events (mainform_power.cpp) ----
    // Answers 1, whatever the step met.
    int WMPowerBroadcast(PowerNotice notice);
    void PowerAway(const QString& comment);
    void PowerBack();

    // ---- calendar registration (mainform_outlook.cpp) ----
    void OutLook1Click();

    // ---- portal browser window (mainform_web.cpp) ----
    void Korvel1Click();

    // ---- extras: quiet hours, the calendar's offer, the return prompt, the
    // unread count (mainform_extra.cpp); all off until switched on ----
    // The badge and the hint, from the kept lists and the quiet hours.
    void RefreshTrayExtras();
    // The user has seen everything kept now.
    void AcknowledgeUnread();
    void AcknowledgeUnread(NoteKind kind);
    // Every half minute: a pause that ended, the desktop's quiet that ended,
    // a return time that passed.
    void ExtraTimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Handlers and steps only the window itself runs (connected in its
    // creation, or steps of the handlers above).
    // ---- start and stop ----
    void FormCreate();
    // A save refused as the session ended: noted, and told at the next start.
    void NoteUnsavedSettings(const QString& why);
    void TellUnsavedSettings();

    // ---- settings (mainform_settings.cpp) ----
    // Hides the settings window for one of its buttons, which applies the
    // settings itself.
    void HideSettingsWindow();
    void SaveButtonClick();
    void CancelButtonClick();
    void LoginButtonClick();
    void AuthUserBtnClick();
    // The version box's text, from the program's version data.
    QString VersionBoxText() const;

    // ---- service client (mainform_service.cpp) ----
    void ConfigureServiceClient(); // creation step: SOAP converter and HTTP transport
    // A received record that does not fit: one box per element or field, then
    // reading goes on.
    void HTTPRIO1ConverterUnhandledNode(const QString& typeName, const QString& elementXml);
    void HTTPRIO1ConverterMemberDataNotReceived(const QString& typeName, const QString& fieldName);

    // ---- login and status (mainform_login.cpp) ----
    void CreateUserInfo(); // the record starts as not logged in
    void StartupLoginDecision();
    void ShowStatusBalloon();
    bool ExitReport(); // false when the away report failed

    // ---- tray (mainform_tray.cpp) ----
    void CreateTrayIcon(); // shown at once, deaf to the mouse
    void CreateTrayMenu(); // with the rest of the window
    // A notice that must not hide the balloon showing now (see TrayControls).
    void ShowNotice(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout);
    void CoolTrayIcon1MouseEnter();
    void CoolTrayIcon1BalloonHintClick();

    // ---- polling (mainform_polling.cpp) ----
    void TimerEnablerClick();
    // Balloon, alarm pictures and alarm: once per poll that found news.
    // newItems: how many kept items the poll brought that were not kept
    // before; counted for the summary when news are held.
    void AnnounceNews(int newItems);

    // ---- notifications: kept lists, notes, alarm (mainform_notify.cpp) ----
    void ClearKeptLists();
    // Closes that kind's sticky note and empties its kept list.
    void DropNotifications(NoteKind kind);
    void CloseStickyNotes();
    void ConnectListCommands();
    void SoundEnablerClick();
    void SpeedButton2Click(); // sound test
    // The alarm's live settings, read now.
    AlarmSettings CurrentAlarmSettings() const;

    // ---- presence and idle detection (mainform_presence.cpp) ----
    void IdleCheckClick();
    void IdleMinuteChange();
    void IdleMinuteEnter();
    void IdleMinuteExit();
    void PollAfterReturn();
    // What the desktop shows of the user now, for one idle check.
    IdleWatch::Sample SampleUserActivity() const;
    // The idle check's reports: back after an automatic away, away once the
    // limit has passed.
    void ReportIdleReturn();
    void ReportIdleAway();
    DestinationChoice AskDestination();

    // ---- portal browser window (mainform_web.cpp) ----
    // What the browser window reads and reports back through.
    BrowserHost BrowserWindowHost();

    // ---- extras: quiet hours, the calendar's offer, the return prompt, the
    // unread count (mainform_extra.cpp); all off until switched on ----
    void CreateExtras(); // the submenu's handlers, the switches as stored, the timer
    void QUIET30Click();
    void QUIET60Click();
    void QUIETAMClick();
    void QUIETENDClick();
    void ExtraSwitchClick(); // one of the switches: stored at once
    // News arrived: true when they are held and counted instead of announced.
    bool HoldNews(int newItems);
    void UpdateExtraTimer();
    // The user's click on the icon: the click's handler, which acknowledges what it shows.
    void TrayIconClicked();
    // A click on a balloon: the return prompt's runs the presence command.
    void TrayBalloonClicked();
    void TrayBalloonDismissed();
    void OfferCalendarAppointment(TDestForm& dest);
    QDateTime WallNow() const;

    // Start-up after the first paint: the login decision and its first check.
    void FinishStartUp();
    // Tests reach the window's state through this one door.
    friend class MainFormProbe;

    void CreateTimers();
    void CreateSettingsControls();
    void ConnectSettingsCommands();
    void ConnectPresence();
    void ConnectPower();
    // The close sequence; false when it had to stop (the process then goes on).
    bool FormClose();
    // A slot that runs one handler as an event of its own: an error nobody
    // caught ends it with the default error box, and the agent goes on.
    std::function<void()> guarded(void (TMainForm::*handler)());
    // A timer's slot: like guarded, but a tick that comes while another
    // handler's box or loop is open is dropped, and the timer's countdown
    // starts afresh when that closes.
    std::function<void()> timed(QTimer* timer, void (TMainForm::*handler)());
    void ShowKeptPowerError();

    Desktop desktop_;
    // The program's description from its version data, read once: the window
    // title and the title of the agent's own boxes.
    const QString programTitle_;
    std::unique_ptr<ProfileFile> settingsFile_;

    // ---- settings ----
    AgentSettings Settings;    // the settings in force
    SettingsControls Controls; // the settings window's controls, which edit Settings
    // The settings when the settings window was last opened.
    AgentSettings settingsAtOpen_;
    // The stored-password encoding under this computer's key phrase.
    const SettingCipher Cipher;

    // ---- service client ----
    // The web server's credentials as stored; the basic-authentication dialog
    // changes them, the URL check hands them to the client.
    WinAuthCredentials WinAuth;
    ServiceClient* HTTPRIO1 = nullptr; // owned by the window

    // ---- login and status ----
    // Logged in means UserInfo.UniqID >= 0: -1 at start and after a failed
    // login, -3 after a logout.
    TUserInfo UserInfo;
    // What the presence item offers: true while it offers to report absence.
    // An away by idle time leaves it as it is (only the picture changes).
    bool present_ = false;

    // ---- tray ----
    TrayControls Tray;

    // ---- polling ----
    QTimer* Timer1 = nullptr;
    PollCycle Poll; // busy, the click it holds, whether unreachable is told

    // ---- notifications ----
    KeptLists Lists;
    Alarm Sound; // the alarm with its one-second SoundTimer
    // The sticky notes: MailForm, SchedForm, MsgForm, ApproForm.
    StickyNotes Notes;

    // ---- presence and idle detection ----
    QTimer* ActiveChkTimer = nullptr;
    IdleWatch Idle; // IdleLimit, IdleTime, LastCursorPos, AutoAway
    // Runs the destination dialog and returns its result; modal by default,
    // tests answer it themselves.
    std::function<int(TDestForm&)> ShowDestForm;

    // ---- portal browser window ----
    PortalBrowser Browser;

    // ---- extras ----
    ExtraSettings Extras;
    QuietHours Quiet;
    UnreadItems Unread;
    ReturnReminder Return;
    QTimer* ExtraTimer = nullptr;
    bool returnPromptShowing_ = false;
    // The desktop's own do-not-disturb.
    bool DesktopSilenced();
    void QuietFor(QuietHours::Span span);
    // Ends what has ended and says the summary.
    void SettleQuiet();

    // ---- closing ----
    // Where the close sequence stands. Until an exit or the session's end
    // asks for it, closing the window only hides it.
    enum class CloseState {
        Running,       // closing hides the window
        ExitRequested, // the exit command: the next close runs the sequence
        SessionEnding, // the session ends: the sequence runs, the portal may be waited for
        Closing,       // the sequence runs; further closes are ignored
        Closed,        // the sequence ran to its end
    };
    CloseState closeState_ = CloseState::Running;
    // A notice of the session's end waits for the handlers on the stack to
    // unwind; a second one while it waits is not queued again.
    bool endSessionWaiting_ = false;
    // The settings file was there but could not be read at start: it is
    // never written over, and the exit does not wait for a save.
    // The settings window was opened by the settings command, which stopped
    // the timers, and no button has applied the settings since.
    bool settingsOpen_ = false;
    bool settingsUnreadable_ = false; // noticed while a handler was on the stack
    QList<QTimer*> restartWhenIdle_;  // timers whose ticks were dropped
    // Power notices that came while a handler was on the stack, in order.
    QList<PowerNotice> powerNoticesWaiting_;
    QString keptPowerError_;         // the away report's failure before a sleep
};
