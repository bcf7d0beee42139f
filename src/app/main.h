#pragma once
// The agent's main window: hidden for most of its life, shown as the settings
// window. It owns the tray icon, the timers, the service client and the login
// state. Its handlers are defined in the folder of the subsystem they belong to
// (tray/, settings/, service/, ...); this file only declares them.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/desktop.h"
#include "service/popupsv.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class QWidget;
class FileNameEdit;
class ProfileFile;

// tray/
class TrayIcon;
class ImageList;
class THelpForm;
class TrayPlatform;
// service/
class ServiceClient;
class POPUPSoap;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(const Desktop& desktop, QWidget* parent = nullptr);
    ~TMainForm() override;

    const Desktop& desktop() const { return desktop_; }
    ProfileFile& settingsFile() const { return *settingsFile_; }

    // ---- start and stop (app/main.cpp) ----
    void FormCreate();
    void END1Click();
    // The end of the user's session: closes without asking anyone.
    void WMEndSession();
    bool ExitRequested = false;
    // True once the close sequence ran to its end.
    bool closed() const { return closed_; }

    // ---- settings file (settings/settings_io.cpp) ----
    void LoadSettings();
    void SaveSettings();
    // The stored-password encoding under this computer's key phrase.
    QString EncryptSetting(const QString& plain) const;
    QString DecryptSetting(const QString& stored) const;
    QString WinAuthUsr; // stored (encrypted) form, decrypted at each use
    QString WinAuthPwd;

    // ---- settings window controls (settings/settings_window.cpp) ----
    QGroupBox* ConnectionGroup = nullptr;
    QLineEdit* URLEdit = nullptr;
    QLineEdit* UsrEdit = nullptr;
    QLineEdit* PwdEdit = nullptr;
    QToolButton* AuthUserBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QGroupBox* BehaviourGroup = nullptr;
    QCheckBox* AutoLogin = nullptr;
    QCheckBox* TimerEnabler = nullptr;
    QSpinBox* TimerSpin = nullptr;
    QCheckBox* Pop3Checker = nullptr;
    QCheckBox* SoundEnabler = nullptr;
    QWidget* SoundPanel = nullptr;
    QRadioButton* PatternSound = nullptr;
    QComboBox* BeepList = nullptr;
    QRadioButton* FileSound = nullptr;
    FileNameEdit* SoundFileName = nullptr;
    QSpinBox* SoundTimerSpin = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* SchedChk = nullptr;
    QLineEdit* HourEdit = nullptr;
    QLineEdit* MinuteEdit = nullptr;
    QCheckBox* IdleCheck = nullptr;
    QSpinBox* IdleMinute = nullptr;
    QPushButton* LoginButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QString UrlAtOpen;
    QString UsrAtOpen;

    // ---- settings window commands (settings/settings_commands.cpp) ----
    void SET1Click();
    void SaveButtonClick();
    void CancelButtonClick();
    void LoginButtonClick();
    void URLEditExit();
    void AuthUserBtnClick();
    void SpeedButton1Click(); // login test
    void VER1Click();
    // The version box's text, from the program's version data.
    static QString VersionBoxText();

    // ---- kept notification lists (notify/) ----
    enum class NoteKind { Mail, Sched, Msg, Appro };
    ArrayOfTMailHeader KeptMailList;
    ArrayOfTSchedule KeptSchedList;
    ArrayOfTMsgComment KeptMsgList;
    ArrayOfTSanction KeptApproList;
    void ClearKeptLists();
    // Closes that kind's sticky note and empties its kept list.
    void DropNotifications(NoteKind kind);

    // ---- login and status (app/login.cpp) ----
    // Logged in means UserInfo.UniqID >= 0: -1 at start and after a failed
    // login, -3 after a logout.
    TUserInfo UserInfo;
    bool IsLoggedIn() const { return UserInfo.UniqID >= 0; }
    // Present means the presence item offers to report absence.
    bool IsPresent() const;
    void FormHide(); // the login procedure
    void SetPresenceMenu(bool present);
    void ShowStatusBalloon();
    void WarnNotLoggedIn();

    // ---- timers ----
    QTimer* Timer1 = nullptr;         // polling
    QTimer* ActiveChkTimer = nullptr; // idle check
    QTimer* SoundTimer = nullptr;     // pattern alarm

    // ---- handlers whose subsystems build them (empty until then) ----
    void TimerEnablerClick();  // polling
    void Timer1Timer();        // polling
    void SoundEnablerClick();  // alarm
    void IdleCheckClick();     // idle detection
    void IdleMinuteChange();   // idle detection
    void SpeedButton2Click();  // alarm test
    void CloseStickyNotes();   // sticky-note windows
    void CloseStickyNote(int kind); // one sticky-note window (a NoteKind)
    void CreateUserInfo();       // login: the record starts as not logged in
    void StartupLoginDecision(); // login
    bool ExitReport();           // login: false when the away report failed
    bool AutoAwayActive = false; // idle detection
    bool WarnUnreachable = true; // polling

    // ---- tray (tray/) ----
    void CreateTrayIcon();
    void ShowBalloon(const QString& title, const QString& text, int iconKind, int timeoutSecs);
    void HideBalloon();
    void CoolTrayIcon1MouseEnter();
    void CoolTrayIcon1BalloonHintClick(); // acknowledgement of news (list commands)
    // While the main window is being created the icon ignores the mouse and does
    // not animate. (Placeholders in app/pending_handlers.cpp until the tray code
    // defines them; remove them there when it does.)
    void SetTrayMouseEnabled(bool enabled);
    void SetTrayCycling(bool on);
    // Puts one picture of MenuImage on the tray icon (present 1, away 5, unreachable 11).
    void SetTrayMenuPicture(int menuImageIndex);
    TrayIcon* CoolTrayIcon1 = nullptr;
    ImageList* NormalImage = nullptr;
    ImageList* AlarmImage = nullptr;
    ImageList* MenuImage = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ZAI1 = nullptr;
    QAction* BRD1 = nullptr;
    QAction* MCHK1 = nullptr;
    QAction* K1 = nullptr;
    QAction* SCH1 = nullptr;
    QAction* OutLook1 = nullptr;
    QAction* I1 = nullptr;
    QAction* Korvel1 = nullptr;
    QAction* SET1 = nullptr;
    QAction* VER1 = nullptr;
    QAction* END1 = nullptr;
    QPoint TrayCursorPos;
    // Read at start; choose between the tray's balloons and our own balloon window.
    quint32 OsMajorVersion = 0;
    quint32 OsMinorVersion = 0;
    // The desktop's tray, notification and screen facilities (Desktop::tray, or our own).
    TrayPlatform* trayPlatform = nullptr;

    // ---- service client (service/) ----
    void ConfigureServiceClient(); // creation step: SOAP converter and HTTP transport
    bool PrepareConnection(bool showMsg);
    std::unique_ptr<POPUPSoap> OpenServiceProxy();
    // Runs before every request: the basic-authentication credentials are read
    // afresh, so a change made in their dialog applies to the next request.
    void HTTPRIO1HTTPWebNode1BeforePost();
    // A received record that does not fit: one box per element or field, then
    // reading goes on.
    void HTTPRIO1ConverterUnhandledNode(const QString& typeName, const QString& elementXml);
    void HTTPRIO1ConverterMemberDataNotReceived(const QString& typeName, const QString& fieldName);
    ServiceClient* HTTPRIO1 = nullptr; // owned by the window
    QString ServiceUrl;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateTimers();
    void CreateSettingsControls();
    void ConnectSettingsCommands();
    // The close sequence; false when it had to stop (the process then goes on).
    bool FormClose();

    Desktop desktop_;
    std::unique_ptr<ProfileFile> settingsFile_;
    bool endSessionForced_ = false;
    bool closed_ = false;
};
