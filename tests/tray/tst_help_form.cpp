/*
 * Drives the balloon window on a fake tray platform. Showing a balloon sizes the window from its
 * labels and places it by the task bar and the last pointer position over the tray icon. It also
 * shapes the window with a mask, beeps and activates it through the platform, and starts a timer
 * that hides it. init builds a fresh platform and window for each test, and cleanup destroys the
 * window before the platform it was built on. The fake clock drives the timer, so timeouts are
 * checked to the millisecond without waiting.
 */
#include <QtTest>

#include <QLabel>

#include "fakes/fake_tray.h"
#include "tray/balloon_geometry.h"
#include "tray/balloonhelp.h"

using namespace std::chrono_literals;

namespace {
const QString Title = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");
// The cast reaches the fake timer's remaining(), which shows whether a new showing restarted the
// countdown.
FakeTrayTimer& timerOf(THelpForm& form)
{
    return static_cast<FakeTrayTimer&>(*form.Timer1);
}
} // namespace

class TestHelpForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void shortBalloonSizeAndCorner();
    void grows_data();
    void grows();
    void placedAtThePointer();
    void keptOnTheScreen();
    void shapedAsTheBalloon();
    void timeoutCountsFromEachShowing();
    void clickAnywhereHides_data();
    void clickAnywhereHides();
    void iconKinds();
    void textsShownAsWritten();

private:
    // The window is built on this platform and is reset before it in cleanup.
    std::unique_ptr<FakeTrayPlatform> platform;
    std::unique_ptr<THelpForm> form;
};

void TestHelpForm::init()
{
    platform = std::make_unique<FakeTrayPlatform>();
    form = std::make_unique<THelpForm>(*platform);
}

void TestHelpForm::cleanup()
{
    form.reset();
    platform.reset();
}

void TestHelpForm::shortBalloonSizeAndCorner()
{
    form->ShowBalloonWindow(Title, QStringLiteral("ログインしました"), BalloonIcon::Information, 10s);
    QVERIFY(form->isVisible());
    // The fake layout is a 1024 × 768 screen with the task bar along the bottom at 738.
    QCOMPARE(form->size(), QSize(221, 110));
    // Never reached for the icon; task bar along the bottom of a 768-pixel screen.
    QCOMPARE(form->pos(), QPoint(1024 - 221 - 30, 738 - 110));
    QCOMPARE(form->windowTitle(), Title);
    QCOMPARE(form->TitleLabel->text(), Title);
    // The title starts right of the 32-px icon: a 12-px margin, then the icon, then a 3-px gap.
    QCOMPARE(form->TitleLabel->x(), 12 + 32 + 3);
    // The background picture is exactly the window's size.
    QCOMPARE(form->DispImage->pixmap().size(), QSize(221, 110));
    // One showing gives exactly one beep and one activation.
    QCOMPARE(platform->beeps, 1);
    QCOMPARE(platform->activations, 1);
}

void TestHelpForm::grows_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("four lines") << QStringLiteral("一行目\n二行目\n三行目\n四行目");
    QTest::newRow("one long line") << QString(30, QChar(0x901A));
}

void TestHelpForm::grows()
{
    QFETCH(QString, text);
    // The 20-kanji title is wide, so the expected size is not a fixed number. The test reads the
    // label sizes back and compares the window with ClientSize of exactly those sizes.
    form->ShowBalloonWindow(QString(20, QChar(0x901A)), text, BalloonIcon::Information, 10s);
    const QSize title = form->TitleLabel->size();
    const QSize message = form->MsgLabel->size();
    // This guards that each row really exceeds a limit. Otherwise the comparison could pass with
    // the minimum 221 × 110.
    QVERIFY(title.width() > 160 || message.width() > 190 || message.height() > 45);
    QCOMPARE(form->size(), BalloonGeometry::ClientSize(title, message));
    // The shape image follows the window size, so the mask covers the grown balloon.
    QCOMPARE(form->RegionImg->size(), form->size());
    // Every text fits inside.
    QVERIFY(form->rect().contains(form->TitleLabel->geometry()));
    QVERIFY(form->rect().contains(form->MsgLabel->geometry()));
}

void TestHelpForm::placedAtThePointer()
{
    // TrayCursorPos is set directly here instead of through an icon activation.
    form->TrayCursorPos = QPoint(1000, 750);
    form->ShowBalloonWindow(Title, QStringLiteral("x"), BalloonIcon::Information, 10s);
    // The lower right corner, where the tail points, at the pointer.
    QCOMPARE(form->geometry().bottomRight() + QPoint(1, 1), QPoint(1000, 750));
}

void TestHelpForm::keptOnTheScreen()
{
    // A panel at the top with the tray at its left end.
    platform->layout.taskBar = {0, 0, 1024, 28};
    form->TrayCursorPos = QPoint(40, 14);
    form->ShowBalloonWindow(Title, QStringLiteral("x"), BalloonIcon::Information, 10s);
    // A corner at the pointer would put x at 40 − 221. Keeping the window on the screen clamps x
    // to 0, while y stays just below the 28-px panel.
    QCOMPARE(form->pos(), QPoint(0, 28));
}

void TestHelpForm::shapedAsTheBalloon()
{
    form->ShowBalloonWindow(Title, QStringLiteral("x"), BalloonIcon::Information, 10s);
    const QRegion shape = form->mask();
    QVERIFY(!shape.isEmpty());
    QVERIFY(form->rect().contains(shape.boundingRect()));
    QVERIFY(shape.contains(QPoint(110, 50)));                               // inside the balloon
    QVERIFY(!shape.contains(QPoint(0, 0)));                                 // rounded corner cut away
    QVERIFY(!shape.contains(QPoint(5, form->height() - 3)));                // below the balloon, left of the tail
    // The tail's tip sits near the bottom-right, the corner that placedAtThePointer puts at the
    // pointer.
    QVERIFY(shape.contains(QPoint(form->width() - 6, form->height() - 5))); // the tail's tip
}

void TestHelpForm::timeoutCountsFromEachShowing()
{
    form->ShowBalloonWindow(Title, QStringLiteral("first"), BalloonIcon::Information, 10s);
    QVERIFY(form->Timer1->isActive());
    // The interval is in milliseconds, so 10 s reads as 10000.
    QCOMPARE(form->Timer1->interval(), 10000);
    platform->clock.advance(6000);
    QVERIFY(form->isVisible());

    // A new showing restarts the full interval instead of continuing the old countdown. 10000 ms
    // remain, so the window hides 16000 ms after the first showing.
    form->ShowBalloonWindow(Title, QStringLiteral("second"), BalloonIcon::Information, 10s);
    QCOMPARE(timerOf(*form).remaining(), 10000);
    platform->clock.advance(9999);
    QVERIFY(form->isVisible());
    QCOMPARE(form->MsgLabel->text(), QStringLiteral("second"));
    platform->clock.advance(1);
    QVERIFY(!form->isVisible());
    // The timer stops on hiding, so it cannot fire again on a hidden window.
    QVERIFY(!form->Timer1->isActive());

    // A 30-second balloon afterwards has its own time.
    form->ShowBalloonWindow(Title, QStringLiteral("third"), BalloonIcon::Warning, 30s);
    platform->clock.advance(29999);
    QVERIFY(form->isVisible());
    platform->clock.advance(1);
    QVERIFY(!form->isVisible());
}

void TestHelpForm::clickAnywhereHides_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("window") << QString();
    QTest::newRow("title") << QStringLiteral("TitleLabel");
    QTest::newRow("message") << QStringLiteral("MsgLabel");
    QTest::newRow("icon") << QStringLiteral("Image1");
}

void TestHelpForm::clickAnywhereHides()
{
    QFETCH(QString, where);
    form->ShowBalloonWindow(Title, QStringLiteral("click me"), BalloonIcon::Information, 10s);
    // A click needs an exposed window. This is also why the file uses QTEST_MAIN rather than the
    // GUI-less main.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // An empty name means the window itself, clicked at a point inside the balloon. Otherwise the
    // named child is clicked at the centre of its geometry, which is already in the window's
    // coordinates.
    QWidget* target = where.isEmpty() ? form.get() : form->findChild<QWidget*>(where);
    QVERIFY(target);
    const QPoint inForm = where.isEmpty() ? QPoint(110, 50) : target->geometry().center();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, inForm);
    QVERIFY(!form->isVisible());
    // Hiding by a click also stops the timer.
    QVERIFY(!form->Timer1->isActive());
}

void TestHelpForm::iconKinds()
{
    form->ShowBalloonWindow(Title, QStringLiteral("x"), BalloonIcon::Warning, 10s);
    QCOMPARE(form->image1Index(), 2);
    QVERIFY(!form->Image1->pixmap().isNull());
    // cacheKey identifies the pixmap, so an unchanged key proves the very same picture is still
    // shown.
    const qint64 warning = form->Image1->pixmap().cacheKey();

    // A value outside the kinds (only a cast makes one) keeps the icon shown before.
    form->ShowBalloonWindow(Title, QStringLiteral("x"), static_cast<BalloonIcon>(5), 10s);
    QCOMPARE(form->image1Index(), 2);
    QCOMPARE(form->Image1->pixmap().cacheKey(), warning);

    form->ShowBalloonWindow(Title, QStringLiteral("x"), BalloonIcon::None, 10s);
    QCOMPARE(form->image1Index(), -1);
    QVERIFY(form->Image1->pixmap().isNull());

    form->ShowBalloonWindow(Title, QStringLiteral("x"), BalloonIcon::Information, 10s);
    QCOMPARE(form->image1Index(), 0);
    form->ShowBalloonWindow(Title, QStringLiteral("x"), BalloonIcon::Error, 10s);
    QCOMPARE(form->image1Index(), 3);
}

void TestHelpForm::textsShownAsWritten()
{
    // Server texts are never read as markup.
    const QString text = QStringLiteral("<b>太字</b> <img src=\"x\">");
    form->ShowBalloonWindow(Title, text, BalloonIcon::Information, 10s);
    QCOMPARE(form->MsgLabel->textFormat(), Qt::PlainText);
    // As plain text the tags show as characters, so the label is far wider than the two kanji
    // alone would make it.
    QVERIFY(form->MsgLabel->width() > form->fontMetrics().horizontalAdvance(QStringLiteral("太字")) * 3);
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestHelpForm)
#include "tst_help_form.moc"
