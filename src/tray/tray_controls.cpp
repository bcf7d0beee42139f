/*
 * Builds and drives the main window's tray. createIcon makes the three SVG picture lists, the
 * TrayIcon and its popup menu, which is still empty; createMenu then fills the menu with the
 * commands and the quiet-hours submenu. Each of the two returns early when its work is already
 * done, and createMenu also does nothing before createIcon. Balloons go either through the
 * TrayIcon or through a THelpForm window created when first needed, chosen by UseTrayBalloon on
 * the stored notification-service flag; the window points at the position notePointer last
 * recorded. The remaining setters forward to the icon and do nothing before it exists.
 */
#include "tray/tray_controls.h"

#include "platform/handler_state.h"

#include <QMenu>
#include <QWidget>

#include "desktop/tray_platform.h"
#include "tray/balloon_route.h"
#include "tray/balloonhelp.h"
#include "tray/image_list.h"
#include "tray/tray_icon.h"
#include "tray/tray_pictures.h"
#include "tray/tray_texts.h"

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QString& hint, const ImageList& pictures,
                 TrayPicture picture)
{
    // icon(), not deferredIcon(), so each menu picture is drawn right away while the menu is
    // built; an index outside the list gives an empty icon.
    QAction* item = menu->addAction(pictures.icon(PictureIndex(picture)), caption);
    item->setObjectName(QLatin1String(name));
    // The hint serves both as tooltip, shown because the menus turn tooltips on, and as status
    // tip.
    item->setToolTip(hint);
    item->setStatusTip(hint);
    return item;
}

} // namespace

TrayControls::TrayControls(HandlerState& handlers) :
    handlers_(handlers)
{}

TrayControls::~TrayControls() = default;

void TrayControls::createIcon(QWidget* owner, TrayPlatform& given, const CodePage& codePage)
{
    // A second call is ignored; the first platform and lists stay.
    if (CoolTrayIcon1_)
        return;
    // Kept as a pointer for showBalloon and notePointer, which need the platform later.
    platform_ = &given;

    // Each list is a child of the owner, which deletes it; the pictures are drawn only when asked
    // for.
    NormalImage_ = ImageList::fromSvgFolder(TrayPictures::NormalFolder, TrayPictures::NormalCount, owner);
    NormalImage_->setObjectName(QStringLiteral("NormalImage"));
    AlarmImage_ = ImageList::fromSvgFolder(TrayPictures::AlarmFolder, TrayPictures::AlarmCount, owner);
    AlarmImage_->setObjectName(QStringLiteral("AlarmImage"));
    MenuImage_ = ImageList::fromSvgFolder(TrayPictures::MenuFolder, TrayPictures::MenuCount, owner);
    MenuImage_->setObjectName(QStringLiteral("MenuImage"));

    CoolTrayIcon1_ = new TrayIcon(*platform_, codePage, owner);
    CoolTrayIcon1_->setObjectName(QStringLiteral("CoolTrayIcon1"));
    CoolTrayIcon1_->setHint(TrayTexts::Hint);
    CoolTrayIcon1_->setIconList(NormalImage_);
    // Starts on frame 0 of the normal pictures; the 200 ms interval only matters once
    // setCycling(true) starts the cycle.
    CoolTrayIcon1_->setIconIndex(0);
    CoolTrayIcon1_->setCycleInterval(200);
    CoolTrayIcon1_->setCycleIcons(false);
    // Deaf to the mouse until the main window has been fully created.
    CoolTrayIcon1_->setEnabled(false);
    CoolTrayIcon1_->setWantEnterExitEvents(true);
    CoolTrayIcon1_->setMinimizeToTray(owner);
    // The menu is attached before the icon is first shown, empty until
    // createMenu fills it: a tray that reads an item's menu only once
    // (waybar) never learns of a menu given later.
    PopupMenu1_ = new QMenu(owner);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1_->setToolTipsVisible(true);
    CoolTrayIcon1_->setPopupMenu(PopupMenu1_);
    CoolTrayIcon1_->setIconVisible(true);
    // The connection lasts as long as the owner and calls back into these controls, so they must
    // stay alive as long as the owner does. The notice takes the owner's current window title as
    // its heading.
    QObject::connect(CoolTrayIcon1_, &TrayIcon::trayStillMissing, owner, [this, owner] {
        showNotice(owner->windowTitle(), TrayTexts::TrayMissing, BalloonIcon::Warning, BalloonTimeout::Advice);
    });
}

void TrayControls::showNewsWaiting(bool waiting)
{
    // Recorded even before the icon exists, but the pictures then switch only at the next call.
    newsWaiting_ = waiting;
    // setIconList also puts the icon back on frame 0 of the chosen list.
    if (CoolTrayIcon1_)
        CoolTrayIcon1_->setIconList(waiting ? AlarmImage_ : NormalImage_);
}

void TrayControls::createMenu(QWidget* owner)
{
    Q_UNUSED(owner);
    // Does nothing when the menu is already filled, or before createIcon has made it.
    if (ZAI1_ || !PopupMenu1_)
        return;
    using namespace TrayTexts;
    // Items are appended in the order they appear; the quiet submenu lands between Korvel1 and
    // SET1.
    ZAI1_ = addItem(PopupMenu1_, "ZAI1", ZAI1CaptionAway, ZAI1Hint, *MenuImage_, TrayPicture::Present);
    BRD1_ = addItem(PopupMenu1_, "BRD1", BRD1Caption, BRD1Hint, *MenuImage_, TrayPicture::Clipboard);
    MCHK1_ = addItem(PopupMenu1_, "MCHK1", MCHK1Caption, MCHK1Hint, *MenuImage_, TrayPicture::Mailbox);
    K1_ = addItem(PopupMenu1_, "K1", K1Caption, K1Hint, *MenuImage_, TrayPicture::Bell);
    SCH1_ = addItem(PopupMenu1_, "SCH1", SCH1Caption, SCH1Hint, *MenuImage_, TrayPicture::CalendarClock);
    OutLook1_ = addItem(PopupMenu1_, "OutLook1", OutLook1Caption, OutLook1Hint, *MenuImage_, TrayPicture::OrganiserPage);
    I1_ = addItem(PopupMenu1_, "I1", I1Caption, I1Hint, *MenuImage_, TrayPicture::OpenFolder);
    Korvel1_ = addItem(PopupMenu1_, "Korvel1", Korvel1Caption, Korvel1Hint, *MenuImage_, TrayPicture::Globe);
    // Hidden but kept in place, so showing it later puts it back at this position without
    // rebuilding the menu.
    Korvel1_->setVisible(false);
    createQuietMenu();
    SET1_ = addItem(PopupMenu1_, "SET1", SET1Caption, SET1Hint, *MenuImage_, TrayPicture::FormWithPen);
    VER1_ = addItem(PopupMenu1_, "VER1", VER1Caption, VER1Hint, *MenuImage_, TrayPicture::QuestionBubble);
    END1_ = addItem(PopupMenu1_, "END1", END1Caption, END1Hint, *MenuImage_, TrayPicture::ExitSign);
}

void TrayControls::createQuietMenu()
{
    using namespace TrayTexts;
    // Made a child of the popup menu, which deletes it.
    QUIET1_ = new QMenu(QUIET1Caption, PopupMenu1_);
    QUIET1_->setObjectName(QStringLiteral("QUIET1"));
    QUIET1_->setToolTipsVisible(true);
    // The submenu's entry in the popup menu carries the same object name as the submenu itself.
    QUIET1_->menuAction()->setObjectName(QStringLiteral("QUIET1"));
    QUIET1_->menuAction()->setIcon(MenuImage_->icon(PictureIndex(TrayPicture::PersonAtDesk)));
    QUIET1_->menuAction()->setToolTip(QUIET1Hint);
    QUIET1_->menuAction()->setStatusTip(QUIET1Hint);
    PopupMenu1_->addMenu(QUIET1_);
    const auto item = [this](const char* name, const QString& caption) {
        QAction* action = QUIET1_->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    // Starts empty and hidden; it is disabled so that it reads as information rather than as a
    // command.
    QUIETSTATE1_ = item("QUIETSTATE1", QString());
    QUIETSTATE1_->setEnabled(false);
    QUIETSTATE1_->setVisible(false);
    QUIET30_ = item("QUIET30", QUIET30Caption);
    QUIET60_ = item("QUIET60", QUIET60Caption);
    QUIETAM_ = item("QUIETAM", QUIETAMCaption);
    QUIETEND_ = item("QUIETEND", QUIETENDCaption);
    QUIETEND_->setEnabled(false); // nothing to resume yet
    QUIET1_->addSeparator();
    // toggle holds item by reference; both lambdas are used only within this call.
    const auto toggle = [&item](const char* name, const QString& caption, const QString& hint) {
        QAction* action = item(name, caption);
        action->setCheckable(true);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        return action;
    };
    CALOFFER1_ = toggle("CALOFFER1", CALOFFER1Caption, CALOFFER1Hint);
    RETASK1_ = toggle("RETASK1", RETASK1Caption, RETASK1Hint);
    UNREAD1_ = toggle("UNREAD1", UNREAD1Caption, UNREAD1Hint);
    DESKQUIET1_ = toggle("DESKQUIET1", DESKQUIET1Caption, DESKQUIET1Hint);
}

void TrayControls::showBalloon(const QString& title, const QString& text, BalloonIcon icon,
                               std::chrono::seconds timeout)
{
    if (!CoolTrayIcon1_)
        return;
    // When the tray's balloon is used, the icon handles it and any THelpForm is left as it is.
    if (UseTrayBalloon(HasNotificationService_)) {
        CoolTrayIcon1_->showBalloonHint(title, text, icon, timeout);
        return;
    }
    // The window is created on first need and reused until hideBalloon gives it up.
    if (!helpForm_)
        helpForm_ = std::make_unique<THelpForm>(*platform_);
    // Copied before the window is laid out, so it points to where the pointer last reached the
    // icon.
    helpForm_->TrayCursorPos = TrayCursorPos_;
    // UntilClosed is replaced by Longest for this window, so it is always given a finite time-out.
    helpForm_->ShowBalloonWindow(title, text, icon,
                                 timeout == BalloonTimeout::UntilClosed ? BalloonTimeout::Longest : timeout);
}

void TrayControls::showNotice(const QString& title, const QString& text, BalloonIcon icon,
                              std::chrono::seconds timeout)
{
    // With the tray's balloons, the icon shows the notice apart from the balloon; otherwise it
    // goes through showBalloon and replaces what the window shows.
    if (CoolTrayIcon1_ && UseTrayBalloon(HasNotificationService_)) {
        CoolTrayIcon1_->showNotice(title, text, icon, timeout);
        return;
    }
    showBalloon(title, text, icon, timeout);
}

void TrayControls::hideBalloon()
{
    // Same test as in showBalloon, so a balloon is hidden the way it was shown, as long as
    // HasNotificationService has not changed in between.
    if (UseTrayBalloon(HasNotificationService_)) {
        if (CoolTrayIcon1_)
            CoolTrayIcon1_->hideBalloonHint();
        return;
    }
    if (helpForm_) {
        // The balloon window's own click may be what hides it.
        helpForm_->hide();
        // helpForm_ lets go at once, so a later showBalloon builds a new window; the hidden one is
        // deleted only after the handlers have unwound, since its own click handler may still be
        // running.
        DeleteWhenUnwound(handlers_, helpForm_.release());
    }
}

void TrayControls::notePointer()
{
    if (!platform_)
        return;
    // Stored for the next balloon window; a window already showing keeps the position it was
    // given.
    TrayCursorPos_ = platform_->cursorPos();
    platform_->activateApplication();
}

void TrayControls::setMouseEnabled(bool enabled)
{
    if (CoolTrayIcon1_)
        CoolTrayIcon1_->setEnabled(enabled);
}

void TrayControls::setCycling(bool on)
{
    if (CoolTrayIcon1_)
        CoolTrayIcon1_->setCycleIcons(on);
}

void TrayControls::setMenuPicture(TrayPicture picture)
{
    // Shows the picture without changing the icon's list, so the next cycle step or
    // showNewsWaiting replaces it.
    if (CoolTrayIcon1_ && MenuImage_)
        CoolTrayIcon1_->setPictureFrom(*MenuImage_, PictureIndex(picture));
}

QIcon TrayControls::menuIcon(TrayPicture picture) const
{
    // Empty before createIcon has made MenuImage_.
    return MenuImage_ ? MenuImage_->icon(PictureIndex(picture)) : QIcon();
}
