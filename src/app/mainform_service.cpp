// The main window's side of the service client: the client set up once, the
// URL check and the reachability probe before every group of calls, and the
// proxy the callers use.
#include <QLineEdit>

#include "app/mainform.h"
#include "platform/dialogs.h"
#include "platform/handler_state.h"
#include "service/popupsv.h"
#include "service/portal_url.h"
#include "service/service_client.h"
#include "service/service_texts.h"
#include "service/tcp_probe.h"

WinAuthStore TMainForm::winAuthStore()
{
    return {WinAuth, Cipher, *settingsFile_, *desktop_.dialogs};
}

// Creates the client only on the first call. A later call keeps the same client and sets its
// cipher and event handlers again.
void TMainForm::ConfigureServiceClient()
{
    if (!HTTPRIO1)
        HTTPRIO1 = new ServiceClient(*desktop_.handlers, this);
    HTTPRIO1->setCipher(Cipher);
    RecordEvents events;
    // Each converter report goes to one of the form's two handlers below, and each of those opens
    // an error box.
    events.unhandledNode = [this](const QString& typeName, const QString& xml) {
        HTTPRIO1ConverterUnhandledNode(typeName, xml);
    };
    events.memberDataNotReceived = [this](const QString& typeName, const QString& field) {
        HTTPRIO1ConverterMemberDataNotReceived(typeName, field);
    };
    HTTPRIO1->setEvents(std::move(events));
}

// Returns false and shows the Unreachable tray picture when the URL is invalid or the probe fails.
// The balloon appears only when showMsg is set.
bool TMainForm::PrepareConnection(bool showMsg)
{
    if (!HTTPRIO1)
        ConfigureServiceClient();

    const PortalUrlCheck check = CheckPortalUrl(Settings.portalUrl);
    bool reachable = false;
    if (check.error != PortalUrlError::None) {
        // Missing picks UrlError1, WrongScheme picks UrlError2, and any other error picks
        // UrlError3.
        const QString& text = check.error == PortalUrlError::Missing ? ServiceTexts::UrlError1
            : check.error == PortalUrlError::WrongScheme             ? ServiceTexts::UrlError2
                                                                     : ServiceTexts::UrlError3;
        desktop_.dialogs->messageBox(this, ServiceTexts::UrlErrorTitle, text, MsgIcon::Error);
        // Only the minimised flag is cleared, so a maximised window stays maximised. The window is
        // then shown and raised so the URL field can take focus.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
        Controls.URLEdit->setFocus();
    } else {
        // The rewritten URL goes into both the settings and the field, so the field shows the
        // address in use.
        if (check.rewritten) {
            Settings.portalUrl = check.url;
            if (Controls.URLEdit)
                Controls.URLEdit->setText(check.url);
        }
        HTTPRIO1->setEndpoint({check.serviceUrl, &WinAuth});
        const ProbeTarget target = ProbeTargetOf(check.url);
        // An invalid target counts as unreachable without a probe. The probe's timeout comes from
        // the client.
        reachable = target.valid()
            && ProbeTcp(*desktop_.handlers, target.host, target.port, HTTPRIO1->probeTimeoutMs());
    }

    if (!reachable) {
        Tray.setMenuPicture(TrayPicture::Unreachable);
        if (showMsg)
            ShowBalloon(windowTitle(), ServiceTexts::Unreachable, BalloonIcon::Warning, BalloonTimeout::Usual);
    }
    return reachable;
}

// Does no URL check or probe, so the proxy uses the endpoint that PrepareConnection last set, if
// any.
std::unique_ptr<POPUPSoap> TMainForm::OpenServiceProxy()
{
    if (!HTTPRIO1)
        ConfigureServiceClient();
    return HTTPRIO1->proxy();
}

void TMainForm::HTTPRIO1ConverterUnhandledNode(const QString& typeName, const QString& elementXml)
{
    desktop_.dialogs->messageBox(this, programTitle_, ServiceTexts::UnhandledNode.arg(typeName, elementXml),
                                 MsgIcon::Error);
}

void TMainForm::HTTPRIO1ConverterMemberDataNotReceived(const QString& typeName, const QString& fieldName)
{
    desktop_.dialogs->messageBox(this, programTitle_, ServiceTexts::MemberDataNotReceived.arg(typeName, fieldName),
                                 MsgIcon::Error);
}
