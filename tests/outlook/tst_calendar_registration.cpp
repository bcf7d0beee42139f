// Registering calendar appointments as portal schedules: the calendar file,
// the candidate rules, and the tray command against the fake portal.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QApplication>

#include "app/app_texts.h"
#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "outlook/calendar_bounds.h"
#include "outlook/calendar_candidates.h"
#include "outlook/calendar_source.h"
#include "outlook/outlook_texts.h"
#include "tray/image_list.h"

namespace {
const QString Fixtures = QStringLiteral(KORVEL_CALENDAR_FIXTURES);

QDateTime At(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2030, 1, day), QTime(hour, minute, second));
}

QDateTime On(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// What stands at the calendar's place; each of these but Text is no calendar.
enum class Placed { Nothing, Text, Folder, Fifo, Device, DanglingLink, OverSizeBound };

// Puts it at path; false when the system would not.
bool Place(Placed what, const QString& path, const QByteArray& text = {})
{
    const QByteArray name = QFile::encodeName(path);
    switch (what) {
    case Placed::Nothing: return true;
    case Placed::Text: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }
    case Placed::Folder: return QDir().mkdir(path);
    case Placed::Fifo: return ::mkfifo(name.constData(), 0600) == 0;
    // A device that never ends: read whole, it would take all memory.
    case Placed::Device: return QFile::link(QStringLiteral("/dev/zero"), path);
    case Placed::DanglingLink: return QFile::link(path + QStringLiteral(".gone"), path);
    case Placed::OverSizeBound: {
        // Sparse: a calendar start and then nothing, one byte over the bound.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n") > 0
            && f.resize(CalendarBounds::MaxFileBytes + 1);
    }
    }
    return false;
}

struct Sent {
    QString subject;
    QDateTime start;
    QDateTime end;
    qint64 status;
};

QDateTime FromDayCount(TDateTime days)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return base.addMSecs(qRound64(days * 86'400'000.0));
}

// An .ics text with one floating-time appointment a day, from the day after
// tomorrow on.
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
Q_DECLARE_METATYPE(Placed)

class TestCalendarRegistration : public QObject {
    Q_OBJECT
private slots:
    void candidatesFromTheCalendarFile();
    void halfHourFloorNeverRoundsUp_data();
    void halfHourFloorNeverRoundsUp();
    void unusableCalendarFiles_data();
    void unusableCalendarFiles();
    void everyCandidateIsKeptUpToTheBound();

    void registersAllCandidatesAndReportsTheResult_data();
    void registersAllCandidatesAndReportsTheResult();
    void answeringNoTouchesNothing();
    void refusedCalendarIsReportedAndNothingIsSent_data();
    void refusedCalendarIsReportedAndNothingIsSent();
    void nothingToRegister();
    void busyPollOrNoLoginStops();
    void resultOutOfRangeIsAnErrorAfterTheCleanUp();

private:
    // A logged-in agent whose calendar is the given file.
    std::unique_ptr<FakeAgent> agentWithCalendar(const QString& path, std::optional<qint64> result = {});
    static QList<PortalCall> registrations(const FakeAgent& agent);
};

void TestCalendarRegistration::candidatesFromTheCalendarFile()
{
    const auto calendar = MakeCalendarSource(Fixtures + QStringLiteral("/calendar.ics"));
    const CandidateList found = CollectCandidates(*calendar, At(10, 9, 0));
    calendar->Release();
    QCOMPARE(found.refusal, CalendarRefusal::None);
    const ArrayOfTSchedule& sent = found.schedules;

    const QList<Sent> expected{
        {QStringLiteral("quarter past"), At(10, 10, 0), At(10, 10, 30), 1},
        {QStringLiteral("five past"), At(10, 10, 0), At(10, 10, 0), 4},
        {QStringLiteral("seconds"), At(10, 9, 30), At(10, 10, 0), 2},
        {QStringLiteral("23 hours ago"), At(9, 10, 0), At(9, 11, 0), 1},
        {QStringLiteral("tentative"), At(10, 14, 0), At(10, 15, 0), 4},
        {QStringLiteral("utc"), At(10, 15, 0), At(10, 16, 0), 1}, // 06:15Z in Tokyo
        {QStringLiteral("all day"), At(11, 0, 0), At(12, 0, 0), 1},
        {QStringLiteral("elsewhere"), At(11, 9, 0), At(11, 10, 0), 0},
        // Both cancelled meetings are free, whatever Outlook's status says.
        // Times in a zone the system knows come from its zone database; the
        // custom zone's own rules give summer time, also after 2037.
        {QStringLiteral("berlin"), At(10, 18, 0), At(10, 19, 0), 1},
        {QStringLiteral("custom zone in summer"), On(2030, 7, 10, 17, 0), On(2030, 7, 10, 18, 0), 1},
        {QStringLiteral("custom zone in 2040"), On(2040, 7, 10, 17, 0), On(2040, 12, 10, 19, 0), 1},
        {QStringLiteral("windows zone name"), At(10, 20, 0), At(10, 21, 30), 1},
    };
    QCOMPARE(sent.size(), expected.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].Subject, expected[i].subject);
        QCOMPARE(FromDayCount(sent[i].StartTime), expected[i].start);
        QCOMPARE(FromDayCount(sent[i].EndTime), expected[i].end);
        QCOMPARE(sent[i].Status, expected[i].status);
        QCOMPARE(sent[i].ID, 0);
    }
    QCOMPARE(sent[0].Comment, QStringLiteral("room 3"));
    QCOMPARE(sent[8].Comment, QString()); // an alarm's text is not the appointment's
}

void TestCalendarRegistration::halfHourFloorNeverRoundsUp_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QDateTime>("floored");
    QTest::newRow("10:15") << At(10, 10, 15) << At(10, 10, 0);
    QTest::newRow("10:29:59.999") << At(10, 10, 29, 59).addMSecs(999) << At(10, 10, 0);
    QTest::newRow("10:30") << At(10, 10, 30) << At(10, 10, 30);
    QTest::newRow("23:59:59") << At(10, 23, 59, 59) << At(10, 23, 30);
}

void TestCalendarRegistration::halfHourFloorNeverRoundsUp()
{
    QFETCH(QDateTime, time);
    QFETCH(QDateTime, floored);
    QCOMPARE(HalfHourFloor(time), floored);
}

void TestCalendarRegistration::unusableCalendarFiles_data()
{
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("missing") << Placed::Nothing << QByteArray();
    QTest::newRow("empty") << Placed::Text << QByteArray();
    QTest::newRow("not iCalendar") << Placed::Text << QByteArray("<html><body>calendar</body></html>\n");
    QTest::newRow("a lone event") << Placed::Text
                                  << QByteArray("BEGIN:VEVENT\r\nDTSTART:20300110T101500\r\nEND:VEVENT\r\n");
    QTest::newRow("a folder") << Placed::Folder << QByteArray();
    QTest::newRow("a FIFO") << Placed::Fifo << QByteArray();
    QTest::newRow("a device") << Placed::Device << QByteArray();
    QTest::newRow("a link to nothing") << Placed::DanglingLink << QByteArray();
}

void TestCalendarRegistration::unusableCalendarFiles()
{
    QFETCH(Placed, placed);
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QVERIFY(Place(placed, path, contents));
    QCOMPARE(MakeCalendarSource(path)->Connect(), CalendarRefusal::CannotUse);
}

void TestCalendarRegistration::everyCandidateIsKeptUpToTheBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QVERIFY(Place(Placed::Text, path, FutureCalendar(5)));
    const auto calendar = MakeCalendarSource(path);
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(CollectCandidates(*calendar, now, 5).schedules.size(), 5);
    const CandidateList over = CollectCandidates(*calendar, now, 4);
    QCOMPARE(over.refusal, CalendarRefusal::TooManyCandidates);
    QVERIFY(over.schedules.isEmpty());
    calendar->Release();
}

std::unique_ptr<FakeAgent> TestCalendarRegistration::agentWithCalendar(const QString& path,
                                                                       std::optional<qint64> result)
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.appointmentRegResult = result;
    auto agent = std::make_unique<FakeAgent>(scenario);
    agent->start(agent->settingsFor(QStringLiteral("yamada"), QStringLiteral("korvel"), true)
                 + "[OUTLOOK]\nCALENDAR=" + path.toUtf8() + "\n");
    agent->portal.clearCalls();
    agent->fake.dialogs.boxes.clear();
    return agent;
}

QList<PortalCall> TestCalendarRegistration::registrations(const FakeAgent& agent)
{
    QList<PortalCall> found;
    for (const PortalCall& call : agent.portal.soapCalls())
        if (call.operation == u"AppointmentReg")
            found.append(call);
    return found;
}

void TestCalendarRegistration::registersAllCandidatesAndReportsTheResult_data()
{
    QTest::addColumn<qint64>("result");
    QTest::addColumn<QString>("balloon");
    QTest::addColumn<BalloonIcon>("icon");
    QTest::newRow("one added") << qint64(1)
                               << QStringLiteral("OutLookの予定表の 3件の登録対象スケジュールの内\n"
                                                 "1件のスケジュールがKorvelに追加登録されました")
                               << BalloonIcon::Information;
    QTest::newRow("refused") << qint64(-2) << QStringLiteral("Korvelへのスケジュール登録に失敗しました(-2)")
                             << BalloonIcon::Error;
}

void TestCalendarRegistration::registersAllCandidatesAndReportsTheResult()
{
    QFETCH(qint64, result);
    QFETCH(QString, balloon);
    QFETCH(BalloonIcon, icon);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(FutureCalendar(3));
    f.close();
    auto agent = agentWithCalendar(path, result);

    agent->form->OutLook1Click();

    QCOMPARE(agent->fake.dialogs.boxes.size(), 1);
    const FakeDialogs::Box question = agent->fake.dialogs.boxes.front();
    QCOMPARE(question.text, OutlookTexts::Question);
    QCOMPARE(question.text.count(u'\n'), 2);
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.title, agent->form->windowTitle());

    const QList<PortalCall> calls = registrations(*agent);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.front().parameter(u"UniqID"), QStringLiteral("1001"));
    const PortalXml* schedules = calls.front().operationElement.child(u"Schedules");
    QVERIFY(schedules);
    QCOMPARE(schedules->children.size(), 3);
    for (const PortalXml& s : schedules->children)
        QCOMPARE(s.childText(u"ID"), QStringLiteral("0"));

    QCOMPARE(agent->balloon().text, balloon);
    QCOMPARE(agent->balloon().icon, icon);
    // Clean-up: the animation stopped and the presence picture is back.
    TrayIcon* icon1 = MainFormProbe::tray(*agent->form).CoolTrayIcon1();
    QVERIFY(!icon1->cycleIcons());
    QCOMPARE(icon1->picture().list, MainFormProbe::tray(*agent->form).MenuImage());
    QCOMPARE(icon1->picture().index, 1);
}

void TestCalendarRegistration::answeringNoTouchesNothing()
{
    // A calendar that cannot be used would say so if it were touched.
    auto agent = agentWithCalendar(QStringLiteral("/nonexistent/calendar.ics"));
    const TrayIcon::Picture before = MainFormProbe::tray(*agent->form).CoolTrayIcon1()->picture();
    const TrayIcon::Balloon balloonBefore = agent->balloon();
    agent->fake.dialogs.answers = {MsgAnswer::No};

    agent->form->OutLook1Click();

    QCOMPARE(agent->fake.dialogs.boxes.size(), 1);
    QCOMPARE(agent->balloon().text, balloonBefore.text);
    QVERIFY(registrations(*agent).isEmpty());
    QVERIFY(!MainFormProbe::tray(*agent->form).CoolTrayIcon1()->cycleIcons());
    QCOMPARE(MainFormProbe::tray(*agent->form).CoolTrayIcon1()->picture().list, before.list);
    QCOMPARE(MainFormProbe::tray(*agent->form).CoolTrayIcon1()->picture().index, before.index);
}

void TestCalendarRegistration::refusedCalendarIsReportedAndNothingIsSent_data()
{
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("balloon");
    QTest::newRow("missing") << Placed::Nothing << QByteArray() << OutlookTexts::CannotUse;
    QTest::newRow("not iCalendar") << Placed::Text << QByteArray("just text\n") << OutlookTexts::CannotUse;
    QTest::newRow("a FIFO") << Placed::Fifo << QByteArray() << OutlookTexts::CannotUse;
    QTest::newRow("over the size bound") << Placed::OverSizeBound << QByteArray() << OutlookTexts::CalendarTooLarge;
    QTest::newRow("too many candidates")
        << Placed::Text << FutureCalendar(CalendarBounds::MaxCandidates + 1)
        << QStringLiteral("OutLookの予定表の登録対象スケジュールが10000件を超えるため、Korvelに登録できませんでした。");
}

void TestCalendarRegistration::refusedCalendarIsReportedAndNothingIsSent()
{
    QFETCH(Placed, placed);
    QFETCH(QByteArray, contents);
    QFETCH(QString, balloon);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QVERIFY(Place(placed, path, contents));
    auto agent = agentWithCalendar(path);
    agent->form->OutLook1Click();
    QCOMPARE(agent->balloon().text, balloon);
    QCOMPARE(agent->balloon().icon, BalloonIcon::Error);
    QVERIFY(registrations(*agent).isEmpty());
    QVERIFY(!MainFormProbe::tray(*agent->form).CoolTrayIcon1()->cycleIcons());
}

void TestCalendarRegistration::nothingToRegister()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20000101T100000\r\n"
            "DTEND:20000101T110000\r\nSUMMARY:long ago\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    auto agent = agentWithCalendar(path);
    agent->form->OutLook1Click();
    QCOMPARE(agent->balloon().text, OutlookTexts::NothingToRegister);
    QCOMPARE(agent->balloon().icon, BalloonIcon::Information);
    QVERIFY(registrations(*agent).isEmpty());
}

void TestCalendarRegistration::busyPollOrNoLoginStops()
{
    auto agent = agentWithCalendar(Fixtures + QStringLiteral("/calendar.ics"));
    MainFormProbe::setPollBusy(*agent->form, true);
    agent->form->OutLook1Click();
    QVERIFY(agent->fake.dialogs.boxes.isEmpty());
    QVERIFY(agent->portal.calls().isEmpty());

    MainFormProbe::setPollBusy(*agent->form, false);
    MainFormProbe::userInfo(*agent->form).UniqID = -1;
    agent->form->OutLook1Click();
    QVERIFY(agent->fake.dialogs.boxes.isEmpty());
    QCOMPARE(agent->balloon().text, LoginTexts::WarnNotLoggedIn);
}

void TestCalendarRegistration::resultOutOfRangeIsAnErrorAfterTheCleanUp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(FutureCalendar(1));
    f.close();
    auto agent = agentWithCalendar(path, qint64(1) << 40);
    // The tray as the user sees it while the error box is open: cleaned up
    // before the box, not after it.
    bool cyclingDuringBox = true;
    int pictureDuringBox = -1;
    agent->fake.dialogs.onBox = [&](const FakeDialogs::Box&) {
        cyclingDuringBox = MainFormProbe::tray(*agent->form).CoolTrayIcon1()->cycleIcons();
        pictureDuringBox = MainFormProbe::tray(*agent->form).CoolTrayIcon1()->picture().index;
    };
    // As the menu runs it: an error nobody caught ends in the default box.
    MainFormProbe::tray(*agent->form).OutLook1()->trigger();
    QVERIFY(!cyclingDuringBox);
    QCOMPARE(pictureDuringBox, 1);
    QCOMPARE(registrations(*agent).size(), 1);
    QCOMPARE(agent->fake.dialogs.boxes.size(), 2);
    QVERIFY(agent->fake.dialogs.boxes.back().text.contains(QStringLiteral("1099511627776")));
    QVERIFY(!MainFormProbe::tray(*agent->form).CoolTrayIcon1()->cycleIcons());
    QCOMPARE(MainFormProbe::tray(*agent->form).CoolTrayIcon1()->picture().index, 1);
}

int main(int argc, char* argv[])
{
    // The UTC appointment of the fixture is read in a zone without daylight saving.
    qputenv("TZ", "Asia/Tokyo");
    QApplication app(argc, argv);
    TestCalendarRegistration test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_calendar_registration.moc"
