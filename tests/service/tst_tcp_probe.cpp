// The reachability probe's one deadline: the name lookup counts against it,
// and a lookup that hangs is left behind. No real name is ever resolved and
// no test waits for real time: the clock and the resolver are the test's.
#include <QtTest>

#include <QSemaphore>
#include <QTcpServer>

#include "platform/handler_state.h"
#include "service/tcp_probe.h"

class TestTcpProbe : public QObject {
    Q_OBJECT
private slots:
    void lookupCountsAgainstTheTimeOut_data();
    void lookupCountsAgainstTheTimeOut();
    void lateLookupIsLeftBehind();
};

void TestTcpProbe::lookupCountsAgainstTheTimeOut_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("lookupTakesMs"); // on the test's clock
    QTest::addColumn<bool>("lookupAnswers");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("lookupBudgetMs"); // -1: no lookup at all
    QTest::newRow("name found at once") << "portal.test" << 0 << true << true << 10'000;
    QTest::newRow("name found with time to spare") << "portal.test" << 9'000 << true << true << 10'000;
    QTest::newRow("lookup took the whole time") << "portal.test" << 10'000 << true << false << 10'000;
    QTest::newRow("lookup gave up") << "portal.test" << 10'000 << false << false << 10'000;
    QTest::newRow("address needs no lookup") << "127.0.0.1" << 0 << true << true << -1;
}

void TestTcpProbe::lookupCountsAgainstTheTimeOut()
{
    QFETCH(QString, host);
    QFETCH(int, lookupTakesMs);
    QFETCH(bool, lookupAnswers);
    QFETCH(bool, reachable);
    QFETCH(int, lookupBudgetMs);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));

    qint64 now = 1'000'000;
    int budgetSeen = -1;
    ProbeParts parts;
    parts.nowMs = [&] { return now; };
    parts.lookup = [&](const QString& name, int budgetMs) -> std::optional<QList<QHostAddress>> {
        budgetSeen = budgetMs;
        now += lookupTakesMs;
        if (name != host || !lookupAnswers)
            return std::nullopt;
        return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    };
    const HandlerState handlers;
    QCOMPARE(ProbeTcp(handlers, host, server.serverPort(), 10'000, parts), reachable);
    QCOMPARE(budgetSeen, lookupBudgetMs);
}

void TestTcpProbe::lateLookupIsLeftBehind()
{
    QSemaphore release;
    QSemaphore finished;
    const HostResolver hanging = [&](const QString&) {
        // Bounded only so that a probe that waits for it fails instead of hanging.
        release.tryAcquire(1, 5'000);
        finished.release();
        return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    };
    const HandlerState handlers;
    QCOMPARE(LookupWithin(handlers, QStringLiteral("dead-dns.test"), 0, hanging), std::nullopt);
    QCOMPARE(finished.available(), 0); // given up on while the resolver still hangs
    release.release();
    QVERIFY(finished.tryAcquire(1, 5'000)); // the helper ends on its own

    // A resolver that answers in time is waited for.
    const HostResolver quick = [](const QString& name) {
        return name == u"portal.test" ? QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.7"))}
                                      : QList<QHostAddress>{};
    };
    QCOMPARE(LookupWithin(handlers, QStringLiteral("portal.test"), 10'000, quick),
             std::optional<QList<QHostAddress>>(QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.7"))}));
}

QTEST_GUILESS_MAIN(TestTcpProbe)
#include "tst_tcp_probe.moc"
