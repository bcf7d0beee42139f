// The time limit of a whole poll, handed to its calls one by one.
#include <QtTest>

#include "app/poll_budget.h"
#include "core/korvel_error.h"
#include "fakes/fake_desktop.h"
#include "service/soap_transport.h"

namespace {
// The transport's post returns an empty answer. Only its timeout limits matter here, since
// PollBudget lowers them before each call.
class IdleTransport final : public SoapTransport {
public:
    HttpAnswer post(const QString&, const QString&, const QByteArray&) override { return {}; }
};
} // namespace

class TestPollBudget : public QObject {
    Q_OBJECT
private slots:
    void eachCallGetsWhatIsLeft_data();
    void eachCallGetsWhatIsLeft();
    void nothingLeftFailsLikeATimeOut();
};

void TestPollBudget::eachCallGetsWhatIsLeft_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("requestMs");
    QTest::addColumn<int>("connectMs");
    // The rows imply a 90 000 ms poll budget, and each call gets the smaller of what is left and
    // the transport's own limit. At 50 000 ms in, the request gets 40 000 while connect keeps 15
    // 000; at 80 000 ms both drop to 10 000.
    QTest::newRow("at the start: the transport's own limits") << 0 << 60'000 << 15'000;
    QTest::newRow("50 s into the poll") << 50'000 << 40'000 << 15'000;
    QTest::newRow("80 s into the poll") << 80'000 << 10'000 << 10'000;
    QTest::newRow("a millisecond left") << 89'999 << 1 << 1;
}

void TestPollBudget::eachCallGetsWhatIsLeft()
{
    QFETCH(int, elapsedMs);
    QFETCH(int, requestMs);
    QFETCH(int, connectMs);
    IdleTransport transport;
    FakeClock clock;
    {
        // The budget lives only inside this block. After the block the transport must report its
        // own limits again, which the checks below confirm.
        PollBudget budget(transport, clock, PollBudget::PollBudgetMs);
        clock.now += elapsedMs;
        budget.beforeCall(QStringLiteral("http://h/ws/POPUPSV.asmx"), QStringLiteral("ns/MailList"));
        QCOMPARE(transport.requestTimeoutMs(), requestMs);
        QCOMPARE(transport.connectTimeoutMs(), connectMs);
    }
    // Outside the poll, the transport's own limits again.
    QCOMPARE(transport.requestTimeoutMs(), HttpRequestTimeoutMs);
    QCOMPARE(transport.connectTimeoutMs(), HttpConnectTimeoutMs);
}

void TestPollBudget::nothingLeftFailsLikeATimeOut()
{
    IdleTransport transport;
    FakeClock clock;
    PollBudget budget(transport, clock, PollBudget::ExitReportBudgetMs);
    // The clock advances by exactly the whole budget, so nothing is left. The call is then refused
    // outright instead of being passed a zero timeout.
    clock.now += PollBudget::ExitReportBudgetMs;
    try {
        budget.beforeCall(QStringLiteral("http://h/ws/POPUPSV.asmx"), QStringLiteral("ns/NotLives"));
        QFAIL("a call with no time left was let through");
    } catch (const KorvelError& error) {
        // The message has the form of a transport time-out: the full budget in milliseconds (5000
        // here), then the URL and the SOAPAction.
        QCOMPARE(error.message(), QStringLiteral("Operation timed out after 5000 milliseconds - "
                                                 "URL:http://h/ws/POPUPSV.asmx - SOAPAction:ns/NotLives"));
    }
}

QTEST_GUILESS_MAIN(TestPollBudget)
#include "tst_poll_budget.moc"
