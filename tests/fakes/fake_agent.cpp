/*
 * Drives the whole agent on doubles: the constructor keeps local requests off any proxy,
 * settingsFor builds a settings file whose password is encrypted under the fake computer's key
 * phrase and code page, start writes that file and then creates the main window, and the readers
 * report the portal's SOAP calls and the file as it now stands.
 */
#include "fakes/fake_agent.h"

#include <QFile>

#include "core/password_codec.h"

FakeAgent::FakeAgent(PortalScenario scenario) :
    portal(std::move(scenario))
{
    // The portal is on this machine; a proxy from the environment must not be asked.
    qputenv("no_proxy", "127.0.0.1,localhost");
}

QByteArray FakeAgent::settingsFor(const QString& user, const QString& password, bool autoLogin) const
{
    // The same key phrase and code page reach the agent through FakeDesktop::desktop.
    const QString stored = EncryptSetting(password, KeyPhrase(fake.system.computer), *fake.codePage);
    return "[SETTING]\nURL=" + portal.portalUrl().toUtf8() + "\nUSR=" + user.toUtf8() + "\nPWD=" + stored.toUtf8()
        + "\nAUTOLOGIN=" + (autoLogin ? "1" : "0") + "\n";
}

void FakeAgent::start(const QByteArray& settingsFile)
{
    // An empty argument writes nothing, leaving any file already at the path.
    if (!settingsFile.isEmpty()) {
        QFile f(fake.settingsPath());
        if (f.open(QIODevice::WriteOnly))
            f.write(settingsFile);
    }
    form = std::make_unique<TMainForm>(fake.desktop());
}

QStringList FakeAgent::operations() const
{
    QStringList names;
    for (const PortalCall& call : portal.soapCalls())
        names.append(call.operation);
    return names;
}

QByteArray FakeAgent::settingsFile() const
{
    QFile f(fake.settingsPath());
    // A missing file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
