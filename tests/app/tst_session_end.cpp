// The end of the session as the agent hears of it: signals, the session
// manager's requests, and what the close sequence does then.
#include <QtTest>

#include <QMenu>
#include <QSessionManager>
#include <QSpinBox>

#include <csignal>

#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "settings/settings_window.h"
#include "tray/tray_controls.h"
#include "desktop/session_end.h"

namespace {
// Lets the watcher read what the signal handler wrote to its pipe.
void deliverNotices()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void writeReadOnlySettings(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[SETTING]\nURL=http://h/f\n");
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner);
}
} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void signalReachesTheStateAtOnce();
    void noticeBeforeTheWindowListens();
    void refusedSaveDoesNotHoldTheEnd();
    void noticeWhileOnlyTheIconIsBuilt();
    void checkpointIsNotTheEnd();
    void sessionEndSavesBeforeTheAwayReport_data();
    void sessionEndSavesBeforeTheAwayReport();
};

void TestSessionEnd::signalReachesTheStateAtOnce()
{
    // A service call or a pause holds the thread, so the event loop does not
    // run: the signal handler itself must raise the end on the agent's state.
    FakeDesktop fake;
    FakeDesktop other; // another agent's state is not touched
    SessionEndWatcher watcher(fake.handlers);
    watcher.start();
    ::raise(SIGTERM);
    QVERIFY(fake.handlers.sessionEnding());
    QVERIFY(fake.handlers.interruptWaits());
    QVERIFY(!other.handlers.sessionEnding());
    deliverNotices(); // read by this watcher, not left for the next one
}

void TestSessionEnd::noticeBeforeTheWindowListens()
{
    // As when SIGTERM comes while the start-up login waits for the portal:
    // the notice is read before the main window listens.
    FakeDesktop fake;
    SessionEndWatcher watcher(fake.handlers);
    watcher.start();
    ::raise(SIGTERM);
    deliverNotices();

    TMainForm form(fake.desktop());
    form.ListenForSessionEnd(watcher);
    deliverNotices();
    QVERIFY(form.closed());
    QVERIFY(QFile::exists(fake.settingsPath()));
}

void TestSessionEnd::noticeWhileOnlyTheIconIsBuilt()
{
    // The program's start: the icon first, the rest once it is drawn. The
    // session ends in between; the close must save what the file holds, not
    // the empty fields of a window that was not yet built.
    FakeDesktop fake;
    SessionEndWatcher watcher(fake.handlers);
    watcher.start();
    {
        QFile f(fake.settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SETTING]\nURL=http://portal.example/korvel\nUSR=yamada\n");
    }
    TMainForm form(fake.desktop(), nullptr, TMainForm::Creation::TrayIconFirst);
    FakeTrayHost* host = fake.tray.host();
    QVERIFY(host && host->visible);
    // Deaf, its menu attached but empty and greyed, nothing started, nothing read.
    QMenu* menu = MainFormProbe::tray(form).PopupMenu1();
    QVERIFY(menu && menu->actions().isEmpty() && !menu->isEnabled());
    QVERIFY(!MainFormProbe::controls(form).URLEdit);
    host->userActivates(TrayHost::Activation::Context);
    host->userActivates(TrayHost::Activation::DoubleClick);
    QCOMPARE(host->menu, menu);
    QVERIFY(fake.pause.pauses.isEmpty());
    QVERIFY(fake.dialogs.boxes.isEmpty());

    ::raise(SIGTERM);
    deliverNotices();
    QVERIFY(!form.closed());

    form.WhenTrayIconDrawn([&] {
        form.FinishCreation();
        form.ListenForSessionEnd(watcher);
    });
    deliverNotices();
    QVERIFY(form.closed());
    QSettings saved(fake.settingsPath(), QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("SETTING/URL")).toString(), QStringLiteral("http://portal.example/korvel"));
    QCOMPARE(saved.value(QStringLiteral("SETTING/USR")).toString(), QStringLiteral("yamada"));
}

void TestSessionEnd::refusedSaveDoesNotHoldTheEnd()
{
    FakeDesktop fake;
    SessionEndWatcher watcher(fake.handlers);
    watcher.start();
    writeReadOnlySettings(fake.settingsPath());
    QByteArray before;
    {
        QFile f(fake.settingsPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    {
        TMainForm form(fake.desktop());
        form.ListenForSessionEnd(watcher);
        ::raise(SIGTERM);
        deliverNotices();
        // The session goes, with no box waiting for an answer; the old file
        // stays whole.
        QVERIFY(form.closed());
        QVERIFY(fake.dialogs.boxes.isEmpty());
        QFile f(fake.settingsPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    QVERIFY(QFile::exists(fake.desktop().unsavedNotePath));

    // The next start, on the same files, says what was lost, once.
    QFile::setPermissions(fake.settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FakeDesktop next(fake.dir.path());
    {
        TMainForm again(next.desktop());
        QCOMPARE(next.dialogs.boxes.size(), 1);
        QVERIFY(
            next.dialogs.boxes.first().text.startsWith(QStringLiteral("前回の終了時に設定を保存できませんでした\n")));
        QVERIFY(next.dialogs.boxes.first().text.contains(fake.settingsPath()));
        QCOMPARE(next.dialogs.boxes.first().icon, MsgIcon::Warning);
    }
    QVERIFY(!QFile::exists(fake.desktop().unsavedNotePath));
    TMainForm third(next.desktop());
    QCOMPARE(next.dialogs.boxes.size(), 1);
}

void TestSessionEnd::checkpointIsNotTheEnd()
{
    FakeDesktop fake;
    SessionEndWatcher watcher(fake.handlers);
    watcher.start();
    TMainForm form(fake.desktop());
    form.ListenForSessionEnd(watcher);

    auto* manager = qApp->findChild<QSessionManager*>();
    QVERIFY(manager);
    emit qApp->commitDataRequest(*manager); // a checkpoint, or the question before a logout
    emit qApp->saveStateRequest(*manager);
    deliverNotices();
    QVERIFY(!form.closed());
    QVERIFY(fake.dialogs.boxes.isEmpty());

    // The logout that goes ahead: the session manager tells the program to die,
    // which Qt turns into a quit of the application.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    QVERIFY(form.closed());
    QVERIFY(QFile::exists(fake.settingsPath()));
}

void TestSessionEnd::sessionEndSavesBeforeTheAwayReport_data()
{
    QTest::addColumn<bool>("sessionEnds");
    QTest::addColumn<bool>("savedBeforeReport");
    QTest::newRow("session ends") << true << true;
    // The exit saves first too: a refused save must leave the agent as it was.
    QTest::newRow("exit command") << false << true;
}

void TestSessionEnd::sessionEndSavesBeforeTheAwayReport()
{
    QFETCH(bool, sessionEnds);
    QFETCH(bool, savedBeforeReport);
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", true));
    QVERIFY(agent.form->IsLoggedIn() && agent.form->IsPresent());
    MainFormProbe::controls(*agent.form).TimerSpin->setValue(45); // only the save writes this

    // What the settings file held when the portal received the away report.
    QByteArray fileAtReport;
    agent.portal.onServed = [&](const PortalCall& call) {
        if (call.operation == u"NotLives")
            fileAtReport = agent.settingsFile();
    };
    if (sessionEnds)
        agent.form->WMEndSession();
    else
        agent.form->END1Click();
    agent.portal.onServed = nullptr;

    QVERIFY(agent.form->closed());
    QVERIFY(agent.operations().endsWith(QStringLiteral("NotLives")));
    QCOMPARE(fileAtReport.contains("INTERVAL=45"), savedBeforeReport);
    QVERIFY(agent.settingsFile().contains("INTERVAL=45"));
}

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
