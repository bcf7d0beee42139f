// A day's work many times over, without the agent's heap creeping up: polls
// whose answers change every time while the notes are opened, folded and
// closed in between, calendar registrations, and the destination dialog.
// The heap in use at the end stays within a small margin of the heap once
// the run has settled; the sanitizer build runs fewer rounds and checks for
// leaks instead.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <malloc.h>

#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "fakes/sanitizers.h"
#include "notify/sticky_notes.h"
#include "presence/dest.h"

namespace {
long long HeapInUse()
{
    // Deleted windows and notes go at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<long long>(::mallinfo2().uordblks);
}

// Forgets what the doubles recorded, which grows with every call by design.
void ForgetRecords(FakeAgent& agent)
{
    agent.portal.clearCalls();
    agent.fake.tray.notifier.notices.clear();
    agent.fake.dialogs.boxes.clear();
    agent.fake.pause.pauses.clear();
    agent.fake.alarmWait.waits.clear();
    agent.fake.soundPlayer.plays.clear();
    agent.fake.beeper.played.clear();
    agent.fake.webOpener.opened.clear();
    QList<QPointer<FakeTrayHost>>& hosts = agent.fake.tray.hosts;
    hosts.removeAll(nullptr);
    for (FakeTrayHost* host : hosts)
        host->messages.clear();
    // What the event loop does between two turns of the agent's: the window
    // system's notices (moves, resizes, exposures) pile up until it runs.
    QCoreApplication::processEvents();
}

// The answer of poll n: one item never seen before, and two of a pool of
// five, sliding by one a poll, so that every poll drops two items and brings
// one back that an earlier poll dropped.
template <class Record> QList<Record> Round(int n, const std::function<Record(int id, bool fresh)>& make)
{
    return {make(100 + n, true), make(n % 5, false), make((n + 1) % 5, false)};
}

void SetRound(PortalService& portal, int n)
{
    portal.editScenario([n](PortalScenario& s) {
        const double day = 45000.5 + n / 1000.0;
        s.mailRounds = {Round<TMailHeader>(n, [&](int id, bool fresh) {
            return TMailHeader{QStringLiteral("mail-%1").arg(id), day, QStringLiteral("佐藤"),
                               fresh ? QStringLiteral("件名 %1").arg(n) : QStringLiteral("定例")};
        })};
        s.scheduleRounds = {Round<TSchedule>(n, [&](int id, bool) {
            return TSchedule{id, day, day + 0.04, 1, QStringLiteral("会議 %1").arg(id), QStringLiteral("第一会議室")};
        })};
        s.messageRounds = {Round<TMsgComment>(n, [&](int id, bool) {
            return TMsgComment{id, day, QStringLiteral("鈴木"), QStringLiteral("伝言 %1").arg(id),
                               QStringLiteral("折り返しお願いします。")};
        })};
        s.approvalRounds = {Round<TSanction>(n, [&](int id, bool fresh) {
            return TSanction{QStringLiteral("WF-%1").arg(id), day, QStringLiteral("稟議"), fresh};
        })};
    });
}

// Opens, folds or closes the notes, in turn from poll to poll.
void TouchNotes(TMainForm& form, int n)
{
    StickyNotes& notes = MainFormProbe::notes(form);
    switch (n % 4) {
    case 0: form.I1Click(); break;
    case 1:
        for (auto* note : {notes.MailForm.get(), notes.SchedForm.get(), notes.MsgForm.get(), notes.ApproForm.get()})
            if (note)
                note->AlarmCaptionClick();
        break;
    case 2:
        if (notes.MsgForm)
            notes.MsgForm->X1Click();
        if (notes.ApproForm)
            notes.ApproForm->X1Click();
        break;
    default: break;
    }
}

// An .ics text with a few appointments from the day after tomorrow on.
QByteArray FutureCalendar(int count)
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KorvelPop tests//EN\r\n";
    const QDate day = QDate::currentDate().addDays(2);
    for (int i = 0; i < count; ++i) {
        const QDateTime start(day.addDays(i), QTime(10, 15));
        ics += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i)
            + "\r\nDTSTART:" + start.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1()
            + "\r\nDTEND:" + start.addSecs(1800).toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1()
            + "\r\nSUMMARY:meeting " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}
} // namespace

class TestLongRuns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void heapStaysFlat_data();
    void heapStaysFlat();
};

namespace {
QtMessageHandler QtHandler = nullptr;
}

void TestLongRuns::initTestCase()
{
    // Every note brought to the front says this on the offscreen platform:
    // thousands of times, it would hide the run's figures.
    QtHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text != QLatin1String("This plugin does not support raise()"))
            QtHandler(type, context, text);
    });
    // Qt's pixmap cache stays on at its usual limit, as in the agent: what
    // the style keeps there counts, and pictures drawn under keys never seen
    // before at every repaint would fill it.
    QVERIFY(QPixmapCache::cacheLimit() > 0);
}

void TestLongRuns::heapStaysFlat_data()
{
    QTest::addColumn<QString>("activity");
    QTest::addColumn<int>("settle"); // rounds before the first figure
    QTest::addColumn<int>("rounds"); // in all
    // The sanitizers make each round many times slower; their run looks for
    // leaks, which a few rounds show as well as many.
    const int scale = MemoryFiguresMeaningful ? 1 : 10;
    QTest::newRow("polls") << "polls" << 100 << 3000 / scale;
    QTest::newRow("calendar registrations") << "calendar" << 10 << 100 / scale;
    QTest::newRow("destination dialog") << "destination" << 10 << 100 / scale;
}

void TestLongRuns::heapStaysFlat()
{
    QFETCH(QString, activity);
    QFETCH(int, settle);
    QFETCH(int, rounds);
    QTemporaryDir dir;
    const QString calendar = dir.filePath(QStringLiteral("calendar.ics"));
    {
        QFile file(calendar);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FutureCalendar(3));
    }
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", true) + "[OUTLOOK]\nCALENDAR=" + calendar.toUtf8() + "\n");
    TMainForm& form = *agent.form;
    QVERIFY(form.IsLoggedIn());
    MainFormProbe::controls(form).TimerEnabler->setChecked(true);
    MainFormProbe::controls(form).SchedChk->setChecked(true);
    form.FormHide();

    int dialogs = 0;
    MainFormProbe::showDestForm(form) = [&dialogs](TDestForm& dest) {
        ++dialogs;
        dest.CommentList->setEditText(QStringLiteral("会議室 %1").arg(dialogs % 7));
        dest.ComeBackList->setEditText(QStringLiteral("13:00"));
        dest.findChild<QToolButton*>(QStringLiteral("GoButton"))->click();
        return dest.result();
    };
    int checked = 0;
    const std::function<void(int)> round = [&](int n) {
        if (activity == "polls") {
            SetRound(agent.portal, n);
            form.Timer1Timer();
            TouchNotes(form, n);
            checked += int(MainFormProbe::lists(form).KeptMailList.size() == 3);
        } else if (activity == "calendar") {
            form.OutLook1Click();
            checked += int(agent.portal.soapCalls().size() == 1);
        } else {
            form.ZAI1Click(); // away, through the dialog
            form.ZAI1Click(); // back
            checked += int(agent.operations() == QStringList{"NotLives", "SetLives"});
        }
        ForgetRecords(agent);
    };

    ForgetRecords(agent);
    for (int n = 0; n < settle; ++n)
        round(n);
    const long long settled = HeapInUse();
    for (int n = settle; n < rounds; ++n)
        round(n);
    const long long after = HeapInUse();

    // Every round did its work.
    QCOMPARE(checked, rounds);
    if (activity == "destination")
        QCOMPARE(dialogs, rounds);
    QVERIFY(form.IsLoggedIn());
    QVERIFY(!MainFormProbe::pollBusy(form));

    if (!MemoryFiguresMeaningful)
        QSKIP("heap figures mean nothing under the sanitizers; their leak check runs instead");
    qInfo("%s: heap in use %.2f MiB after %d rounds, %.2f MiB after %d (%+.1f KiB)", qPrintable(activity),
          settled / 1048576.0, settle, after / 1048576.0, rounds, (after - settled) / 1024.0);
    const long long margin = std::max(1024LL * 1024, settled / 20);
    QVERIFY2(after - settled <= margin, qPrintable(QStringLiteral("grew by %1 bytes").arg(after - settled)));
}

QTEST_MAIN(TestLongRuns)
#include "tst_long_runs.moc"
