#include "fake_portal.h"

#include <QCryptographicHash>

FakePortal::FakePortal(PortalScenario scenario) :
    PortalService(std::move(scenario)),
    server_([this](const PortalHttpRequest& request) { return handle(request); })
{
    server_.startThreaded(QHostAddress::LocalHost, 0);
}

FakePortal::~FakePortal()
{
    server_.stop();
}

QString FakePortal::portalUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.port()).arg(scenario().folder);
}

QString FakePortal::serviceUrl() const
{
    return portalUrl() + QStringLiteral("/ws/POPUPSV.asmx");
}

QString FakePortal::PasswordMd5(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

PortalScenario FakePortal::DefaultScenario()
{
    PortalScenario s;
    s.users.append(PortalUser{QStringLiteral("yamada"), PasswordMd5(QStringLiteral("korvel")), 1001,
                              QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp"),
                              QStringLiteral("内線 1234"), QStringLiteral("ようこそ")});
    return s;
}
