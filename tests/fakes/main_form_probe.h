#pragma once
// How tests reach what the main window keeps to itself: its controls, timers,
// kept lists, counters and test hooks. One door, so the window's public face
// stays what the program itself uses.
#include "app/mainform.h"

class MainFormProbe {
public:
    static SettingsControls& controls(TMainForm& f) { return f.Controls; }
    static const SettingsControls& controls(const TMainForm& f) { return f.Controls; }
    static const AgentSettings& settings(const TMainForm& f) { return f.Settings; }
    static const AgentSettings& settingsAtOpen(const TMainForm& f) { return f.settingsAtOpen_; }
    static const SettingCipher& cipher(TMainForm& f) { return f.Cipher; }
    static WinAuthCredentials& winAuth(TMainForm& f) { return f.WinAuth; }
    static const WinAuthCredentials& winAuth(const TMainForm& f) { return f.WinAuth; }
    static ServiceClient* serviceClient(TMainForm& f) { return f.HTTPRIO1; }
    static TUserInfo& userInfo(TMainForm& f) { return f.UserInfo; }
    static TrayControls& tray(TMainForm& f) { return f.Tray; }

    static QTimer* timer1(TMainForm& f) { return f.Timer1; }
    static bool warnUnreachable(TMainForm& f) { return f.Poll.tellUnreachable(); }
    static bool pollBusy(TMainForm& f) { return f.Poll.busy(); }
    // Stands for a poll at work (or its end).
    static void setPollBusy(TMainForm& f, bool busy) { busy ? f.Poll.begin() : void(f.Poll.end()); }

    static KeptLists& lists(TMainForm& f) { return f.Lists; }
    static Alarm& sound(TMainForm& f) { return f.Sound; }
    static StickyNotes& notes(TMainForm& f) { return f.Notes; }

    static QTimer* activeChkTimer(TMainForm& f) { return f.ActiveChkTimer; }
    static IdleWatch& idle(TMainForm& f) { return f.Idle; }
    // Answers the destination dialog in place of the user.
    static std::function<int(TDestForm&)>& showDestForm(TMainForm& f) { return f.ShowDestForm; }

    static PortalBrowser& browser(TMainForm& f) { return f.Browser; }

    static QuietHours& quiet(TMainForm& f) { return f.Quiet; }
    static ReturnReminder& returnReminder(TMainForm& f) { return f.Return; }
    static QTimer* extraTimer(TMainForm& f) { return f.ExtraTimer; }
    static const ExtraSettings& extras(TMainForm& f) { return f.Extras; }

    // An exit or the session's end has asked for the close sequence and it
    // has not ended either way.
    static bool closeRequested(TMainForm& f)
    {
        return f.closeState_ != TMainForm::CloseState::Running && f.closeState_ != TMainForm::CloseState::Closed;
    }
};
