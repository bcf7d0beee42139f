/*
 * Wraps a TrayHost from the platform as the tray icon. It keeps the picture, hint, menu and
 * visibility, and pushes them to the host again when a tray becomes available. Host activations
 * become click and double-click signals through TrayClickRule and a one-shot timer of the
 * double-click time. Balloons go to the desktop notification service when it is available and to
 * the host's own message otherwise, with a fallback to the host when the service fails.
 * lastBalloon_ keeps the route and content of the last balloon so that hiding, clicks and failures
 * can be matched to it, while notices are kept apart in lastNotice_; enabled_ holds back the mouse
 * and balloon signals to the owner.
 */
#include "tray/tray_icon.h"
#include "tray/unread_badge.h"

#include <QEvent>
#include <QMenu>
#include <QWidget>

#include "desktop/notifications.h"
#include "desktop/tray_platform.h"
#include "desktop/tray_timer.h"
#include "tray/balloon_text.h"
#include "tray/image_list.h"

namespace {
int inMs(std::chrono::seconds timeout)
{
    // Converts to milliseconds and narrows to int: 10 s gives 10000.
    return static_cast<int>(std::chrono::milliseconds(timeout).count());
}
} // namespace

TrayIcon::TrayIcon(TrayPlatform& platform, const CodePage& codePage, QObject* parent) :
    QObject(parent),
    platform_(platform),
    codePage_(codePage),
    host_(platform.createHost()),
    cycleTimer_(platform.createTimer()),
    clickTimer_(platform.createTimer()),
    trayWaitTimer_(platform.createTimer()),
    notifications_(platform.notifications())
{
    // The cycle timer repeats to step through the frames; the click timer is one-shot and gets its
    // interval each time it is started.
    cycleTimer_->setSingleShot(false);
    cycleTimer_->setInterval(cycleInterval_);
    connect(cycleTimer_.get(), &TrayTimer::timeout, this, &TrayIcon::cycleStep);
    clickTimer_->setSingleShot(true);
    connect(clickTimer_.get(), &TrayTimer::timeout, this, &TrayIcon::onClickDelayOver);

    connect(host_.get(), &TrayHost::activated, this, &TrayIcon::onActivated);
    connect(host_.get(), &TrayHost::messageClicked, this, &TrayIcon::onBalloonClicked);
    // When a tray appears, the wait for it ends and the stored icon, hint, menu and visibility are
    // pushed again, so what was set while no tray was there reaches it.
    connect(host_.get(), &TrayHost::trayAvailabilityChanged, this, [this](bool available) {
        if (available) {
            trayWaitTimer_->stop();
            pushToHost();
        }
    });
    trayWaitTimer_->setSingleShot(true);
    trayWaitTimer_->setInterval(TrayMissingNoticeMs);
    connect(trayWaitTimer_.get(), &TrayTimer::timeout, this, &TrayIcon::onTrayWaitOver);
    // The missing-tray check happens once, TrayMissingNoticeMs after construction, and only when
    // no tray was there at the start.
    if (!host_->trayAvailable())
        trayWaitTimer_->start();
    if (notifications_) {
        connect(notifications_, &NotificationSender::clicked, this, &TrayIcon::onBalloonClicked);
        connect(notifications_, &NotificationSender::closed, this, [this] {
            // A close clears the showing flag only while the last balloon went through the
            // service.
            if (lastBalloon_.route == BalloonRoute::Notification)
                balloonShowing_ = false;
        });
        connect(notifications_, &NotificationSender::failed, this, &TrayIcon::onNotificationFailed);
        // Unlike a close, a dismissal is passed on to the owner: once per balloon, because the
        // flag is cleared first, and only while enabled.
        connect(notifications_, &NotificationSender::dismissed, this, [this] {
            if (lastBalloon_.route != BalloonRoute::Notification || !balloonShowing_)
                return;
            balloonShowing_ = false;
            if (enabled_)
                emit balloonDismissed();
        });
        connect(notifications_, &NotificationSender::noticeFailed, this, [this] {
            // A notice the service failed to show goes to the host instead, from the copy kept in
            // lastNotice_.
            host_->showMessage(lastNotice_.title, lastNotice_.text, lastNotice_.icon, inMs(lastNotice_.timeout));
        });
    }
}

TrayIcon::~TrayIcon()
{
    if (notifications_) {
        // Disconnected first, so no signal from the sender reaches this object while it is being
        // destroyed, including any that the close below may cause.
        disconnect(notifications_, nullptr, this, nullptr);
        // Closes the balloon this icon still has open through the service.
        if (balloonShowing_ && lastBalloon_.route == BalloonRoute::Notification)
            notifications_->close();
    }
    // The filter is taken off the window, which may live on after the icon.
    if (minimizeWindow_)
        minimizeWindow_->removeEventFilter(this);
}

void TrayIcon::setHint(const QString& hint)
{
    hint_ = hint;
    host_->setToolTip(hint);
}

void TrayIcon::setIconList(ImageList* list)
{
    iconList_ = list;
    // Switching lists starts again at frame 0, because the old index may not exist in the new
    // list.
    iconIndex_ = 0;
    showPicture(iconList_, 0);
}

void TrayIcon::setIconIndex(int index)
{
    // Ignored without a list, or for an index outside it.
    if (!iconList_ || index < 0 || index >= iconList_->count())
        return;
    iconIndex_ = index;
    showPicture(iconList_, index);
}

void TrayIcon::setCycleInterval(int milliseconds)
{
    cycleInterval_ = milliseconds;
    cycleTimer_->setInterval(milliseconds);
}

void TrayIcon::setCycleIcons(bool on)
{
    cycleIcons_ = on;
    if (!on) {
        cycleTimer_->stop();
        return;
    }
    // Starting the cycle always begins at frame 0.
    iconIndex_ = 0;
    showPicture(iconList_, 0);
    cycleTimer_->start();
}

void TrayIcon::cycleStep()
{
    if (!iconList_ || iconList_->count() == 0)
        return;
    // Wraps around: with 4 frames, frame 3 is followed by frame 0.
    iconIndex_ = (iconIndex_ + 1) % iconList_->count();
    showPicture(iconList_, iconIndex_);
}

void TrayIcon::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // The menu stays with the host: a tray that reads the menu once (waybar)
    // would otherwise never see it. A disabled one is greyed instead.
    if (popupMenu_)
        popupMenu_->setEnabled(enabled);
    // Disabling drops a half-counted click, so no click or double click from before can fire
    // later.
    if (!enabled) {
        clickTimer_->stop();
        clickRule_.reset();
    }
}

void TrayIcon::setIconVisible(bool visible)
{
    iconVisible_ = visible;
    host_->setVisible(visible);
}

void TrayIcon::setPopupMenu(QMenu* menu)
{
    // Only this icon's aboutToShow connection to the old menu is dropped; the old menu itself is
    // left alone.
    if (popupMenu_)
        disconnect(popupMenu_, &QMenu::aboutToShow, this, nullptr);
    popupMenu_ = menu;
    if (menu) {
        // The new menu takes on the current enabled state.
        menu->setEnabled(enabled_);
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (!enabled_)
                return;
            // Opening the menu counts as the pointer reaching the icon, because onActivated skips
            // reportReach for context and middle activations.
            reportReach();
            emit popupOpening();
        });
    }
    // A null menu clears the host's menu.
    host_->setContextMenu(menu);
}

void TrayIcon::setMinimizeToTray(QWidget* window)
{
    if (minimizeWindow_)
        minimizeWindow_->removeEventFilter(this);
    minimizeWindow_ = window;
    if (window)
        window->installEventFilter(this);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // Only the watched window becoming minimised counts; other windows and other state changes
    // pass through untouched.
    if (watched == minimizeWindow_ && event->type() == QEvent::WindowStateChange && minimizeWindow_->isMinimized()) {
        QWidget* window = minimizeWindow_;
        // Hidden after the state change has been dealt with; the next showing
        // then comes up in normal state rather than minimised.
        QMetaObject::invokeMethod(
            window,
            [window] {
                window->hide();
                // Clears only the minimised bit, so a maximised state is kept.
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            },
            Qt::QueuedConnection);
    }
    // The event is never swallowed, so the window still sees its own state change.
    return QObject::eventFilter(watched, event);
}

void TrayIcon::setPictureFrom(const ImageList& list, int index)
{
    // Only a pointer to the list is stored, so the list must outlive its use as the picture.
    showPicture(&list, index);
}

QIcon TrayIcon::pictureIcon() const
{
    return picture_.list ? picture_.list->icon(picture_.index) : QIcon();
}

void TrayIcon::setBadge(int count)
{
    // A negative count becomes 0, which means no badge; an unchanged count skips resending the
    // icon.
    count = qMax(0, count);
    if (count == badge_)
        return;
    badge_ = count;
    host_->setIcon(shownIcon());
}

QIcon TrayIcon::shownIcon() const
{
    // With a count of 3, the badge for 3 is drawn over the current picture; with 0 the plain
    // picture is shown.
    return badge_ > 0 ? UnreadBadgeIcon(pictureIcon(), badge_) : pictureIcon();
}

void TrayIcon::showPicture(const ImageList* list, int index)
{
    // Every picture change comes through here, so the badge is redrawn on the new picture.
    picture_ = {list, index};
    host_->setIcon(shownIcon());
}

void TrayIcon::pushToHost()
{
    host_->setIcon(shownIcon());
    host_->setToolTip(hint_);
    host_->setContextMenu(popupMenu_.data());
    host_->setVisible(iconVisible_);
}

void TrayIcon::onTrayWaitOver()
{
    // Signals only if the tray is still missing when the wait ends.
    if (!host_->trayAvailable())
        emit trayStillMissing();
}

bool TrayIcon::trayAvailable() const
{
    return host_->trayAvailable();
}


void TrayIcon::showBalloonHint(const QString& title, const QString& text, BalloonIcon icon,
                               std::chrono::seconds timeout)
{
    // Cut to the tray balloon's byte limits in codePage_ even when the text goes to the service,
    // so a later fallback to the host shows the same text.
    lastBalloon_.title = CutToBytes(title, TrayBalloonTitleBytes, codePage_);
    lastBalloon_.text = CutToBytes(text, TrayBalloonTextBytes, codePage_);
    // An icon value outside the balloon kinds becomes None.
    lastBalloon_.icon = IsBalloonIcon(icon) ? icon : BalloonIcon::None;
    lastBalloon_.timeout = timeout;
    // Set before the route is chosen, so the close, failure and click handlers see a balloon that
    // is showing.
    balloonShowing_ = true;
    // Availability is checked for each balloon: while the service is unavailable, the host shows
    // the message even though a sender exists.
    if (notifications_ && notifications_->available()) {
        lastBalloon_.route = BalloonRoute::Notification;
        notifications_->show(lastBalloon_.title, lastBalloon_.text, lastBalloon_.icon, inMs(timeout));
    } else {
        lastBalloon_.route = BalloonRoute::HostMessage;
        host_->showMessage(lastBalloon_.title, lastBalloon_.text, lastBalloon_.icon, inMs(timeout));
    }
}

void TrayIcon::showNotice(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout)
{
    // Without an available service, a notice is an ordinary balloon and replaces lastBalloon_.
    if (!notifications_ || !notifications_->available()) {
        showBalloonHint(title, text, icon, timeout);
        return;
    }
    lastNotice_.title = CutToBytes(title, TrayBalloonTitleBytes, codePage_);
    lastNotice_.text = CutToBytes(text, TrayBalloonTextBytes, codePage_);
    lastNotice_.icon = IsBalloonIcon(icon) ? icon : BalloonIcon::None;
    lastNotice_.timeout = timeout;
    lastNotice_.route = BalloonRoute::Notification;
    notifications_->showNotice(lastNotice_.title, lastNotice_.text, lastNotice_.icon, inMs(timeout));
}

void TrayIcon::hideBalloonHint()
{
    // Hidden on the route it was shown on; None means that no balloon has been shown yet.
    switch (lastBalloon_.route) {
    case BalloonRoute::Notification:
        // The service's close is sent even when the balloon has already gone, for instance after a
        // click.
        if (notifications_)
            notifications_->close();
        break;
    case BalloonRoute::HostMessage:
        if (balloonShowing_)
            host_->hideMessage();
        break;
    case BalloonRoute::None: break;
    }
    balloonShowing_ = false;
}

void TrayIcon::onNotificationFailed()
{
    // Ignored once the balloon is closed or clicked, or when it went to the host, so a late
    // failure cannot bring back a balloon.
    if (!balloonShowing_ || lastBalloon_.route != BalloonRoute::Notification)
        return;
    // The service went away or refused: the balloon still has to be seen.
    lastBalloon_.route = BalloonRoute::HostMessage;
    host_->showMessage(lastBalloon_.title, lastBalloon_.text, lastBalloon_.icon, inMs(lastBalloon_.timeout));
}

void TrayIcon::onBalloonClicked()
{
    // The balloon counts as closed even while the icon is disabled; only the signal is held back.
    balloonShowing_ = false;
    if (!enabled_)
        return;
    emit balloonHintClick();
}

void TrayIcon::reportReach()
{
    if (wantEnterExit_)
        emit mouseEnter();
}

void TrayIcon::onActivated(TrayHost::Activation reason)
{
    if (!enabled_)
        return;
    if (reason == TrayHost::Activation::Context || reason == TrayHost::Activation::Middle)
        return; // the menu's opening reports itself (see setPopupMenu)
    reportReach();
    // Asked again on every plain click, so the rule follows what the host reports at that moment.
    if (reason == TrayHost::Activation::Click)
        clickRule_.setActivationIsDoubleClick(host_->activationIsDoubleClick());
    switch (clickRule_.activated(reason)) {
    case TrayClickRule::Outcome::StartWait:
        // A click counts once it is clear that no second one follows.
        clickTimer_->setInterval(platform_.doubleClickInterval());
        clickTimer_->start();
        break;
    case TrayClickRule::Outcome::DoubleClick:
        // What the host still sends of this double click is swallowed
        // until the double-click time is over.
        clickTimer_->setInterval(platform_.doubleClickInterval());
        clickTimer_->start();
        emit dblClick();
        break;
    case TrayClickRule::Outcome::Click:
    // activated never returns Click; the rule reports a click only from waitOver.
    case TrayClickRule::Outcome::Nothing: break;
    }
}

void TrayIcon::onClickDelayOver()
{
    // When the wait after a double click ends, the rule goes back to idle without a click; a
    // pending plain click is emitted here, with enabled_ checked once more.
    if (clickRule_.waitOver() == TrayClickRule::Outcome::Click && enabled_)
        emit click();
}
