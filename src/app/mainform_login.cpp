// Logging in, the presence display and the status balloon.
#include <QAction>
#include <QScopeGuard>
#include <QTimer>
#include <utility>

#include "app/app_texts.h"
#include "app/mainform.h"
#include "app/poll_budget.h"
#include "core/display_text.h"
#include "core/korvel_error.h"
#include "core/password_codec.h"
#include "platform/dialogs.h"
#include "platform/steady_clock.h"
#include "presence/presence_report.h"
#include "service/popupsv.h"
#include "service/service_client.h"
#include "service/soap_request.h"
#include "tray/image_list.h"
#include "tray/tray_texts.h"

using namespace LoginTexts;

// The presence item offers the opposite of the state: "report absence" while present.
static const QString& PresentCaption = TrayTexts::ZAI1CaptionPresent;
static const QString& AwayCaption = TrayTexts::ZAI1CaptionAway;

// Starts from an empty TUserInfo with UniqID -1, which is the value FormHide sets on every failed
// or skipped login.
void TMainForm::CreateUserInfo()
{
    UserInfo = TUserInfo{};
    UserInfo.UniqID = -1;
}

bool TMainForm::IsPresent() const
{
    return present_;
}

// The item offers the opposite action, so its icon shows the state it would switch to, while the
// tray shows the current one. For example, present gives the PresentCaption, the Away icon on the
// item and the Present tray picture.
void TMainForm::SetPresenceMenu(bool present)
{
    present_ = present;
    Tray.ZAI1()->setText(present ? PresentCaption : AwayCaption);
    if (Tray.MenuImage())
        Tray.ZAI1()->setIcon(Tray.menuIcon(present ? TrayPicture::Away : TrayPicture::Present));
    Tray.setMenuPicture(present ? TrayPicture::Present : TrayPicture::Away);
}

void TMainForm::ShowStatusBalloon()
{
    // Logged in, the balloon has two lines: whether Timer1 runs (automatic or manual checking),
    // then present or away.
    QString text = NotLoggedIn;
    if (IsLoggedIn()) {
        text = (Timer1->isActive() ? AutoCheckMode : ManualCheckMode) + QLatin1Char('\n')
            + (IsPresent() ? Present : Away);
    }
    HideBalloon();
    ShowBalloon(windowTitle(), text, BalloonIcon::Information, BalloonTimeout::Usual);
}

void TMainForm::WarnNotLoggedIn()
{
    ShowBalloon(windowTitle(), LoginTexts::WarnNotLoggedIn, BalloonIcon::Error, BalloonTimeout::Usual);
}

// When both URL and name are given without automatic login, nothing happens here and the window
// stays as it is.
void TMainForm::StartupLoginDecision()
{
    // As stored: a user name of blanks still counts as given here.
    if (!Settings.portalUrl.isEmpty() && !Settings.userName.isEmpty()) {
        if (Settings.autoLogin) {
            hide();
            FormHide();
        }
    } else {
        SET1Click();
    }
}

void TMainForm::FormHide()
{
    // Here the values are trimmed, so a name of blanks ends without a login and leaves UniqID at
    // -1.
    if (Settings.portalUrl.trimmed().isEmpty() || Settings.userName.trimmed().isEmpty()) {
        UserInfo.UniqID = -1;
        return;
    }
    // The password is trimmed and then hashed with the desktop's code page before anything is
    // sent.
    const QString hash = Md5Hex(Settings.password.trimmed(), *desktop_.codePage);
    if (!PrepareConnection(true)) {
        UserInfo.UniqID = -1;
        return;
    }
    // Whatever happens from here on, the user is told the resulting state.
    try {
        const auto box = [this](const QString& title, const QString& text) {
            desktop_.dialogs->messageBox(this, title, text, MsgIcon::Error);
        };
        // Reset before the call, so a login that throws leaves UniqID at -1.
        CreateUserInfo();
        try {
            UserInfo = OpenServiceProxy()->Login(Settings.userName, hash);
        } catch (const KorvelError& error) {
            UserInfo.UniqID = -1;
            box(LoginTitle, LoginFailed.arg(error.message()));
            ShowStatusBalloon();
            return;
        }
        // A negative ID is the portal's refusal. The box shows the code and the portal's Info, cut
        // for display.
        if (UserInfo.UniqID < 0) {
            box(LoginTitle, LoginRefused.arg(QString::number(UserInfo.UniqID), CutForDisplay(UserInfo.Info)));
            ShowStatusBalloon();
            return;
        }
        // Polling and the idle check are set up before presence is reported, and Timer1Timer then
        // runs one poll at once.
        TimerEnablerClick();
        IdleCheckClick();
        // PresenceReport keeps a failed call apart from a refusal code, so each gets its own
        // message.
        const PresenceReport report =
            PresenceReport::of([this] { return OpenServiceProxy()->SetLives(UserInfo.UniqID); });
        if (report.failed()) {
            box(PresenceTitle, PresenceFailed.arg(report.error()));
            ShowStatusBalloon();
            return;
        }
        if (report.accepted())
            SetPresenceMenu(true);
        else
            box(PresenceTitle, PresenceRefused.arg(report.code()));
        Timer1Timer();
    } catch (...) {
        ShowStatusBalloon();
        throw;
    }
    ShowStatusBalloon();
}

bool TMainForm::ExitReport()
{
    // Returns true when there is nothing to report, and false only if the connection or the
    // NotLives call fails.
    if (!IsLoggedIn() || !IsPresent())
        return true;
    // The close sequence runs within seconds: a silent portal may hold the
    // exit this long, probe and call together, not a whole request time-out.
    const int probeTimeoutMs = HTTPRIO1->probeTimeoutMs();
    // A longer probe time-out is cut to the exit budget, and the guard puts the old value back on
    // every return.
    HTTPRIO1->setProbeTimeoutMs(qMin(probeTimeoutMs, PollBudget::ExitReportBudgetMs));
    const auto restoreProbe = qScopeGuard([&] { HTTPRIO1->setProbeTimeoutMs(probeTimeoutMs); });
    PollBudget budget(HTTPRIO1->HTTPWebNode(), *desktop_.clock, PollBudget::ExitReportBudgetMs);
    if (!PrepareConnection(true))
        return false;
    try {
        budget.beforeCall(HTTPRIO1->endpoint().ServiceUrl,
                          SoapActionOf(HTTPRIO1->serviceNamespace(), QStringLiteral("NotLives")));
        OpenServiceProxy()->NotLives(UserInfo.UniqID, NothingSent, NothingSent);
    } catch (const KorvelError&) {
        return false;
    }
    return true;
}
