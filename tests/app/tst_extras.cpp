// The extras on the whole agent: quiet hours from the tray's submenu, the
// desktop's do-not-disturb, the switches in their own section, the unread
// count on the icon, the calendar's offer in the destination dialog and the
// prompt once the return time has passed. Wall clock and desktop are doubles.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "app/presence_agent.h"
#include "core/profile_file.h"
#include "tray/image_list.h"

namespace {
const QString News = QStringLiteral("メッセージがあります");
const QString Hint = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");
const QString Overdue = QStringLiteral("戻り予定時刻を過ぎました。在席に戻しますか？");

TMailHeader mail(const QString& id)
{
    return {id, 45000.5, QStringLiteral("sato"), QStringLiteral("subject")};
}

// News at every poll after the login's own: one more mail each time.
PortalScenario NewsEveryPoll()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.mailRounds = {{}, {mail("m1")}, {mail("m1"), mail("m2")}, {mail("m1"), mail("m2"), mail("m3")}};
    return scenario;
}

// Logged in and present with automatic checks and the alarm on.
struct Extras {
    explicit Extras(const QByteArray& sections = {}, PortalScenario scenario = NewsEveryPoll()) :
        agent(std::move(scenario))
    {
        StartLoggedIn(agent, "AUTOCHK=1\r\nSOUND=1\r\n", sections);
        MainFormProbe::controls(form()).SoundEnabler->setChecked(true);
    }
    TMainForm& form() { return *agent.form; }
    TrayControls& tray() { return MainFormProbe::tray(*agent.form); }
    TrayIcon& icon() { return *tray().CoolTrayIcon1(); }
    // The main icon's host; the notes bring icons of their own.
    FakeTrayHost& host() { return *agent.fake.tray.hosts.first(); }
    QDateTime& now() { return agent.fake.wallClock.time; }
    bool ringing() { return MainFormProbe::sound(form()).soundTimer().isActive(); }
    FakeAgent agent;
};
} // namespace

class TestExtras : public QObject {
    Q_OBJECT
private slots:
    void submenuBetweenShowAllAndSettings();
    void quietRoundHoldsThenSumsUp();
    void resumeSumsUpAtOnce();
    void quietWithoutNewsSaysNothing();
    void quietCountsItemsAndKeepsThemUnread();
    void dismissedBalloonIsSeen();
    void desktopQuietHoldsUntilItEnds();
    void switchesStoredInTheirOwnSection();
    void offByDefault();
    void unreadBadgeAndHint();
    void calendarOffer_data();
    void calendarOffer();
    void returnPromptOncePerAwayPeriod_data();
    void returnPromptOncePerAwayPeriod();
    void returnPromptNeedsItsSwitchAndAnAway();
};

void TestExtras::submenuBetweenShowAllAndSettings()
{
    Extras x;
    const QList<QAction*> top = x.tray().PopupMenu1()->actions();
    const int quiet = int(top.indexOf(x.tray().QUIET1()->menuAction()));
    QCOMPARE(top.indexOf(x.tray().I1()), 6);
    QCOMPARE(quiet, top.indexOf(x.tray().SET1()) - 1);
    QVERIFY(quiet > top.indexOf(x.tray().I1()));
    QStringList captions;
    for (QAction* item : x.tray().QUIET1()->actions())
        if (!item->isSeparator() && item->isVisible())
            captions << item->text();
    QCOMPARE(captions,
             (QStringList{QStringLiteral("30分"), QStringLiteral("1時間"), QStringLiteral("明日の朝まで"),
                          QStringLiteral("再開"), x.tray().CALOFFER1()->text(), x.tray().RETASK1()->text(),
                          x.tray().UNREAD1()->text(), QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟの通知停止に従う")}));
    for (QAction* toggle : {x.tray().CALOFFER1(), x.tray().RETASK1(), x.tray().UNREAD1(), x.tray().DESKQUIET1()})
        QVERIFY(toggle->isCheckable() && !toggle->isChecked());
    QVERIFY(!x.tray().QUIETEND()->isEnabled());
}

void TestExtras::quietRoundHoldsThenSumsUp()
{
    Extras x;
    x.tray().QUIET30()->trigger();
    QVERIFY(x.tray().QUIETEND()->isEnabled());
    QCOMPARE(x.icon().hint(), Hint + QStringLiteral("\n10:30まで通知を一時停止中"));
    QCOMPARE(x.host().toolTip, x.icon().hint());
    // Also in the submenu, greyed, for trays that show no hint.
    QVERIFY(x.tray().QUIETSTATE1()->isVisible() && !x.tray().QUIETSTATE1()->isEnabled());
    QCOMPARE(x.tray().QUIETSTATE1()->text(), QStringLiteral("10:30まで通知を一時停止中"));

    x.now() = x.now().addSecs(5 * 60);
    x.form().Timer1Timer();
    x.form().Timer1Timer();
    // Polled and kept, but nothing said, rung or animated.
    QCOMPARE(MainFormProbe::lists(x.form()).KeptMailList.size(), 2);
    QCOMPARE(BalloonTexts(x.agent), QStringList());
    QVERIFY(!x.ringing());
    QVERIFY(!x.icon().cycleIcons());
    QCOMPARE(MenuPictureOnTray(x.agent), PictureIndex(TrayPicture::Present));

    // A tick before the end changes nothing.
    x.now() = x.now().addSecs(24 * 60);
    x.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(x.agent), QStringList());

    x.now() = x.now().addSecs(60);
    x.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(x.agent), QStringList{QStringLiteral("一時停止中に 2 件の通知がありました")});
    QCOMPARE(x.agent.balloon().title, Hint);
    QVERIFY(!x.ringing());
    QCOMPARE(x.icon().iconList(), x.tray().AlarmImage());
    QCOMPARE(x.icon().hint(), Hint);
    QVERIFY(!x.tray().QUIETEND()->isEnabled());

    // Once only; and the next news are announced as usual.
    x.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(x.agent).size(), 1);
    x.form().Timer1Timer();
    QCOMPARE(BalloonTexts(x.agent).last(), News);
    QVERIFY(x.ringing());
}

void TestExtras::resumeSumsUpAtOnce()
{
    Extras x;
    x.tray().QUIETAM()->trigger();
    QCOMPARE(x.icon().hint(), Hint + QStringLiteral("\n明日 8:00まで通知を一時停止中"));
    x.form().Timer1Timer();
    QCOMPARE(BalloonTexts(x.agent), QStringList());
    x.tray().QUIETEND()->trigger();
    QCOMPARE(BalloonTexts(x.agent), QStringList{QStringLiteral("一時停止中に 1 件の通知がありました")});
}

void TestExtras::quietWithoutNewsSaysNothing()
{
    Extras x({}, FakePortal::DefaultScenario());
    x.tray().QUIET60()->trigger();
    x.form().Timer1Timer();
    x.tray().QUIETEND()->trigger();
    QCOMPARE(BalloonTexts(x.agent), QStringList());
    QCOMPARE(x.icon().hint(), Hint);
}

void TestExtras::quietCountsItemsAndKeepsThemUnread()
{
    // Two new mails in one poll during a pause.
    PortalScenario scenario = FakePortal::DefaultScenario();
    scenario.mailRounds = {{}, {mail("m1"), mail("m2")}};
    Extras x({}, scenario);
    x.tray().UNREAD1()->trigger();
    x.tray().QUIET30()->trigger();
    x.form().Timer1Timer();
    QCOMPARE(x.icon().badge(), 2);
    // A click shows nothing while news are held (the icon is not waiting
    // with news), so it acknowledges nothing either.
    x.host().userActivates(TrayHost::Activation::Click);
    x.agent.fake.tray.clock.advance(1000);
    QVERIFY(!MainFormProbe::notes(x.form()).form(NoteKind::Mail));
    QCOMPARE(x.icon().badge(), 2);
    // The summary counts the items, not the polls.
    x.tray().QUIETEND()->trigger();
    QCOMPARE(BalloonTexts(x.agent), QStringList{QStringLiteral("一時停止中に 2 件の通知がありました")});
    // The click now shows them, and only then are they read.
    x.host().userActivates(TrayHost::Activation::Click);
    x.agent.fake.tray.clock.advance(1000);
    QVERIFY(MainFormProbe::notes(x.form()).form(NoteKind::Mail));
    QCOMPARE(x.icon().badge(), 0);
}

void TestExtras::dismissedBalloonIsSeen()
{
    // Daemons such as xfce4-notifyd and dunst close a balloon on a body
    // click without invoking its action: the user has seen the news.
    Extras x;
    x.form().Timer1Timer();
    QVERIFY(x.ringing());
    x.agent.fake.tray.notifier.userDismisses();
    QVERIFY(!x.ringing());
    QVERIFY(!x.icon().balloonShowing());
    // The news still wait for the click on the icon.
    QCOMPARE(x.icon().iconList(), x.tray().AlarmImage());
}

void TestExtras::desktopQuietHoldsUntilItEnds()
{
    Extras x;
    x.tray().DESKQUIET1()->trigger(); // the user asked to follow the desktop
    x.agent.fake.desktopQuiet.silenced = true;
    x.form().Timer1Timer();
    QCOMPARE(BalloonTexts(x.agent), QStringList());
    QVERIFY(!x.ringing());
    QCOMPARE(x.icon().hint(), Hint + QStringLiteral("\nﾃﾞｽｸﾄｯﾌﾟの設定により通知を一時停止中"));
    x.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(x.agent), QStringList());
    // Our own pause ending early does not drop what the desktop holds.
    x.tray().QUIET30()->trigger();
    x.tray().QUIETEND()->trigger();
    QCOMPARE(BalloonTexts(x.agent), QStringList());
    x.agent.fake.desktopQuiet.silenced = false;
    x.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(x.agent), QStringList{QStringLiteral("一時停止中に 1 件の通知がありました")});
}

void TestExtras::switchesStoredInTheirOwnSection()
{
    Extras x;
    const QByteArray before = x.agent.settingsFile();
    x.tray().UNREAD1()->trigger();
    x.tray().RETASK1()->trigger();
    const QByteArray after = x.agent.settingsFile();
    QVERIFY(after.contains("[EXTRA]"));
    // Every line that was there is there still.
    for (const QByteArray& line : before.split('\n'))
        QVERIFY2(after.contains(line), line.constData());
    ProfileFile file(x.agent.fake.settingsPath(), *x.agent.fake.codePage);
    QCOMPARE(file.readBool("EXTRA", "UNREAD", false), true);
    QCOMPARE(file.readBool("EXTRA", "RETASK", false), true);
    QCOMPARE(file.readBool("EXTRA", "CALOFFER", true), false);

    // The settings window's save leaves the section alone.
    x.form().SaveSettings();
    QVERIFY(x.agent.settingsFile().contains("UNREAD=1"));

    // A new start reads them back.
    Extras again("[EXTRA]\r\nCALOFFER=1\r\nUNREAD=0\r\n");
    QVERIFY(again.tray().CALOFFER1()->isChecked());
    QVERIFY(!again.tray().UNREAD1()->isChecked() && !again.tray().RETASK1()->isChecked());
}

void TestExtras::offByDefault()
{
    Extras x;
    const QByteArray settings = x.agent.settingsFile();
    // The desktop's do-not-disturb is followed only when asked for: news
    // are announced as always, sound and animation included.
    x.agent.fake.desktopQuiet.silenced = true;
    x.form().Timer1Timer();
    QCOMPARE(BalloonTexts(x.agent), QStringList{News});
    QVERIFY(x.ringing());
    QCOMPARE(x.icon().iconList(), x.tray().AlarmImage());
    // No badge: the host shows the very picture of the list, and the hint is
    // the agent's own.
    QCOMPARE(x.icon().badge(), 0);
    QCOMPARE(x.host().icon.cacheKey(), x.icon().pictureIcon().cacheKey());
    QCOMPARE(x.icon().hint(), Hint);
    QCOMPARE(x.agent.settingsFile(), settings);
}

void TestExtras::unreadBadgeAndHint()
{
    Extras x;
    x.tray().UNREAD1()->trigger();
    x.form().Timer1Timer();
    QCOMPARE(x.icon().badge(), 1);
    QCOMPARE(x.icon().hint(), Hint + QStringLiteral("\n未読 1 件"));
    QCOMPARE(x.tray().QUIETSTATE1()->text(), QStringLiteral("未読 1 件"));
    // Each frame of the alarm animation carries the badge.
    QVERIFY(x.host().icon.cacheKey() != x.icon().pictureIcon().cacheKey());
    x.form().Timer1Timer();
    QCOMPARE(x.icon().badge(), 2);

    // The user's click acknowledges everything kept.
    x.host().userActivates(TrayHost::Activation::Click);
    x.agent.fake.tray.clock.advance(1000);
    QCOMPARE(x.icon().badge(), 0);
    QCOMPARE(x.icon().hint(), Hint);
    QCOMPARE(x.host().icon.cacheKey(), x.icon().pictureIcon().cacheKey());
    x.form().Timer1Timer();
    QCOMPARE(x.icon().badge(), 1);

    // Switched off: gone at once, although unread remain.
    x.tray().UNREAD1()->trigger();
    QCOMPARE(x.icon().badge(), 0);
}

void TestExtras::calendarOffer_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("switched on: the running meeting") << true;
    QTest::newRow("switched off: the dialog as always") << false;
}

void TestExtras::calendarOffer()
{
    QFETCH(bool, on);
    // 10:00 on the fixture's day: the training day, the weekly meeting inside
    // it, a private and a free appointment that started later, and one that
    // has just ended.
    Extras x(QByteArray("[OUTLOOK]\r\nCALENDAR=" KORVEL_CALENDAR_FIXTURES "/now.ics\r\n[EXTRA]\r\nCALOFFER=")
             + (on ? "1" : "0") + "\r\n");
    QString destination;
    QString selected;
    QString comeBack;
    MainFormProbe::showDestForm(x.form()) = [&](TDestForm& dest) {
        destination = dest.CommentList->currentText();
        selected = dest.CommentList->lineEdit()->selectedText();
        comeBack = dest.ComeBackList->currentText();
        return int(TDestForm::Go);
    };
    x.form().ZAI1Click();
    QCOMPARE(destination, on ? QStringLiteral("定例会議 第3会議室") : QString());
    QCOMPARE(selected, destination);
    QCOMPARE(comeBack, on ? QStringLiteral("10:30～") : QString());
    const PortalCall call = x.agent.portal.soapCalls().first();
    QCOMPARE(call.parameter(u"Comment"), destination);
    QCOMPARE(call.parameter(u"ComeBack"), comeBack);
}

void TestExtras::returnPromptOncePerAwayPeriod_data()
{
    QTest::addColumn<QString>("comeBack");
    QTest::addColumn<int>("minutesUntilDue"); // -1: never due
    QTest::newRow("typed time") << "10:30" << 30;
    QTest::newRow("list choice") << "11:00～" << 60;
    QTest::newRow("earlier than now: tomorrow's") << "9:00～" << 23 * 60;
    QTest::newRow("no time") << "直帰" << -1;
}

void TestExtras::returnPromptOncePerAwayPeriod()
{
    QFETCH(QString, comeBack);
    QFETCH(int, minutesUntilDue);
    Extras x("[EXTRA]\r\nRETASK=1\r\n");
    MainFormProbe::showDestForm(x.form()) = [&](TDestForm& dest) {
        dest.ComeBackList->setEditText(comeBack);
        return int(TDestForm::Go);
    };
    x.form().ZAI1Click();
    QCOMPARE(x.tray().ZAI1()->text(), AwayCaption);
    x.agent.fake.tray.notifier.notices.clear();

    x.now() = x.now().addSecs(qMax(0, minutesUntilDue - 1) * 60);
    x.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(x.agent), QStringList());
    x.now() = x.now().addSecs(24 * 3600);
    x.form().ExtraTimerTimer();
    x.form().ExtraTimerTimer();
    if (minutesUntilDue < 0) {
        QCOMPARE(BalloonTexts(x.agent), QStringList());
        return;
    }
    QCOMPARE(BalloonTexts(x.agent), QStringList{Overdue});
    // It waits for the user's return instead of expiring unseen.
    QCOMPARE(x.agent.fake.tray.notifier.notices.last().timeoutMs, 0);

    // The balloon's click runs the presence command: back to present.
    x.agent.portal.clearCalls();
    x.agent.fake.tray.notifier.userClicks();
    QCOMPARE(x.agent.operations(), QStringList{"SetLives"});
    QCOMPARE(x.tray().ZAI1()->text(), PresentCaption);
}

void TestExtras::returnPromptNeedsItsSwitchAndAnAway()
{
    Extras x;
    MainFormProbe::showDestForm(x.form()) = [](TDestForm& dest) {
        dest.ComeBackList->setEditText(QStringLiteral("10:30"));
        return int(TDestForm::Go);
    };
    x.form().ZAI1Click();
    x.agent.fake.tray.notifier.notices.clear();
    x.now() = x.now().addSecs(3600);
    x.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(x.agent), QStringList()); // switched off

    // Switched on, but the user came back before the time: nothing either.
    Extras back("[EXTRA]\r\nRETASK=1\r\n");
    MainFormProbe::showDestForm(back.form()) = [](TDestForm& dest) {
        dest.ComeBackList->setEditText(QStringLiteral("10:30"));
        return int(TDestForm::Go);
    };
    back.form().ZAI1Click();
    back.form().ZAI1Click(); // SetLives
    back.agent.fake.tray.notifier.notices.clear();
    back.now() = back.now().addSecs(3600);
    back.form().ExtraTimerTimer();
    QCOMPARE(BalloonTexts(back.agent), QStringList());
}

QTEST_MAIN(TestExtras)
#include "tst_extras.moc"
