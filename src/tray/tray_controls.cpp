#include "tray/tray_controls.h"

#include "platform/handler_scope.h"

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
    QAction* item = menu->addAction(pictures.icon(PictureIndex(picture)), caption);
    item->setObjectName(QLatin1String(name));
    item->setToolTip(hint);
    item->setStatusTip(hint);
    return item;
}

} // namespace

TrayControls::TrayControls() = default;

TrayControls::~TrayControls() = default;

void TrayControls::createIcon(QWidget* owner, TrayPlatform& given, const CodePage& codePage)
{
    if (CoolTrayIcon1)
        return;
    platform = &given;

    NormalImage = ImageList::fromSvgFolder(TrayPictures::NormalFolder, TrayPictures::NormalCount, owner);
    NormalImage->setObjectName(QStringLiteral("NormalImage"));
    AlarmImage = ImageList::fromSvgFolder(TrayPictures::AlarmFolder, TrayPictures::AlarmCount, owner);
    AlarmImage->setObjectName(QStringLiteral("AlarmImage"));
    MenuImage = ImageList::fromSvgFolder(TrayPictures::MenuFolder, TrayPictures::MenuCount, owner);
    MenuImage->setObjectName(QStringLiteral("MenuImage"));

    CoolTrayIcon1 = new TrayIcon(*platform, codePage, owner);
    CoolTrayIcon1->setObjectName(QStringLiteral("CoolTrayIcon1"));
    CoolTrayIcon1->setHint(TrayTexts::Hint);
    CoolTrayIcon1->setIconList(NormalImage);
    CoolTrayIcon1->setIconIndex(0);
    CoolTrayIcon1->setCycleInterval(200);
    CoolTrayIcon1->setCycleIcons(false);
    // Deaf to the mouse until the main window has been fully created.
    CoolTrayIcon1->setEnabled(false);
    CoolTrayIcon1->setWantEnterExitEvents(true);
    CoolTrayIcon1->setMinimizeToTray(owner);
    // The menu is attached before the icon is first shown, empty until
    // createMenu fills it: a tray that reads an item's menu only once
    // (waybar) never learns of a menu given later.
    PopupMenu1 = new QMenu(owner);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setToolTipsVisible(true);
    CoolTrayIcon1->setPopupMenu(PopupMenu1);
    CoolTrayIcon1->setIconVisible(true);
    QObject::connect(CoolTrayIcon1, &TrayIcon::trayStillMissing, owner, [this, owner] {
        showNotice(owner->windowTitle(), TrayTexts::TrayMissing, BalloonIcon::Warning, BalloonTimeout::Advice);
    });
}

void TrayControls::createMenu(QWidget* owner)
{
    Q_UNUSED(owner);
    if (ZAI1 || !PopupMenu1)
        return;
    using namespace TrayTexts;
    ZAI1 = addItem(PopupMenu1, "ZAI1", ZAI1CaptionAway, ZAI1Hint, *MenuImage, TrayPicture::Present);
    BRD1 = addItem(PopupMenu1, "BRD1", BRD1Caption, BRD1Hint, *MenuImage, TrayPicture::Clipboard);
    MCHK1 = addItem(PopupMenu1, "MCHK1", MCHK1Caption, MCHK1Hint, *MenuImage, TrayPicture::Mailbox);
    K1 = addItem(PopupMenu1, "K1", K1Caption, K1Hint, *MenuImage, TrayPicture::Bell);
    SCH1 = addItem(PopupMenu1, "SCH1", SCH1Caption, SCH1Hint, *MenuImage, TrayPicture::CalendarClock);
    OutLook1 = addItem(PopupMenu1, "OutLook1", OutLook1Caption, OutLook1Hint, *MenuImage, TrayPicture::OrganiserPage);
    I1 = addItem(PopupMenu1, "I1", I1Caption, I1Hint, *MenuImage, TrayPicture::OpenFolder);
    Korvel1 = addItem(PopupMenu1, "Korvel1", Korvel1Caption, Korvel1Hint, *MenuImage, TrayPicture::Globe);
    Korvel1->setVisible(false);
    createQuietMenu();
    SET1 = addItem(PopupMenu1, "SET1", SET1Caption, SET1Hint, *MenuImage, TrayPicture::FormWithPen);
    VER1 = addItem(PopupMenu1, "VER1", VER1Caption, VER1Hint, *MenuImage, TrayPicture::QuestionBubble);
    END1 = addItem(PopupMenu1, "END1", END1Caption, END1Hint, *MenuImage, TrayPicture::ExitSign);
}

void TrayControls::createQuietMenu()
{
    using namespace TrayTexts;
    QUIET1 = new QMenu(QUIET1Caption, PopupMenu1);
    QUIET1->setObjectName(QStringLiteral("QUIET1"));
    QUIET1->setToolTipsVisible(true);
    QUIET1->menuAction()->setObjectName(QStringLiteral("QUIET1"));
    QUIET1->menuAction()->setIcon(MenuImage->icon(PictureIndex(TrayPicture::PersonAtDesk)));
    QUIET1->menuAction()->setToolTip(QUIET1Hint);
    QUIET1->menuAction()->setStatusTip(QUIET1Hint);
    PopupMenu1->addMenu(QUIET1);
    const auto item = [this](const char* name, const QString& caption) {
        QAction* action = QUIET1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QUIETSTATE1 = item("QUIETSTATE1", QString());
    QUIETSTATE1->setEnabled(false);
    QUIETSTATE1->setVisible(false);
    QUIET30 = item("QUIET30", QUIET30Caption);
    QUIET60 = item("QUIET60", QUIET60Caption);
    QUIETAM = item("QUIETAM", QUIETAMCaption);
    QUIETEND = item("QUIETEND", QUIETENDCaption);
    QUIETEND->setEnabled(false); // nothing to resume yet
    QUIET1->addSeparator();
    const auto toggle = [&item](const char* name, const QString& caption, const QString& hint) {
        QAction* action = item(name, caption);
        action->setCheckable(true);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        return action;
    };
    CALOFFER1 = toggle("CALOFFER1", CALOFFER1Caption, CALOFFER1Hint);
    RETASK1 = toggle("RETASK1", RETASK1Caption, RETASK1Hint);
    UNREAD1 = toggle("UNREAD1", UNREAD1Caption, UNREAD1Hint);
    DESKQUIET1 = toggle("DESKQUIET1", DESKQUIET1Caption, DESKQUIET1Hint);
}

void TrayControls::showBalloon(const QString& title, const QString& text, BalloonIcon icon,
                               std::chrono::seconds timeout)
{
    if (!CoolTrayIcon1)
        return;
    if (UseTrayBalloon(HasNotificationService)) {
        CoolTrayIcon1->showBalloonHint(title, text, icon, timeout);
        return;
    }
    if (!helpForm_)
        helpForm_ = std::make_unique<THelpForm>(*platform);
    helpForm_->TrayCursorPos = TrayCursorPos;
    helpForm_->ShowBalloonWindow(title, text, icon,
                                 timeout == BalloonTimeout::UntilClosed ? BalloonTimeout::Longest : timeout);
}

void TrayControls::showNotice(const QString& title, const QString& text, BalloonIcon icon,
                              std::chrono::seconds timeout)
{
    if (CoolTrayIcon1 && UseTrayBalloon(HasNotificationService)) {
        CoolTrayIcon1->showNotice(title, text, icon, timeout);
        return;
    }
    showBalloon(title, text, icon, timeout);
}

void TrayControls::hideBalloon()
{
    if (UseTrayBalloon(HasNotificationService)) {
        if (CoolTrayIcon1)
            CoolTrayIcon1->hideBalloonHint();
        return;
    }
    if (helpForm_) {
        // The balloon window's own click may be what hides it.
        helpForm_->hide();
        DeleteWhenUnwound(helpForm_.release());
    }
}

void TrayControls::notePointer()
{
    if (!platform)
        return;
    TrayCursorPos = platform->cursorPos();
    platform->activateApplication();
}

void TrayControls::setMouseEnabled(bool enabled)
{
    if (CoolTrayIcon1)
        CoolTrayIcon1->setEnabled(enabled);
}

void TrayControls::setCycling(bool on)
{
    if (CoolTrayIcon1)
        CoolTrayIcon1->setCycleIcons(on);
}

void TrayControls::setMenuPicture(TrayPicture picture)
{
    if (CoolTrayIcon1 && MenuImage)
        CoolTrayIcon1->setPictureFrom(*MenuImage, PictureIndex(picture));
}

QIcon TrayControls::menuIcon(TrayPicture picture) const
{
    return MenuImage ? MenuImage->icon(PictureIndex(picture)) : QIcon();
}
