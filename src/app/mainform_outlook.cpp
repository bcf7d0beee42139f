// Registering the user's calendar appointments as portal schedules.
#include "app/mainform.h"
#include "core/profile_file.h"
#include "outlook/calendar_candidates.h"
#include "outlook/calendar_source.h"
#include "outlook/outlook_texts.h"
#include "platform/dialogs.h"
#include "platform/version_data.h"
#include "presence/result_code.h"
#include "service/popupsv.h"

// Checks run in this order: no running poll, a login, a connection, then the user's yes. Only
// after that does the tray start cycling.
void TMainForm::OutLook1Click()
{
    if (Poll.busy())
        return;
    if (!IsLoggedIn()) {
        WarnNotLoggedIn();
        return;
    }
    if (!PrepareConnection(true))
        return;
    const MsgAnswer answer = desktop_.dialogs->messageBox(this, programTitle_, OutlookTexts::Question,
                                                          MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes)
        return;

    Tray.setCycling(true);
    const std::unique_ptr<CalendarSource> outlook = MakeCalendarSource(
        settingsFile_->readString(CalendarSetting::OUTLOOK, CalendarSetting::CALENDAR, QString()));
    // Whatever ends the run, the calendar is let go and the tray shows the
    // presence again.
    struct CleanUp {
        TMainForm* form;
        CalendarSource* outlook;
        // Declared after outlook, so it is destroyed first: Release runs before the unique_ptr
        // frees the source, on every return and on exceptions.
        ~CleanUp()
        {
            outlook->Release();
            form->Tray.setCycling(false);
            form->SetPresenceMenu(form->IsPresent());
        }
    } cleanUp{this, outlook.get()};

    const CandidateList found = CollectCandidates(*outlook, QDateTime::currentDateTime());
    // A calendar that refuses sends nothing to the portal and shows an error balloon.
    if (found.refusal != CalendarRefusal::None) {
        ShowBalloon(windowTitle(), RefusalText(found.refusal), BalloonIcon::Error, BalloonTimeout::Usual);
        return;
    }
    const ArrayOfTSchedule& candidates = found.schedules;
    if (candidates.isEmpty()) {
        ShowBalloon(windowTitle(), OutlookTexts::NothingToRegister, BalloonIcon::Information, BalloonTimeout::Usual);
        return;
    }
    // A failure of this call is not caught here: the clean-up still runs, then the error
    // propagates.
    const qint64 result = OpenServiceProxy()->AppointmentReg(UserInfo.UniqID, candidates);
    // The 64-bit result is narrowed to 32 bits. A negative code gives the error icon.
    const qint32 r = ResultCode32(result, OutlookTexts::ResultOutOfRange.arg(result));
    ShowBalloon(windowTitle(), RegistrationResultText(candidates.size(), r),
                r < 0 ? BalloonIcon::Error : BalloonIcon::Information, BalloonTimeout::Usual);
}
