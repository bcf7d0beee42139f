// The proxy a request goes through, from the proxy environment variables.
#include <QHash>
#include <QTest>

#include "service/env_proxy.h"

class TestEnvProxy : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

void TestEnvProxy::choice_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QString>("expected");        // type host:port user, or "direct", or "unusable"

    const QString portal = QStringLiteral("http://portal.example.co.jp/korvel/ws/POPUPSV.asmx");
    const QString secure = QStringLiteral("https://portal.example.co.jp/korvel/ws/POPUPSV.asmx");
    QTest::newRow("nothing set") << portal << QStringList() << "direct";
    QTest::newRow("http_proxy") << portal << QStringList{"http_proxy=http://proxy:8080"} << "http proxy:8080 -";
    QTest::newRow("no scheme, no port") << portal << QStringList{"http_proxy=proxy.local"} << "http proxy.local:1080 -";
    QTest::newRow("upper-case HTTP_PROXY is not trusted")
        << portal << QStringList{"HTTP_PROXY=http://evil:8080"} << "direct";
    QTest::newRow("https takes HTTPS_PROXY")
        << secure << QStringList{"HTTPS_PROXY=http://sec:3128"} << "http sec:3128 -";
    QTest::newRow("https ignores http_proxy") << secure << QStringList{"http_proxy=http://proxy:8080"} << "direct";
    QTest::newRow("all_proxy as the last word")
        << secure << QStringList{"ALL_PROXY=socks5h://socks:1081"} << "socks socks:1081 -";
    QTest::newRow("credentials in the proxy address")
        << portal << QStringList{"http_proxy=http://u%40x:p%3Aw@proxy:8080"} << "http proxy:8080 u@x";
    QTest::newRow("no_proxy names the host")
        << portal << QStringList{"http_proxy=http://proxy:8080", "no_proxy=localhost,portal.example.co.jp"} << "direct";
    QTest::newRow("no_proxy names its domain")
        << portal << QStringList{"http_proxy=http://proxy:8080", "NO_PROXY=.example.co.jp"} << "direct";
    QTest::newRow("no_proxy with a port names the host")
        << portal << QStringList{"http_proxy=http://proxy:8080", "no_proxy=example.co.jp:80"} << "direct";
    QTest::newRow("no_proxy is not a substring match")
        << portal << QStringList{"http_proxy=http://proxy:8080", "no_proxy=ample.co.jp"} << "http proxy:8080 -";
    QTest::newRow("no_proxy star") << portal << QStringList{"http_proxy=http://proxy:8080", "no_proxy=*"} << "direct";
    QTest::newRow("no_proxy address") << QStringLiteral("http://127.0.0.1:18642/x")
                                      << QStringList{"http_proxy=http://proxy:8080", "no_proxy=127.0.0.1"} << "direct";
    QTest::newRow("a proxy we cannot speak is an error, not a detour")
        << portal << QStringList{"http_proxy=socks4://proxy:1080"} << "unusable";
}

void TestEnvProxy::choice()
{
    QFETCH(QString, target);
    QFETCH(QStringList, environment);
    QFETCH(QString, expected);
    QHash<QByteArray, QByteArray> variables;
    for (const QString& line : environment)
        variables.insert(line.section(u'=', 0, 0).toUtf8(), line.section(u'=', 1).toUtf8());
    const ProxyChoice choice = ProxyFromEnvironment(
        QUrl(target), [&](const char* name) { return variables.value(QByteArray(name)); });

    QString got;
    if (!choice.unusable.isEmpty())
        got = QStringLiteral("unusable");
    else if (choice.proxy.type() == QNetworkProxy::NoProxy)
        got = QStringLiteral("direct");
    else
        got = QStringLiteral("%1 %2:%3 %4")
                  .arg(choice.proxy.type() == QNetworkProxy::HttpProxy ? "http" : "socks", choice.proxy.hostName())
                  .arg(choice.proxy.port())
                  .arg(choice.proxy.user().isEmpty() ? QStringLiteral("-") : choice.proxy.user());
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestEnvProxy)
#include "tst_env_proxy.moc"
