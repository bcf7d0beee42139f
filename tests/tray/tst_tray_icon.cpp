/*
 * Tests the tray icon against a fake platform whose clock, notifier and host are driven by hand,
 * and also checks the bundled SVG picture sets and the Qt-backed host. Before each test, init
 * builds a fresh platform, a UTF-8 code page, three plain image lists of 11, 10 and 15 frames, and
 * an icon. The lists and the icon are all given a single owner object. Time moves only through
 * platform->clock.advance, so the click-timing and cycling checks read results right after each
 * advance with no real waiting. Cleanup releases the owner before the platform.
 */
#include <QtTest>

#include <QDBusConnection>

#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include "fakes/fake_tray.h"
#include "platform/code_page.h"
#include "tray/image_list.h"
#include "tray/tray_icon.h"
#include "tray/tray_pictures.h"

using namespace std::chrono_literals;

namespace {

// Each frame is a solid 16x16 pixmap whose hue steps by 25 degrees modulo 360, so the first 15
// frames all differ: i=14 gives 350 and i=15 would give 15. The list is created with the given
// parent.
ImageList* plainList(int count, QObject* parent)
{
    QList<QIcon> icons;
    for (int i = 0; i < count; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor::fromHsv((i * 25) % 360, 255, 255));
        icons.append(QIcon(pixmap));
    }
    return new ImageList(icons, parent);
}

// The spies connect when Events is built, so they count only signals emitted after that point in a
// test.
struct Events {
    explicit Events(TrayIcon& icon) :
        click(&icon, &TrayIcon::click),
        dblClick(&icon, &TrayIcon::dblClick),
        enter(&icon, &TrayIcon::mouseEnter),
        balloon(&icon, &TrayIcon::balloonHintClick),
        popup(&icon, &TrayIcon::popupOpening)
    {}
    QSignalSpy click, dblClick, enter, balloon, popup;
};

} // namespace

class TestTrayIcon : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ourPicturesLoad_data();
    void ourPicturesLoad();
    void deferredPicturesMatchAndOutliveTheList();
    void listIndexAndHint();
    void cyclingStartsAtFirstImageAndWraps();
    void pictureFromAnyList();
    void clicks_data();
    void clicks();
    void disabledIgnoresTheMouse();
    void menuOpeningReportsReachAndOpening();
    void balloonGoesToNotificationService();
    void balloonWithoutServiceUsesHost();
    void balloonFallsBackWhenServiceFails();
    void balloonClickAndHide();
    void trayAppearingLater();
    void minimisingHidesTheWindow();
    void realHostWithoutATray();
    void realHostWaitsForTheItemWatcher();

private:
    // Holds the fake clock, notifier and host that the checks read and drive; it is rebuilt in
    // every init.
    std::unique_ptr<FakeTrayPlatform> platform;
    std::unique_ptr<CodePage> codePage;
    std::unique_ptr<QObject> owner;
    // These raw pointers point at objects created with owner as parent; they are only meaningful
    // between init and cleanup.
    TrayIcon* icon = nullptr;
    ImageList* normal = nullptr;
    ImageList* alarm = nullptr;
    ImageList* menu = nullptr;
    FakeTrayHost* host() const { return platform->host(); }
};

// Every test starts on the 11-frame normal list. setWantEnterExitEvents(true) lets the clicks test
// expect one mouseEnter per activation.
void TestTrayIcon::init()
{
    platform = std::make_unique<FakeTrayPlatform>();
    codePage = MakeCodePage("UTF-8");
    owner = std::make_unique<QObject>();
    normal = plainList(11, owner.get());
    alarm = plainList(10, owner.get());
    menu = plainList(15, owner.get());
    icon = new TrayIcon(*platform, *codePage, owner.get());
    icon->setIconList(normal);
    icon->setWantEnterExitEvents(true);
}

void TestTrayIcon::cleanup()
{
    // The owner, and with it the icon and lists, is released while the fake platform still exists;
    // the platform goes last.
    owner.reset();
    platform.reset();
}

void TestTrayIcon::ourPicturesLoad_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("count");
    QTest::newRow("NormalImage") << TrayPictures::NormalFolder << TrayPictures::NormalCount;
    QTest::newRow("AlarmImage") << TrayPictures::AlarmFolder << TrayPictures::AlarmCount;
    QTest::newRow("MenuImage") << TrayPictures::MenuFolder << TrayPictures::MenuCount;
    QTest::newRow("balloon icons") << TrayPictures::BalloonIconFolder << TrayPictures::BalloonIconCount;
}

void TestTrayIcon::ourPicturesLoad()
{
    QFETCH(QString, folder);
    QFETCH(int, count);
    // fromSvgFolder hands back a raw pointer, which the unique_ptr takes over so the list is freed
    // when the row ends.
    std::unique_ptr<ImageList> list(ImageList::fromSvgFolder(folder, count));
    QCOMPARE(list->count(), count);
    QList<size_t> seen;
    for (int i = 0; i < count; ++i) {
        for (int size : {16, 32}) {
            const QImage image = list->pixmap(i, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            int drawn = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    drawn += qAlpha(image.pixel(x, y)) > 0;
            // At least size visible pixels are required, that is 16 of 256 at 16 px or 32 of 1024
            // at 32 px. One stray pixel therefore does not pass as a picture.
            QVERIFY2(drawn >= size, qPrintable(QStringLiteral("picture %1 looks empty").arg(i)));
        }
        // Frames of an animation must differ from each other.
        const QImage small = list->pixmap(i, 16).toImage();
        // Frames are compared through a hash of their 16 px bits. Two frames with identical pixels
        // fail, and so would a hash collision between different frames.
        const size_t key = qHashBits(small.constBits(), size_t(small.sizeInBytes()));
        QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("picture %1 repeats an earlier one").arg(i)));
        seen.append(key);
    }
}

// A menu's pictures are drawn when first painted; they must be the very same
// pixels as the list's own, at both sizes and on dense screens, stay usable
// after the list is gone, and a missing file stays an empty picture.
void TestTrayIcon::deferredPicturesMatchAndOutliveTheList()
{
    const int count = TrayPictures::MenuCount;
    // Two independent loads of the same folder: one supplies the deferred icons and is then
    // destroyed, the other stays as the reference for pixels.
    std::unique_ptr<ImageList> list(ImageList::fromSvgFolder(TrayPictures::MenuFolder, count));
    std::unique_ptr<ImageList> reference(ImageList::fromSvgFolder(TrayPictures::MenuFolder, count));
    QList<QIcon> deferred;
    for (int i = 0; i < count; ++i)
        deferred.append(list->deferredIcon(i));
    // The list is gone before any deferred icon is asked for pixels, so each deferred icon must be
    // able to render on its own.
    list.reset();
    for (int i = 0; i < count; ++i) {
        QVERIFY(!deferred.at(i).isNull());
        for (int size : {16, 32}) {
            QCOMPARE(deferred.at(i).pixmap(size).toImage(), reference->pixmap(i, size).toImage());
            // Asking for 16x16 logical pixels at ratio 2.0 must give a pixmap that keeps ratio 2.0
            // and matches the reference icon rendered the same way.
            const QPixmap dense = deferred.at(i).pixmap(QSize(16, 16), 2.0);
            QCOMPARE(dense.devicePixelRatio(), 2.0);
            QCOMPARE(dense.toImage(), reference->icon(i).pixmap(QSize(16, 16), 2.0).toImage());
        }
        QImage painted(16, 16, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            // The painter lives in its own scope so it has finished with the image before the
            // comparison reads it.
            QPainter painter(&painted);
            deferred.at(i).paint(&painter, painted.rect());
        }
        // The reference is converted to the premultiplied format so the comparison is about
        // pixels, not pixel format.
        QCOMPARE(painted, reference->pixmap(i, 16).toImage().convertToFormat(painted.format()));
    }
    QTemporaryDir empty;
    // The empty temporary folder has no file for index 0. Index 5 lies beyond the count of 1. Both
    // must give a null icon.
    std::unique_ptr<ImageList> missing(ImageList::fromSvgFolder(empty.path(), 1));
    QVERIFY(missing->deferredIcon(0).isNull());
    QVERIFY(missing->deferredIcon(5).isNull());
}

void TestTrayIcon::listIndexAndHint()
{
    // Half-width katakana checks that a non-ASCII hint reaches the host's tooltip unchanged.
    icon->setHint(QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));
    QCOMPARE(host()->toolTip, QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"));

    icon->setIconIndex(4);
    QCOMPARE(icon->picture().list, normal);
    QCOMPARE(icon->picture().index, 4);
    // Comparing cache keys checks that the host got the list's own QIcon, not merely one that
    // looks the same.
    QCOMPARE(host()->icon.cacheKey(), normal->icon(4).cacheKey());

    // Choosing a list shows its first image at once.
    icon->setIconList(alarm);
    QCOMPARE(icon->iconIndex(), 0);
    QCOMPARE(icon->picture().list, alarm);
    QCOMPARE(host()->icon.cacheKey(), alarm->icon(0).cacheKey());

    // Index 99 is far past the 10 frames of the alarm list.
    icon->setIconIndex(99); // out of range: nothing changes
    QCOMPARE(icon->picture().index, 0);
}

void TestTrayIcon::cyclingStartsAtFirstImageAndWraps()
{
    // Enabling cycling resets index 5 to 0. The first tick comes at 200 ms, so 199 ms still shows
    // 0. After that, 2000 ms is 10 more ticks: 1+10 = 11, which wraps to 0 on the 11-frame list.
    icon->setCycleInterval(200);
    icon->setIconIndex(5);
    icon->setCycleIcons(true);
    QCOMPARE(icon->picture().index, 0);

    platform->clock.advance(199);
    QCOMPARE(icon->picture().index, 0);
    platform->clock.advance(1);
    QCOMPARE(icon->picture().index, 1);
    platform->clock.advance(200 * 10);
    QCOMPARE(icon->picture().index, 0); // 11 frames: round again

    // A new list while cycling: its frames, from its first.
    platform->clock.advance(600);
    // After 600 ms more on the normal list, switching to alarm still shows alarm's frame 0, and
    // one interval later frame 1.
    icon->setIconList(alarm);
    QCOMPARE(icon->picture().list, alarm);
    QCOMPARE(icon->picture().index, 0);
    platform->clock.advance(200);
    QCOMPARE(icon->picture().index, 1);

    // Off: the frame reached stays.
    icon->setCycleIcons(false);
    // With cycling off, 2000 ms (ten intervals) leaves frame 1 showing.
    platform->clock.advance(2000);
    QCOMPARE(icon->picture().index, 1);
    QVERIFY(!icon->cycleIcons());

    // On again: from the first image, even where it had got to.
    icon->setCycleIcons(true);
    QCOMPARE(icon->picture().index, 0);
}

void TestTrayIcon::pictureFromAnyList()
{
    // Index 5 is taken from the menu list; iconList keeps pointing at normal, so later cycling
    // would still use normal.
    icon->setPictureFrom(*menu, 5);
    QCOMPARE(icon->picture().list, menu);
    QCOMPARE(icon->picture().index, 5);
    QCOMPARE(host()->icon.cacheKey(), menu->icon(5).cacheKey());
    // The list the icon cycles over stays what it was.
    QCOMPARE(icon->iconList(), normal);
}

// Non-negative steps are Activation values cast to int, and negative steps are pauses. The
// encoding therefore relies on every Activation value being non-negative. The rows put the click
// wait at 400 ms: one click and 399 ms yield nothing, while 400 ms yields a single click.
void TestTrayIcon::clicks_data()
{
    using A = TrayHost::Activation;
    // Steps: an activation, or a pause in milliseconds (as a negative number).
    QTest::addColumn<bool>("activationIsDouble");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");
    const int click = int(A::Click), dbl = int(A::DoubleClick);
    QTest::newRow("single click, once the double-click time is over") << false << QList<int>{click, -400} << 1 << 0;
    QTest::newRow("single click, not yet") << false << QList<int>{click, -399} << 0 << 0;
    QTest::newRow("press then double click (X11, Windows)") << false << QList<int>{click, -100, dbl, -1000} << 0 << 1;
    QTest::newRow("two activations 80 ms apart (Plasma, Xfce)") << false << QList<int>{click, -80, click, -1000} << 0 << 1;
    QTest::newRow("press, press, double (waybar): no stray click")
        << false << QList<int>{click, -80, click, -5, click, -1000} << 0 << 1;
    QTest::newRow("two slow clicks") << false << QList<int>{click, -500, click, -500} << 2 << 0;
    QTest::newRow("a double click, then a click") << false << QList<int>{click, dbl, -500, click, -400} << 1 << 1;
    QTest::newRow("triple click: one double, no click") << false << QList<int>{click, -100, dbl, -100, click, -1000} << 0 << 1;
    // With doubleOnActivation set on the fake host, a lone Click activation is counted as a double
    // click. Two such activations 1000 ms apart give two.
    QTest::newRow("one activation is a double click (GNOME)") << true << QList<int>{click, -1000} << 0 << 1;
    QTest::newRow("two double clicks apart (GNOME)") << true << QList<int>{click, -1000, click, -1000} << 0 << 2;
}

void TestTrayIcon::clicks()
{
    QFETCH(bool, activationIsDouble);
    QFETCH(QList<int>, steps);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);
    // This must be set before any activation, because the host consults it when the user activates
    // the icon.
    host()->doubleOnActivation = activationIsDouble;
    Events events(*icon);
    int activations = 0;
    for (int step : std::as_const(steps)) {
        if (step < 0) {
            platform->clock.advance(-step);
        } else {
            host()->userActivates(TrayHost::Activation(step));
            ++activations;
        }
    }
    QCOMPARE(events.click.size(), clicks);
    QCOMPARE(events.dblClick.size(), doubleClicks);
    // Every reach for the icon is reported.
    QCOMPARE(events.enter.size(), activations);
}

void TestTrayIcon::disabledIgnoresTheMouse()
{
    QMenu popup;
    icon->setPopupMenu(&popup);
    QCOMPARE(host()->menu, &popup);
    Events events(*icon);

    // This click is still waiting out the double-click time when the icon is disabled. The 1000 ms
    // advance below shows it never fires.
    host()->userActivates(TrayHost::Activation::Click); // pending when disabled
    icon->setEnabled(false);
    // The menu stays with the host (some trays read it only once), greyed.
    QCOMPARE(host()->menu, &popup);
    QVERIFY(!popup.isEnabled());
    host()->userActivates(TrayHost::Activation::Click);
    host()->userActivates(TrayHost::Activation::DoubleClick);
    host()->userClicksMessage();
    emit popup.aboutToShow();
    platform->clock.advance(1000);
    // The four counts are summed so that a single zero proves no click, double click, balloon
    // click or popup opening got through.
    QCOMPARE(events.click.size() + events.dblClick.size() + events.balloon.size() + events.popup.size(), 0);

    icon->setEnabled(true);
    QCOMPARE(host()->menu, &popup);
    QVERIFY(popup.isEnabled());
    // Right after re-enabling, a double click is reported at once, with no clock advance.
    host()->userActivates(TrayHost::Activation::DoubleClick);
    QCOMPARE(events.dblClick.size(), 1);
}

void TestTrayIcon::menuOpeningReportsReachAndOpening()
{
    QMenu popup;
    icon->setPopupMenu(&popup);
    QList<QString> order;
    connect(icon, &TrayIcon::mouseEnter, this, [&] { order << QStringLiteral("enter"); });
    connect(icon, &TrayIcon::popupOpening, this, [&] { order << QStringLiteral("opening"); });
    // A context activation must report the reach (mouseEnter) before aboutToShow leads to
    // popupOpening; the order list records exactly that.
    host()->userActivates(TrayHost::Activation::Context);
    emit popup.aboutToShow();
    QCOMPARE(order, (QList<QString>{QStringLiteral("enter"), QStringLiteral("opening")}));
}

void TestTrayIcon::balloonGoesToNotificationService()
{
    // 30 characters at 3 bytes each make 90 bytes. The notice's title comes back as 21 characters
    // (63 bytes), and the 300-character text as 255 characters.
    const QString longTitle = QString(30, QChar(0x901A)); // 90 bytes in UTF-8
    const QString longText = QString(300, QLatin1Char('x'));
    icon->showBalloonHint(longTitle, longText, BalloonIcon::Warning, 10s);
    QCOMPARE(platform->notifier.notices.size(), 1);
    const auto notice = platform->notifier.notices.last();
    QCOMPARE(notice.title, QString(21, QChar(0x901A)));
    QCOMPARE(notice.text, QString(255, QLatin1Char('x')));
    QCOMPARE(notice.icon, BalloonIcon::Warning);
    // The 10s duration arrives as 10000 ms.
    QCOMPARE(notice.timeoutMs, 10000);
    QCOMPARE(icon->lastBalloon().route, TrayIcon::BalloonRoute::Notification);
    QVERIFY(icon->balloonShowing());
    QVERIFY(host()->messages.isEmpty());

    // A value outside the kinds (only a cast makes one) has no tray icon.
    icon->showBalloonHint(QStringLiteral("t"), QStringLiteral("x"), static_cast<BalloonIcon>(5), 30s);
    // Casting 5 to BalloonIcon gives a value outside the kinds, and the notice carries None.
    QCOMPARE(platform->notifier.notices.last().icon, BalloonIcon::None);
    QCOMPARE(platform->notifier.notices.last().timeoutMs, 30000);
}

void TestTrayIcon::balloonWithoutServiceUsesHost()
{
    // With the notification service marked as not running, the balloon goes to the host with the
    // same icon and timeout. Hiding then goes to the host as well.
    platform->notifier.running = false;
    icon->showBalloonHint(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Error, 10s);
    QCOMPARE(host()->messages.size(), 1);
    QCOMPARE(host()->messages.last().icon, BalloonIcon::Error);
    QCOMPARE(host()->messages.last().timeoutMs, 10000);
    QVERIFY(platform->notifier.notices.isEmpty());
    icon->hideBalloonHint();
    QCOMPARE(host()->messageHides, 1);
}

void TestTrayIcon::balloonFallsBackWhenServiceFails()
{
    icon->showBalloonHint(QStringLiteral("t"), QStringLiteral("lost?"), BalloonIcon::Information, 10s);
    // When the service fails after the show, the same text is re-shown as a host message and the
    // route switches to HostMessage.
    platform->notifier.serviceFails();
    QCOMPARE(host()->messages.size(), 1);
    QCOMPARE(host()->messages.last().text, QStringLiteral("lost?"));
    QCOMPARE(icon->lastBalloon().route, TrayIcon::BalloonRoute::HostMessage);
    // A late failure of a balloon already hidden shows nothing.
    icon->hideBalloonHint();
    // The hide comes first, so this later failure must leave the host's message count at 1.
    platform->notifier.serviceFails();
    QCOMPARE(host()->messages.size(), 1);
}

void TestTrayIcon::balloonClickAndHide()
{
    Events events(*icon);
    // With nothing shown, hiding must reach neither the notifier's close nor the host's hide.
    icon->hideBalloonHint(); // nothing shown: nothing to do
    QCOMPARE(platform->notifier.closes, 0);
    QCOMPARE(host()->messageHides, 0);

    icon->showBalloonHint(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10s);
    // A click on the notice emits balloonHintClick and the balloon counts as no longer showing.
    platform->notifier.userClicks();
    QCOMPARE(events.balloon.size(), 1);
    QVERIFY(!icon->balloonShowing());

    icon->showBalloonHint(QStringLiteral("t"), QStringLiteral("y"), BalloonIcon::Information, 10s);
    icon->hideBalloonHint();
    QCOMPARE(platform->notifier.closes, 1);
    QVERIFY(!icon->balloonShowing());

    // The host's balloon is clickable too.
    host()->userClicksMessage();
    QCOMPARE(events.balloon.size(), 2);
}

void TestTrayIcon::trayAppearingLater()
{
    // With hosts starting unavailable, the icon built next gets a host with no tray. That host is
    // read from the platform right after construction.
    platform->hostsStartAvailable = false;
    TrayIcon late(*platform, *codePage);
    FakeTrayHost* lateHost = platform->host();
    late.setHint(QStringLiteral("hint"));
    late.setIconList(normal);
    late.setIconVisible(true);
    // Index 11 is valid in the 15-frame menu list.
    late.setPictureFrom(*menu, 11);
    QVERIFY(!late.trayAvailable());
    // Still keeps its state and works as if the tray were there.
    QCOMPARE(late.picture().index, 11);

    // The host's icon and visibility are cleared before the tray appears. The checks then show
    // that the icon re-sends its stored state, including the menu picture and hint.
    lateHost->icon = QIcon();
    lateHost->visible = false;
    lateHost->trayAppears();
    QVERIFY(late.trayAvailable());
    QVERIFY(lateHost->visible);
    QCOMPARE(lateHost->icon.cacheKey(), menu->icon(11).cacheKey());
    QCOMPARE(lateHost->toolTip, QStringLiteral("hint"));
}

void TestTrayIcon::minimisingHidesTheWindow()
{
    QWidget window;
    icon->setMinimizeToTray(&window);
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    // Processing events lets the minimise take effect before the checks. The window must end up
    // hidden and no longer flagged minimised.
    QCoreApplication::processEvents();
    QVERIFY(!window.isVisible());
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
}

void TestTrayIcon::realHostWithoutATray()
{
    // No tray on this platform: the icon waits for one and nothing else happens.
    const auto realHost = MakeQtTrayHost();
    QVERIFY(!realHost->trayAvailable());
    realHost->setIcon(normal->icon(0));
    realHost->setToolTip(QStringLiteral("hint"));
    QMenu popup;
    realHost->setContextMenu(&popup);
    realHost->setVisible(true);
    // The message duration is given here in plain milliseconds.
    realHost->showMessage(QStringLiteral("t"), QStringLiteral("x"), BalloonIcon::Information, 10000);
    realHost->hideMessage();
    QCoreApplication::processEvents();
    QVERIFY(!realHost->trayAvailable());
    // Nothing will draw the icon: whoever waits for that goes on at once.
    bool wentOn = false;
    // With no tray, whenDrawn runs the callback before returning, so wentOn is already true on the
    // next line.
    realHost->whenDrawn(&popup, [&] { wentOn = true; });
    QVERIFY(wentOn);
}

void TestTrayIcon::realHostWaitsForTheItemWatcher()
{
    // GNOME: only a D-Bus tray item can be shown, and the AppIndicator
    // extension may be switched on after the agent started.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the item watcher cannot be registered, so the test is skipped.
    if (!bus.isConnected())
        QSKIP("no session bus");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // The guard restores the old desktop value when the function returns, including on a failed
    // check, which returns early.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CURRENT_DESKTOP", desktop); });
    const auto realHost = MakeQtTrayHost();
    QMenu popup;
    realHost->setContextMenu(&popup);
    realHost->setVisible(true);
    QVERIFY(!realHost->trayAvailable());
    QSignalSpy appeared(realHost.get(), &TrayHost::trayAvailabilityChanged);
    // Registering the watcher name on the session bus is what should make the host report a tray.
    // The guard below unregisters it afterwards.
    QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    const auto unregister = qScopeGuard([&] { bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher")); });
    // QTRY_COMPARE keeps processing events until the signal arrives or its timeout ends.
    QTRY_COMPARE(appeared.size(), 1);
    QCOMPARE(appeared.first().first().toBool(), true);
    QVERIFY(realHost->trayAvailable());
}

// QTEST_MAIN is used instead of the GUI-less variant because these tests build QMenu and QWidget
// objects.
QTEST_MAIN(TestTrayIcon)
#include "tst_tray_icon.moc"
