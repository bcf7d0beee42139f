// What a poll does with every kind of bad answer a portal or the network can
// give: the message the user is shown, and nothing else disturbed. The agent
// goes on, the poll ends (not busy, its timer armed again), the kept lists
// and the open notes stay as they were, the settings file is not written,
// and reading the answer costs at most a few times its size.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "core/korvel_error.h"
#include "fakes/fake_agent.h"
#include "fakes/countdown.h"
#include "fakes/main_form_probe.h"
#include "fakes/sanitizers.h"
#include "heap_peak.h"
#include "notify/sticky_notes.h"
#include "service/service_client.h"

namespace {
const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

QByteArray MailListAnswer(const QString& resultXml)
{
    return PortalSoap::response(ServiceNamespace, QStringLiteral("MailList"), resultXml);
}

QByteArray Http(int status, const QByteArray& reason, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
        + body;
}

// The agent logged in, one item in each kept list and every note open.
struct FaultFixture {
    // The default scenario is given one round for each of the four lists, so that the poll below
    // leaves exactly one item kept in each. After that, `TimerEnabler`, `SchedChk`, `FormHide`,
    // `Timer1Timer` and `I1Click` run in that order.
    FaultFixture()
    {
        PortalScenario scenario = FakePortal::DefaultScenario();
        scenario.mailRounds = {{{QStringLiteral("m1"), 45000.5, QStringLiteral("sato"), QStringLiteral("件名")}}};
        scenario.scheduleRounds = {{{1, 45000.5, 45000.6, 1, QStringLiteral("会議"), QString()}}};
        scenario.messageRounds = {{{7, 45000.5, QStringLiteral("佐藤"), QStringLiteral("掲示"), QString()}}};
        scenario.approvalRounds = {{{QStringLiteral("a1"), 45000.5, QStringLiteral("稟議"), false}}};
        agent = std::make_unique<FakeAgent>(scenario);
        agent->start(agent->settingsFor("yamada", "korvel", true));
        TMainForm& f = form();
        MainFormProbe::controls(f).TimerEnabler->setChecked(true);
        MainFormProbe::controls(f).SchedChk->setChecked(true);
        f.FormHide();
        f.Timer1Timer();
        f.I1Click();
        // Calls, tray notices and dialog boxes from the setup poll are cleared here, so
        // `badAnswer` sees only what the poll under test produces.
        agent->portal.clearCalls();
        agent->fake.tray.notifier.notices.clear();
        agent->fake.dialogs.boxes.clear();
    }
    TMainForm& form() { return *agent->form; }
    // Flattens the IDs in a fixed order: mail, schedule, message, approval, with numeric IDs as
    // decimal text. Comparing two snapshots therefore catches any item added, dropped or reordered
    // in any list.
    QStringList kept()
    {
        const KeptLists& l = MainFormProbe::lists(form());
        QStringList ids;
        for (const auto& m : l.KeptMailList)
            ids << m.ID;
        for (const auto& s : l.KeptSchedList)
            ids << QString::number(s.ID);
        for (const auto& m : l.KeptMsgList)
            ids << QString::number(m.ID);
        for (const auto& a : l.KeptApproList)
            ids << a.ID;
        return ids;
    }
    bool notesOpen()
    {
        const StickyNotes& n = MainFormProbe::notes(form());
        // True only when all four note pointers are non-null; a single closed note makes it false.
        return n.MailForm && n.SchedForm && n.MsgForm && n.ApproForm;
    }
    std::unique_ptr<FakeAgent> agent;
};
} // namespace

class TestFaultTable : public QObject {
    Q_OBJECT
private slots:
    void badAnswer_data();
    void badAnswer();
};

void TestFaultTable::badAnswer_data()
{
    QTest::addColumn<QString>("fault");
    // The whole message the user is shown, as a pattern ("%URL" stands for
    // the service URL); the transport's own words are the system's.
    QTest::addColumn<QString>("message");

    // `%1` takes the transport's own wording as a regex alternation. The SOAPAction suffix is the
    // escaped `ServiceNamespace` plus `/MailList`. `%URL` is left in the pattern and is filled in
    // later by `badAnswer`.
    const QString transport = QStringLiteral("^(%1) - URL:%URL - SOAPAction:")
        + QRegularExpression::escape(ServiceNamespace + QStringLiteral("/MailList")) + '$';
    // Escapes the text and anchors it at both ends, so the shown message must equal the text
    // exactly, not merely contain it.
    const auto exactly = [](const QString& text) { return '^' + QRegularExpression::escape(text) + '$'; };
    QTest::newRow("refused connection") << "refused" << exactly("サーバに接続できません");
    QTest::newRow("reset in the body") << "reset"
                                       << transport.arg(
                                              "Connection closed before the end of the answer|The remote host "
                                              "closed the connection|Connection reset by peer");
    QTest::newRow("silent past the time-out")
        << "silent" << transport.arg("Operation timed out after [0-9]+ milliseconds");
    QTest::newRow("401 for ever") << "401"
                                  << "^Unauthorized \\(401\\) - '%URL'$";
    QTest::newRow("500 with HTML") << "500html"
                                   << "^Internal Server Error \\(500\\) - '%URL'$";
    QTest::newRow("truncated XML") << "truncated" << exactly("SOAP 応答が不正");
    QTest::newRow("invalid UTF-8") << "utf8" << exactly("SOAP 応答が不正");
    QTest::newRow("wrong envelope namespace")
        << "namespace"
        << exactly("DocumentElement http://schemas.xmlsoap.org/soap/envelope/:Envelope がくるべきところに "
                   "http://www.w3.org/2003/05/soap-envelope:Envelope を見つけました");
    QTest::newRow("DOCTYPE with entity expansion") << "doctype" << exactly("SOAP 応答が不正");
    QTest::newRow("100 MB answer") << "huge"
                                   << transport.arg(
                                          QStringLiteral("Response larger than %1 bytes").arg(MaxResponseBytes));
    QTest::newRow("31 MB of tiny elements") << "tiny" << exactly("SOAP 応答が不正");
    // The 20,000,000-character fault string must be shown cut down to between 100 and 4000 x's,
    // optionally ending in an ellipsis.
    QTest::newRow("20 MB fault string") << "bigfault"
                                        << "^x{100,4000}(\\.\\.\\.|…)?$";
    QTest::newRow("Fault without faultstring") << "faultcode" << exactly("soap:Server");
    // `^$` requires that nothing is shown at all, because this row's answer is read as a good one.
    QTest::newRow("Body with two children") << "twochildren"
                                            << "^$";
    QTest::newRow("rich text in a record") << "richtext"
                                           << "^$";
    QTest::newRow("249,000 empty records")
        << "emptyrecords" << exactly("XMLデータ:TMailHeader<ID>の受け取りに失敗しました");
}

void TestFaultTable::badAnswer()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    FaultFixture p;
    TMainForm& f = p.form();
    FakePortal& portal = p.agent->portal;
    std::unique_ptr<RawReplyServer> raw;
    QByteArray answer;
    // Keeps the body in `answer`, so that the heap peak is later measured against the bytes
    // actually served.
    auto rawAnswer = [&](int status, const QByteArray& reason, const QByteArray& body) {
        answer = body;
        portal.setRawAnswer(QString(), status, reason, body);
    };

    if (fault == "refused") {
        // Points the service URL at loopback port 1, where this row expects the connection to be
        // refused.
        MainFormProbe::controls(f).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    } else if (fault == "reset") {
        // A raw server is used instead of the fake portal. The reply's Content-Length counts the
        // whole body, but only all but its last 3000 bytes are ever sent, so the connection ends
        // inside the body.
        answer = MailListAnswer(QStringLiteral("<MailListResult>") + QString(4000, u' '));
        QByteArray reply = Http(200, "OK", answer + QByteArray(4000, ' ') + "</MailListResult>");
        raw = std::make_unique<RawReplyServer>(reply.left(reply.size() - 3000));
        MainFormProbe::controls(f).URLEdit->setText(QStringLiteral("http://127.0.0.1:%1/korvel").arg(raw->port()));
    } else if (fault == "silent") {
        PortalHttpResponse hang;
        hang.mode = PortalHttpResponse::Mode::Hang;
        portal.setAnswer(QString(), hang);
        // Short, so the test does not wait long: the one real wait of the table.
        MainFormProbe::serviceClient(f)->HTTPWebNode().setRequestTimeoutMs(300);
    } else if (fault == "401") {
        rawAnswer(401, "Unauthorized", "<html><body>401</body></html>");
    } else if (fault == "500html") {
        rawAnswer(500, "Internal Server Error",
                  "<html><head><title>Error</title></head><body><h1>500</h1></body></html>");
    } else if (fault == "truncated") {
        // Only the first half of the bytes of a valid answer is served, which cuts the XML
        // mid-document.
        const QByteArray whole = MailListAnswer(QStringLiteral("<MailListResult><TMailHeader><ID>x</ID></TMailHeader>"
                                                               "</MailListResult>"));
        rawAnswer(200, "OK", whole.left(whole.size() / 2));
    } else if (fault == "utf8") {
        QByteArray body = MailListAnswer(QStringLiteral("<MailListResult><TMailHeader><ID>x</ID><Subject>@@</Subject>"
                                                        "</TMailHeader></MailListResult>"));
        // `0xC3` followed by `0x28` is a broken two-byte UTF-8 sequence, and `0xFF` and `0xFE`
        // never occur in UTF-8. This makes the Subject bytes undecodable.
        body.replace("@@", "\xC3\x28\xFF\xFE");
        rawAnswer(200, "OK", body);
    } else if (fault == "namespace") {
        rawAnswer(200, "OK",
                  "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                  "<soap:Body/></soap:Envelope>");
    } else if (fault == "doctype") {
        // Entity `a` is 10 characters, and each entity from `b` to `j` names the one before it
        // four times. Fully expanded, `&j;` is 10 × 4^9 = 2,621,440 characters, all from a body of
        // a few hundred bytes.
        QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY a \"aaaaaaaaaa\">";
        for (char c = 'b'; c <= 'j'; ++c)
            dtd += "<!ENTITY " + QByteArray(1, c) + " \"" + QByteArray("&") + char(c - 1) + ";" + QByteArray("&")
                + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";\">";
        dtd += "]>";
        QByteArray body = MailListAnswer(QStringLiteral("<MailListResult><TMailHeader><ID>&j;</ID></TMailHeader>"
                                                        "</MailListResult>"));
        // The DTD is spliced in where the XML declaration was. If the answer does not begin with
        // this exact declaration, `replace` changes nothing and the row carries no DTD.
        body.replace("<?xml version=\"1.0\" encoding=\"utf-8\"?>", dtd);
        rawAnswer(200, "OK", body);
    } else if (fault == "huge") {
        PortalHttpResponse stream;
        stream.mode = PortalHttpResponse::Mode::Stream;
        // The fake portal streams 100,000,000 bytes, and no body is kept in the test.
        stream.streamBytes = 100'000'000;
        portal.setAnswer(QString(), stream);
        // `answer` is sized to the streamed length only so that the heap ratio and the limit below
        // have the right denominator.
        answer = QByteArray(1, 'x'); // the agent keeps no more than its limit
        answer.resize(100'000'000, 'x');
    } else if (fault == "tiny") {
        QByteArray result = "<MailListResult>";
        // 31,000,000 / 4 = 7,750,000 copies of `<a/>`, each four bytes long.
        result += QByteArray("<a/>").repeated(31'000'000 / 4);
        result += "</MailListResult>";
        rawAnswer(200, "OK", MailListAnswer(QString::fromLatin1(result)));
    } else if (fault == "bigfault") {
        rawAnswer(500, "Internal Server Error",
                  PortalSoap::fault(QStringLiteral("soap:Server"), QString(20'000'000, u'x')));
    } else if (fault == "faultcode") {
        rawAnswer(500, "Internal Server Error",
                  PortalSoap::envelope(QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode></soap:Fault>")));
    } else if (fault == "twochildren") {
        rawAnswer(200, "OK",
                  PortalSoap::envelope(
                      QStringLiteral("<MailListResponse xmlns=\"%1\"><MailListResult/></MailListResponse><Other/>")
                          .arg(ServiceNamespace)));
    } else if (fault == "richtext") {
        portal.setResultXml(QStringLiteral("MailList"),
                            QStringLiteral("<MailListResult><TMailHeader><ID>m1</ID><RecvTime>45000.5</RecvTime>"
                                           "<From>&lt;b&gt;sato&lt;/b&gt;</From><Subject>&lt;img src=\"x\"&gt;"
                                           "<![CDATA[<a href=\"http://example.com/\">件名</a>]]></Subject>"
                                           "</TMailHeader></MailListResult>"));
    } else if (fault == "emptyrecords") {
        rawAnswer(200, "OK",
                  MailListAnswer(QStringLiteral("<MailListResult>") + QStringLiteral("<TMailHeader/>").repeated(249'000)
                                 + QStringLiteral("</MailListResult>")));
    }
    // The URL is filled in only after the row setup because the refused and reset rows change the
    // URL field. It is escaped so that its dots and slashes match literally.
    message.replace(QStringLiteral("%URL"),
                    QRegularExpression::escape(MainFormProbe::controls(f).URLEdit->text() + "/ws/POPUPSV.asmx"));

    // The lists, the settings bytes, the settings file's modification time and the timer countdown
    // are all captured immediately before the poll under test.
    const QStringList keptBefore = p.kept();
    const QByteArray settingsBefore = p.agent->settingsFile();
    const QDateTime settingsTime = QFileInfo(p.agent->fake.settingsPath()).lastModified();
    const CountdownWatch countdown(*MainFormProbe::timer1(f));

    QString shown;
    long long peak = 0;
    {
        // The heap is measured only across this one poll. The scope ends before the message is
        // matched.
        HeapPeak heap;
        // A failure may surface as a thrown `KorvelError`, as a dialog box, or as a tray notice.
        // The first non-empty of these, in that order, is taken as what the user was shown.
        try {
            f.Timer1Timer();
        } catch (const KorvelError& error) {
            shown = error.message();
        }
        peak = heap.peakBytes();
    }
    if (shown.isEmpty() && !p.agent->fake.dialogs.boxes.isEmpty())
        shown = p.agent->fake.dialogs.boxes.front().text;
    if (shown.isEmpty() && !p.agent->fake.tray.notifier.notices.isEmpty())
        shown = p.agent->fake.tray.notifier.notices.front().text;
    // Rows that never set `answer` (refused, silent, richtext) skip the log, so the division never
    // has a zero denominator.
    if (HeapPeak::available() && !answer.isEmpty())
        qInfo("%s: answer %.1f MiB, heap peak %.1f MiB (%.2fx)", QTest::currentDataTag(), answer.size() / 1048576.0,
              peak / 1048576.0, double(peak) / double(answer.size()));

    // On failure, only the first 300 characters are printed, which keeps the 20 MB fault row
    // readable.
    QVERIFY2(QRegularExpression(message).match(shown).hasMatch(), qPrintable(shown.left(300)));
    // The poll is over and the next one is due.
    QVERIFY(!MainFormProbe::pollBusy(f));
    QVERIFY(MainFormProbe::timer1(f)->isActive());
    if (fault != "refused") {
        QVERIFY(countdown.restarted());
    }
    QVERIFY(!MainFormProbe::closeRequested(f));
    QVERIFY(f.IsLoggedIn());
    // Nothing kept changed, unless the answer was a good one.
    if (fault == "richtext") {
        const TMailHeader& mail = MainFormProbe::lists(f).KeptMailList.front();
        QCOMPARE(mail.From, QStringLiteral("<b>sato</b>"));
        QCOMPARE(mail.Subject, QStringLiteral("<img src=\"x\"><a href=\"http://example.com/\">件名</a>"));
    } else if (fault != "twochildren" && fault != "emptyrecords") {
        QCOMPARE(p.kept(), keptBefore);
    }
    const bool goodAnswer = fault == "richtext" || fault == "twochildren" || fault == "emptyrecords";
    if (!goodAnswer)
        QVERIFY(p.notesOpen());
    // Both the file's bytes and its modification time are compared, so even a rewrite with
    // identical content fails the test.
    QCOMPARE(p.agent->settingsFile(), settingsBefore);
    QCOMPARE(QFileInfo(p.agent->fake.settingsPath()).lastModified(), settingsTime);
    // Reading costs a few times the answer, never many.
    // (An answer that is read keeps its records: those cost what they cost.)
    if (HeapPeak::available() && answer.size() > 1'000'000 && !goodAnswer) {
        // Only rows with an answer over 1,000,000 bytes are checked. For example, the
        // 100,000,000-byte stream allows a peak of 4 × 100,000,000 + 4 × 1,048,576 = 404,194,304
        // bytes, and the 20 MB fault allows roughly 84 MB.
        QVERIFY2(peak <= 4 * answer.size() + 4 * 1048576, qPrintable(QString::number(double(peak) / answer.size())));
    }

    // And the agent still polls: the portal's good answer is taken.
    portal.clearAnswers();
    // Closing the raw server, restoring the portal URL, and restoring the default timeout (which
    // the silent row lowered to 300 ms) undo everything the rows changed. The final poll therefore
    // meets the fake portal's normal answers.
    raw.reset();
    MainFormProbe::controls(f).URLEdit->setText(portal.portalUrl());
    MainFormProbe::serviceClient(f)->HTTPWebNode().setRequestTimeoutMs(HttpRequestTimeoutMs);
    portal.clearCalls();
    f.Timer1Timer();
    // Reaching `ApprovalRequest` shows that this poll went past `MailList` to the end of its
    // requests.
    QVERIFY(p.agent->operations().contains(QStringLiteral("ApprovalRequest")));
}

QTEST_MAIN(TestFaultTable)
#include "tst_fault_table.moc"
