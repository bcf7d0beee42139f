// The main window's tray icon, menu and balloon operations, with the desktop
// and the tray replaced by doubles.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include "app/mainform.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_tray.h"
#include "fakes/main_form_probe.h"
#include "tray/balloonhelp.h"
#include "tray/image_list.h"
#include "tray/tray_icon.h"

namespace {

const QString Title = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");

// Builds one main window on its own fake desktop and tray. notificationService decides whether
// balloons go to the desktop's notification service or to the balloon window, and trayAtStart
// decides whether the tray host exists from the start. fake and tray are fully constructed before
// the body runs, so the body can configure them before the form sees them.
struct Agent {
    explicit Agent(bool notificationService = true, bool trayAtStart = true)
    {
        fake.system.notificationService = notificationService;
        tray.hostsStartAvailable = trayAtStart;
        Desktop desktop = fake.desktop();
        desktop.tray = &tray;
        form = std::make_unique<TMainForm>(desktop);
    }
    // The form goes first, while the fake desktop and tray it was given still exist.
    ~Agent() { form.reset(); }
    FakeDesktop fake;
    FakeTrayPlatform tray;
    std::unique_ptr<TMainForm> form;
};

// The main window's balloon window; nullptr while it shows none.
THelpForm* helpForm(Agent& agent)
{
    return MainFormProbe::tray(*agent.form).helpForm();
}

// Balloon windows that still exist once the event loop has deleted the ones
// that went.
int helpWindows()
{
    // Windows closed with deleteLater stay in topLevelWidgets until deferred deletes are
    // processed. Sending those events first makes the count cover only the windows still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    // Only balloon windows are counted; the main window and menus are ignored.
    for (QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<THelpForm*>(w) != nullptr;
    return count;
}

} // namespace

class TestMainTray : public QObject {
    Q_OBJECT
private slots:
    void iconAsCreated();
    void menuItems();
    void balloonRoute_data();
    void balloonRoute();
    void twoBalloonsInARow_data();
    void twoBalloonsInARow();
    void hideWithNothingShown_data();
    void hideWithNothingShown();
    void balloonWindowFollowsThePointer();
    void menuPictureOnTheIcon();
    void creationStepsTurnMouseAndCyclingOff();
    void exitItemEndsTheAgent();
    void balloonWindowGoesWithTheMainWindow();
    void eachTrayHasItsOwnBalloonWindow();
    void desktopWithoutATrayIsToldOnce_data();
    void desktopWithoutATrayIsToldOnce();
};

void TestMainTray::iconAsCreated()
{
    Agent agent;
    TrayIcon* icon = MainFormProbe::tray(*agent.form).CoolTrayIcon1();
    QVERIFY(icon);
    QCOMPARE(icon->hint(), Title);
    // The icon starts on the first picture of NormalImage with cycling off. The cycle interval is
    // already 200 ms even while cycling is off.
    QCOMPARE(icon->iconList(), MainFormProbe::tray(*agent.form).NormalImage());
    QCOMPARE(icon->picture().list, MainFormProbe::tray(*agent.form).NormalImage());
    QCOMPARE(icon->picture().index, 0);
    QVERIFY(!icon->cycleIcons());
    QCOMPARE(icon->cycleInterval(), 200);
    QVERIFY(icon->isEnabled()); // creation has finished
    QVERIFY(icon->iconVisible());
    QVERIFY(icon->wantEnterExitEvents());
    QCOMPARE(icon->popupMenu(), MainFormProbe::tray(*agent.form).PopupMenu1());

    // The host is the fake's record of what the desktop tray received. It must mirror the icon's
    // visibility, hint, menu and picture.
    FakeTrayHost* host = agent.tray.host();
    QVERIFY(host->visible);
    QCOMPARE(host->toolTip, Title);
    QCOMPARE(host->menu, MainFormProbe::tray(*agent.form).PopupMenu1());
    // Equal cacheKeys show that the host got NormalImage's first icon itself, not merely a similar
    // image.
    QCOMPARE(host->icon.cacheKey(), MainFormProbe::tray(*agent.form).NormalImage()->icon(0).cacheKey());

    // The lists hold 11 normal frames (idle plus the animation), 10 alarm frames and 15 menu
    // pictures.
    QCOMPARE(MainFormProbe::tray(*agent.form).NormalImage()->count(), 11);
    QCOMPARE(MainFormProbe::tray(*agent.form).AlarmImage()->count(), 10);
    QCOMPARE(MainFormProbe::tray(*agent.form).MenuImage()->count(), 15);
    QCOMPARE(MainFormProbe::tray(*agent.form).TrayCursorPos(), QPoint(0, 0));
}

void TestMainTray::menuItems()
{
    Agent agent;
    TMainForm& f = *agent.form;
    // One expected menu entry: the action, its object name, caption, tooltip and MenuImage index.
    struct Row {
        QAction* item;
        const char* name;
        QString caption;
        QString hint;
        int picture;
    };
    const QList<Row> rows{
        {MainFormProbe::tray(f).ZAI1(), "ZAI1", QStringLiteral("在席を通知(&B)"),
         QStringLiteral("在席・不在の通知を行います"), 1},
        {MainFormProbe::tray(f).BRD1(), "BRD1", QStringLiteral("伝言板(&D)"),
         QStringLiteral("伝言版に自分宛のメッセージが無いかチェックします"), 7},
        {MainFormProbe::tray(f).MCHK1(), "MCHK1", QStringLiteral("ﾒｰﾙﾁｪｯｸ(&M)"),
         QStringLiteral("自分宛のメールが無いかチェックします"), 0},
        {MainFormProbe::tray(f).K1(), "K1", QStringLiteral("承認依頼(&K)"),
         QStringLiteral("自分宛に決裁の依頼が無いかチェックします"), 8},
        {MainFormProbe::tray(f).SCH1(), "SCH1", QStringLiteral("ｽｹｼﾞｭｰﾙ(&S)"), QStringLiteral("ｽｹｼﾞｭｰﾙの確認を行います"),
         6},
        {MainFormProbe::tray(f).OutLook1(), "OutLook1", QStringLiteral("OutLook連携"),
         QStringLiteral("OutLookに登録されたｽｹｼﾞｭｰﾙをKorvelに自動登録します"), 10},
        {MainFormProbe::tray(f).I1(), "I1", QStringLiteral("取得済み情報(&I)"),
         QStringLiteral("自動で取得している通知情報を一括で表示します"), 9},
        {MainFormProbe::tray(f).Korvel1(), "Korvel1", QStringLiteral("Korvelを開く"),
         QStringLiteral("ＩＥでKorvelのﾎｰﾑﾍﾟｰｼﾞを開きます"), 14},
        // Below the items above, so that each of them keeps its place.
        {MainFormProbe::tray(f).QUIET1()->menuAction(), "QUIET1", QStringLiteral("通知を一時停止"),
         QStringLiteral("通知のﾊﾞﾙｰﾝとｱﾗｰﾑを一時的に止めます"), 12},
        {MainFormProbe::tray(f).SET1(), "SET1", QStringLiteral("設定(&C)"),
         QStringLiteral("ﾛｸﾞｲﾝ情報や動作設定を行います"), 2},
        {MainFormProbe::tray(f).VER1(), "VER1", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)"),
         QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報を表示します"), 4},
        {MainFormProbe::tray(f).END1(), "END1", QStringLiteral("終了(&X)"),
         QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄを終了します"), 3},
    };
    // The menu must hold exactly these actions in this order. QUIET1 is a submenu, so its entry is
    // the submenu's menuAction.
    const QList<QAction*> actions = MainFormProbe::tray(f).PopupMenu1()->actions();
    QCOMPARE(actions.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        QVERIFY2(row.item, row.name);
        QCOMPARE(actions.at(i), row.item);
        QCOMPARE(row.item->objectName(), QLatin1String(row.name));
        QCOMPARE(row.item->text(), row.caption);
        QCOMPARE(row.item->toolTip(), row.hint);
        QCOMPARE(row.item->icon().cacheKey(), MainFormProbe::tray(f).MenuImage()->icon(row.picture).cacheKey());
        // Every item is visible except Korvel1.
        QCOMPARE(row.item->isVisible(), row.item != MainFormProbe::tray(f).Korvel1());
    }
    // Tooltips are switched on for the menu, so the hints show on hover.
    QVERIFY(MainFormProbe::tray(f).PopupMenu1()->toolTipsVisible());
}

void TestMainTray::balloonRoute_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("notification service: the tray's balloon") << true;
    QTest::newRow("no notification service: the balloon window") << false;
}

void TestMainTray::balloonRoute()
{
    QFETCH(bool, tray);
    Agent agent(tray);
    // With a notification service, the balloon goes there and no window is made. Without one, the
    // balloon window is created and shows the text.
    agent.form->ShowBalloon(Title, QStringLiteral("ログインしました"), BalloonIcon::Information, BalloonTimeout::Usual);
    QCOMPARE(agent.tray.notifier.notices.size(), tray ? 1 : 0);
    QCOMPARE(helpForm(agent) != nullptr, !tray);
    if (!tray) {
        QVERIFY(helpForm(agent)->isVisible());
        QCOMPARE(helpForm(agent)->MsgLabel->text(), QStringLiteral("ログインしました"));
    }

    // Hiding destroys the balloon window rather than just hiding it. On the tray route it closes
    // the notice exactly once.
    agent.form->HideBalloon();
    QVERIFY(!helpForm(agent));
    QCOMPARE(helpWindows(), 0);
    QCOMPARE(agent.tray.notifier.closes, tray ? 1 : 0);
}

void TestMainTray::twoBalloonsInARow_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray") << true;
    QTest::newRow("window") << false;
}

void TestMainTray::twoBalloonsInARow()
{
    QFETCH(bool, tray);
    Agent agent(tray);
    agent.form->ShowBalloon(Title, QStringLiteral("first"), BalloonIcon::Information, BalloonTimeout::Usual);
    agent.form->ShowBalloon(Title, QStringLiteral("second"), BalloonIcon::Warning, BalloonTimeout::Usual);
    if (tray) {
        // The notification sender replaces the first with the second.
        QCOMPARE(agent.tray.notifier.notices.last().text, QStringLiteral("second"));
        QCOMPARE(MainFormProbe::tray(*agent.form).CoolTrayIcon1()->lastBalloon().text, QStringLiteral("second"));
    } else {
        // On the window route the second balloon reuses the single window. It shows the second
        // text with the warning picture, index 2.
        QCOMPARE(helpWindows(), 1);
        QVERIFY(helpForm(agent)->isVisible());
        QCOMPARE(helpForm(agent)->MsgLabel->text(), QStringLiteral("second"));
        QCOMPARE(helpForm(agent)->image1Index(), 2);
    }
}

void TestMainTray::hideWithNothingShown_data()
{
    // Reuses the same two rows, the tray route and the window route.
    twoBalloonsInARow_data();
}

void TestMainTray::hideWithNothingShown()
{
    QFETCH(bool, tray);
    Agent agent(tray);
    // Hiding twice with nothing shown does nothing: no close goes to the notifier and no message
    // hide to the host.
    agent.form->HideBalloon();
    agent.form->HideBalloon();
    QVERIFY(!helpForm(agent));
    QCOMPARE(agent.tray.notifier.closes, 0);
    QCOMPARE(agent.tray.host()->messageHides, 0);
    // After a hide on the window route, the next balloon makes a new window.
    agent.form->ShowBalloon(Title, QStringLiteral("again"), BalloonIcon::Information, BalloonTimeout::Usual);
    QCOMPARE(helpForm(agent) != nullptr, !tray);
}

void TestMainTray::balloonWindowFollowsThePointer()
{
    // This uses the window route. A click on the tray icon records the fake tray's pointer
    // position and activates the window once.
    Agent agent(false);
    agent.tray.cursor = QPoint(1000, 750);
    agent.tray.host()->userActivates(TrayHost::Activation::Click);
    QCOMPARE(MainFormProbe::tray(*agent.form).TrayCursorPos(), QPoint(1000, 750));
    QCOMPARE(agent.tray.activations, 1);

    agent.form->ShowBalloon(Title, QStringLiteral("x"), BalloonIcon::Information, BalloonTimeout::Usual);
    // The balloon's bottom-right corner then sits on that recorded pointer position.
    QCOMPARE(helpForm(agent)->geometry().bottomRight() + QPoint(1, 1), QPoint(1000, 750));
}

void TestMainTray::menuPictureOnTheIcon()
{
    Agent agent;
    // The smiling face, the no-entry sign and the sad face of MenuImage.
    const QList<QPair<TrayPicture, int>> pictures{
        {TrayPicture::Present, 1}, {TrayPicture::Away, 5}, {TrayPicture::Unreachable, 11}};
    // setMenuPicture switches the icon to MenuImage at the given index, and the host receives that
    // exact icon.
    for (const auto& [picture, index] : pictures) {
        MainFormProbe::tray(*agent.form).setMenuPicture(picture);
        QCOMPARE(MainFormProbe::tray(*agent.form).CoolTrayIcon1()->picture().list,
                 MainFormProbe::tray(*agent.form).MenuImage());
        QCOMPARE(MainFormProbe::tray(*agent.form).CoolTrayIcon1()->picture().index, index);
        QCOMPARE(agent.tray.host()->icon.cacheKey(),
                 MainFormProbe::tray(*agent.form).MenuImage()->icon(index).cacheKey());
    }
}

void TestMainTray::creationStepsTurnMouseAndCyclingOff()
{
    Agent agent;
    TMainForm& f = *agent.form;
    // Cycling is switched on first, so that setCycling(false) is seen to turn it off.
    MainFormProbe::tray(f).CoolTrayIcon1()->setCycleIcons(true);
    // Turning the mouse off disables both the icon and its menu, but the menu stays attached to
    // the host. Turning the mouse on again re-enables the menu.
    MainFormProbe::tray(f).setMouseEnabled(false);
    MainFormProbe::tray(f).setCycling(false);
    QVERIFY(!MainFormProbe::tray(f).CoolTrayIcon1()->isEnabled());
    QVERIFY(!MainFormProbe::tray(f).CoolTrayIcon1()->cycleIcons());
    QCOMPARE(agent.tray.host()->menu, MainFormProbe::tray(f).PopupMenu1());
    QVERIFY(!MainFormProbe::tray(f).PopupMenu1()->isEnabled());
    MainFormProbe::tray(f).setMouseEnabled(true);
    QVERIFY(MainFormProbe::tray(f).PopupMenu1()->isEnabled());
    QCOMPARE(agent.tray.host()->menu, MainFormProbe::tray(f).PopupMenu1());
}

void TestMainTray::exitItemEndsTheAgent()
{
    Agent agent;
    // Triggering the exit action closes the main window.
    MainFormProbe::tray(*agent.form).END1()->trigger();
    QVERIFY(agent.form->closed());
}

void TestMainTray::balloonWindowGoesWithTheMainWindow()
{
    Agent agent(false);
    agent.form->ShowBalloon(Title, QStringLiteral("x"), BalloonIcon::Information, BalloonTimeout::Usual);
    // QPointer clears itself when its object is destroyed. That shows whether destroying the main
    // window takes the balloon window with it.
    const QPointer<THelpForm> balloon = helpForm(agent);
    QVERIFY(balloon);
    // The pointer is already null straight after the reset, so the balloon window goes at once
    // rather than through a deferred delete.
    agent.form.reset();
    QVERIFY(!balloon);
    QCOMPARE(helpWindows(), 0);
}

void TestMainTray::eachTrayHasItsOwnBalloonWindow()
{
    // The balloon window is the tray's, not the program's: one main window
    // neither takes over nor takes down another one's balloon.
    Agent first(false);
    Agent second(false);
    first.form->ShowBalloon(Title, QStringLiteral("first"), BalloonIcon::Information, BalloonTimeout::Usual);
    second.form->ShowBalloon(Title, QStringLiteral("second"), BalloonIcon::Information, BalloonTimeout::Usual);
    QCOMPARE(helpWindows(), 2);
    // Destroying the first agent removes only its own balloon window. The second keeps its window,
    // still showing its text.
    first.form.reset();
    QCOMPARE(helpWindows(), 1);
    QVERIFY(helpForm(second)->isVisible());
    QCOMPARE(helpForm(second)->MsgLabel->text(), QStringLiteral("second"));
}

void TestMainTray::desktopWithoutATrayIsToldOnce_data()
{
    QTest::addColumn<int>("trayAppearsAfterMs"); // -1: never
    QTest::addColumn<int>("notices");
    QTest::newRow("no tray ever") << -1 << 1;
    QTest::newRow("the panel comes up late") << 30'000 << 0;
}

void TestMainTray::desktopWithoutATrayIsToldOnce()
{
    QFETCH(int, trayAppearsAfterMs);
    QFETCH(int, notices);
    // The notification service is on but no tray exists at start, so the missing-tray notice
    // arrives as a side notice.
    Agent agent(true, false);
    if (trayAppearsAfterMs >= 0) {
        agent.tray.clock.advance(trayAppearsAfterMs);
        agent.tray.host()->trayAppears();
    }
    // Advances to 1 ms before the notice deadline counted from the start, in both rows. For the
    // late tray the time already spent is subtracted, and max turns −1 into 0 for the row where no
    // tray ever comes.
    agent.tray.clock.advance(TrayIcon::TrayMissingNoticeMs - 1 - std::max(trayAppearsAfterMs, 0));
    QCOMPARE(agent.tray.notifier.sideNotices.size(), 0);
    agent.tray.clock.advance(1);
    // Ten more periods pass to show the notice never repeats: one notice if no tray ever came, and
    // none if the tray appeared in time.
    agent.tray.clock.advance(10 * TrayIcon::TrayMissingNoticeMs);
    QCOMPARE(agent.tray.notifier.sideNotices.size(), notices);
    if (notices) {
        const auto notice = agent.tray.notifier.sideNotices.first();
        QCOMPARE(notice.title, Title);
        QVERIFY(notice.text.startsWith(QStringLiteral("通知領域（ｼｽﾃﾑﾄﾚｲ）が見つかりません。")));
        QVERIFY(notice.text.contains(QStringLiteral("gnome-shell-extension-appindicator")));
        QCOMPARE(notice.icon, BalloonIcon::Warning);
        // The notice uses a warning icon and a 30-second timeout.
        QCOMPARE(notice.timeoutMs, 30'000);
        // It keeps waiting: a tray that comes later still gets the icon.
        agent.tray.host()->trayAppears();
        QVERIFY(MainFormProbe::tray(*agent.form).CoolTrayIcon1()->trayAvailable());
    }
}

QTEST_MAIN(TestMainTray)
#include "tst_main_tray.moc"
