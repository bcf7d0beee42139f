// The kept notification lists, the sticky notes and the alarm, as the main
// window drives them.
#include <QAction>
#include <QRadioButton>
#include <QWidget>

#include "app/app_texts.h"
#include "app/mainform.h"
#include "app/note_tray_icon_impl.h"
#include "core/display_text.h"
#include "core/korvel_error.h"
#include "notify/merges.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"
#include "presence/result_code.h"
#include "service/popupsv.h"
#include "tray/image_list.h"
#include "tray/tray_icon.h"

namespace {
// One manual check: ask the portal for one kind, keep the answer, and show it
// in the kind's note or say that there is nothing. pollBusy and lists are the
// form's own.
template <class Answer>
void ManualCheck(TMainForm& form, bool pollBusy, KeptLists& lists, NoteKind kind, const QString& emptyText,
                 const QString& errorTitle, const std::function<Answer(POPUPSoap&)>& ask,
                 bool (*merge)(KeptLists&, Answer), void (TFusenForm::*fill)(const Answer&))
{
    if (pollBusy)
        return;
    if (!form.IsLoggedIn()) {
        form.WarnNotLoggedIn();
        return;
    }
    if (!form.PrepareConnection(true))
        return;
    try {
        const std::unique_ptr<POPUPSoap> proxy = form.OpenServiceProxy();
        const Answer answer = ask(*proxy);
        // What a manual check shows is no news to the next poll.
        merge(lists, answer);
        form.RefreshTrayExtras();
        if (!answer.isEmpty()) {
            (form.CreateStickyNote(kind).*fill)(answer);
            // Shown: not unread any more.
            form.AcknowledgeUnread(kind);
        } else {
            form.CloseStickyNote(kind);
            form.ShowBalloon(form.windowTitle(), emptyText, BalloonIcon::Information, BalloonTimeout::Usual);
        }
    } catch (const KorvelError& error) {
        form.desktop().dialogs->messageBox(&form, errorTitle, ListTexts::Failed.arg(CutForDisplay(error.message())),
                                           MsgIcon::Error);
    }
}
} // namespace

void TMainForm::ClearKeptLists()
{
    Lists.clear();
    RefreshTrayExtras();
}

void TMainForm::DropNotifications(NoteKind kind)
{
    CloseStickyNote(kind);
    Lists.clear(kind);
    RefreshTrayExtras();
}

void TMainForm::CloseStickyNotes()
{
    Notes.destroyAll();
}

void TMainForm::CloseStickyNote(NoteKind kind)
{
    Notes.destroy(kind);
}

TFusenForm& TMainForm::CreateStickyNote(NoteKind kind)
{
    if (Notes.form(kind))
        return *Notes.form(kind);
    NoteHooks hooks;
    hooks.settings = settingsFile_.get();
    if (Tray.platform()) {
        TrayPlatform* platform = Tray.platform();
        const CodePage* codePage = desktop_.codePage;
        hooks.trayIcons = [platform, codePage](const QList<QIcon>& images) -> std::unique_ptr<NoteTrayIcon> {
            return std::make_unique<TrayNoteIcon>(*platform, *codePage, images);
        };
    }
    hooks.mainTrayClick = [this] { CoolTrayIcon1Click(); };
    hooks.markMsgRead = [this](qint64 id) { return MarkMsgRead(id); };
    hooks.runGuarded = [this](const std::function<void()>& handler) { RunGuarded(*desktop_.dialogs, this, handler); };
    return Notes.create(kind, std::move(hooks));
}

void TMainForm::ConnectListCommands()
{
    connect(Tray.MCHK1(), &QAction::triggered, this, guarded(&TMainForm::MCHK1Click));
    connect(Tray.SCH1(), &QAction::triggered, this, guarded(&TMainForm::SCH1Click));
    connect(Tray.BRD1(), &QAction::triggered, this, guarded(&TMainForm::BRD1Click));
    connect(Tray.K1(), &QAction::triggered, this, guarded(&TMainForm::K1Click));
    connect(Tray.I1(), &QAction::triggered, this, guarded(&TMainForm::I1Click));
    // A double click shows everything; the icon never reports it as a click too.
    connect(Tray.CoolTrayIcon1(), &TrayIcon::dblClick, this, guarded(&TMainForm::I1Click));
}

void TMainForm::MCHK1Click()
{
    const bool pop3 = Settings.checkPop3;
    ManualCheck<ArrayOfTMailHeader>(
        *this, Poll.busy(), Lists, NoteKind::Mail, ListTexts::NoMail, ListTexts::MailCheckTitle,
        [this, pop3](POPUPSoap& proxy) { return proxy.MailList(UserInfo.UniqID, pop3); }, MergeMailList,
        &TFusenForm::ShowMailList);
}

void TMainForm::SCH1Click()
{
    ManualCheck<ArrayOfTSchedule>(
        *this, Poll.busy(), Lists, NoteKind::Sched, ListTexts::NoSchedule, ListTexts::ScheduleCheckTitle,
        [this](POPUPSoap& proxy) { return proxy.Schedule(UserInfo.UniqID, qint64(BeforeMinute())); }, MergeSchedList,
        &TFusenForm::ShowSchedList);
}

void TMainForm::BRD1Click()
{
    ManualCheck<ArrayOfTMsgComment>(
        *this, Poll.busy(), Lists, NoteKind::Msg, ListTexts::NoMessage, ListTexts::MessageCheckTitle,
        [this](POPUPSoap& proxy) { return proxy.MsgBoard(UserInfo.UniqID); }, MergeMsgList, &TFusenForm::ShowMsgList);
}

void TMainForm::K1Click()
{
    ManualCheck<ArrayOfTSanction>(
        *this, Poll.busy(), Lists, NoteKind::Appro, ListTexts::NoApproval, ListTexts::ApprovalCheckTitle,
        [this](POPUPSoap& proxy) { return proxy.ApprovalRequest(UserInfo.UniqID); }, MergeApproList,
        &TFusenForm::ShowApproList);
}

void TMainForm::I1Click()
{
    StopAlarm();
    if (Poll.busy())
        return;
    if (!IsLoggedIn()) {
        WarnNotLoggedIn();
        return;
    }
    // Everything kept is shown now: nothing of it is unread any more.
    AcknowledgeUnread();
    // Each fill gets its own copy: a note must not change with the kept list.
    if (!Lists.KeptMailList.isEmpty())
        CreateStickyNote(NoteKind::Mail).ShowMailList(Lists.KeptMailList);
    if (!Lists.KeptSchedList.isEmpty())
        CreateStickyNote(NoteKind::Sched).ShowSchedList(Lists.KeptSchedList);
    if (!Lists.KeptMsgList.isEmpty())
        CreateStickyNote(NoteKind::Msg).ShowMsgList(Lists.KeptMsgList);
    if (!Lists.KeptApproList.isEmpty())
        CreateStickyNote(NoteKind::Appro).ShowApproList(Lists.KeptApproList);
    if (Lists.KeptMailList.isEmpty() && Lists.KeptSchedList.isEmpty() && Lists.KeptMsgList.isEmpty()
        && Lists.KeptApproList.isEmpty()) {
        HideBalloon();
        ShowBalloon(windowTitle(), ListTexts::NothingKept, BalloonIcon::Information, BalloonTimeout::Usual);
    }
    Tray.setCycling(false);
    Tray.showNewsWaiting(false);
    SetPresenceMenu(IsPresent());
}

// The whole 64-bit ID goes to the portal: a message is never out of reach.
bool TMainForm::MarkMsgRead(qint64 msgId)
{
    if (Poll.busy())
        return false;
    if (!IsLoggedIn()) {
        WarnNotLoggedIn();
        return false;
    }
    if (!PrepareConnection(true))
        return false;
    try {
        const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
        // A code beyond 32 bits is a failed call, not a code.
        const qint32 code = PresenceResultCode(proxy->MsgDel(UserInfo.UniqID, msgId));
        if (code != 0)
            desktop_.dialogs->messageBox(this, ListTexts::MarkReadTitle, ListTexts::MarkReadRefused.arg(code),
                                         MsgIcon::Information);
        return code == 0;
    } catch (const KorvelError& error) {
        desktop_.dialogs->messageBox(this, ListTexts::MarkReadTitle,
                                     ListTexts::Failed.arg(CutForDisplay(error.message())), MsgIcon::Error);
        return false;
    }
}

AlarmSettings TMainForm::CurrentAlarmSettings() const
{
    AlarmSettings s;
    s.enabled = Settings.alarmEnabled;
    s.pattern = Settings.patternAlarm;
    s.beepIndex = Settings.beepIndex;
    s.soundFile = Settings.alarmSoundFile;
    s.seconds = Settings.alarmSeconds;
    return s;
}

void TMainForm::SoundEnablerClick()
{
    Controls.enableSoundFields(Settings.alarmEnabled);
}

void TMainForm::SpeedButton2Click()
{
    if (!Sound.PlayTest(CurrentAlarmSettings()))
        desktop_.dialogs->messageBox(this, AlarmTexts::SoundTestTitle, AlarmTexts::SoundTestFallback,
                                     MsgIcon::Information);
}

void TMainForm::StartAlarm()
{
    Sound.StartAlarm(IsPresent(), CurrentAlarmSettings());
}

void TMainForm::StopAlarm()
{
    Sound.StopAlarm();
}

void TMainForm::SoundTimerTimer()
{
    // The duration and the pattern are read at every tick: a change applies
    // from the next one.
    Sound.SoundTimerTimer(CurrentAlarmSettings());
}
