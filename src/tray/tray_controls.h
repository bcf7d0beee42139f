#pragma once
// The main window's tray: the icon with its three picture lists, the menu, and
// the one way balloons reach the user. The widgets belong to the owner window.
#include <QIcon>
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>

#include "desktop/balloon_icon.h"
#include "tray/balloon_timeout.h"
#include "tray/tray_pictures.h"

class CodePage;
class HandlerState;
class ImageList;
class QAction;
class QMenu;
class QWidget;
class THelpForm;
class TrayIcon;
class TrayPlatform;

class TrayControls {
public:
    // The balloon window is deleted once these handlers have unwound.
    explicit TrayControls(HandlerState& handlers);
    ~TrayControls();
    TrayControls(const TrayControls&) = delete;
    TrayControls& operator=(const TrayControls&) = delete;

    // Built by createIcon and createMenu; nullptr before.
    TrayIcon* CoolTrayIcon1() const { return CoolTrayIcon1_; }
    ImageList* NormalImage() const { return NormalImage_; }
    ImageList* AlarmImage() const { return AlarmImage_; }
    ImageList* MenuImage() const { return MenuImage_; }
    QMenu* PopupMenu1() const { return PopupMenu1_; }
    QAction* ZAI1() const { return ZAI1_; }
    QAction* BRD1() const { return BRD1_; }
    QAction* MCHK1() const { return MCHK1_; }
    QAction* K1() const { return K1_; }
    QAction* SCH1() const { return SCH1_; }
    QAction* OutLook1() const { return OutLook1_; }
    QAction* I1() const { return I1_; }
    QAction* Korvel1() const { return Korvel1_; }
    QAction* SET1() const { return SET1_; }
    QAction* VER1() const { return VER1_; }
    QAction* END1() const { return END1_; }
    // The quiet-hours submenu, between the show-all command and the settings:
    // its pauses, the end of a pause, and the switches of the extras.
    QMenu* QUIET1() const { return QUIET1_; }
    // What the tray hint says beyond the agent's name (until when news are
    // paused, the unread count), for trays that show no hints (GNOME):
    // greyed, shown only while there is something to say.
    QAction* QUIETSTATE1() const { return QUIETSTATE1_; }
    QAction* QUIET30() const { return QUIET30_; }
    QAction* QUIET60() const { return QUIET60_; }
    QAction* QUIETAM() const { return QUIETAM_; }
    QAction* QUIETEND() const { return QUIETEND_; }
    QAction* CALOFFER1() const { return CALOFFER1_; } // the calendar's appointment offered as destination
    QAction* RETASK1() const { return RETASK1_; }     // asked back to present once the return time has passed
    QAction* UNREAD1() const { return UNREAD1_; }     // the unread count on the icon
    QAction* DESKQUIET1() const { return DESKQUIET1_; } // the desktop's do-not-disturb holds news too
    // Where the pointer was when it last came to the icon: the balloon window
    // points there.
    QPoint TrayCursorPos() const { return TrayCursorPos_; }
    // Chooses between the tray's balloons and our own balloon window; the
    // owner reads it from the session at start.
    bool HasNotificationService() const { return HasNotificationService_; }
    void setHasNotificationService(bool has) { HasNotificationService_ = has; }
    // The desktop's tray, notification and screen facilities; nullptr
    // before createIcon.
    TrayPlatform* platform() const { return platform_; }

    // News are waiting: the icon shows the alarm pictures instead of the
    // normal ones. The user's acknowledgement ends it.
    void showNewsWaiting(bool waiting);
    bool newsWaiting() const { return newsWaiting_; }

    // Builds the icon on the given platform, which outlives the owner, and
    // shows it with its menu still empty. The icon starts deaf to the mouse.
    void createIcon(QWidget* owner, TrayPlatform& given, const CodePage& codePage);
    // Fills the icon's menu, once; it opens once the icon hears the mouse.
    void createMenu(QWidget* owner);

    void showBalloon(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout);
    void hideBalloon();
    // A notice that must not hide the balloon showing now (where the desktop
    // can show both); else the balloon's way.
    void showNotice(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout);
    // The pointer came to the icon.
    void notePointer();
    void setMouseEnabled(bool enabled);
    void setCycling(bool on);
    // One picture of MenuImage on the icon: present, away or unreachable.
    void setMenuPicture(TrayPicture picture);
    // A picture of MenuImage for a menu item; empty before the tray is built.
    QIcon menuIcon(TrayPicture picture) const;

    // Our own balloon window, on desktops whose tray shows no balloons;
    // nullptr while none is shown.
    THelpForm* helpForm() const { return helpForm_.get(); }

private:
    void createQuietMenu();

    HandlerState& handlers_;
    TrayIcon* CoolTrayIcon1_ = nullptr;
    ImageList* NormalImage_ = nullptr;
    ImageList* AlarmImage_ = nullptr;
    ImageList* MenuImage_ = nullptr;
    QMenu* PopupMenu1_ = nullptr;
    QAction* ZAI1_ = nullptr;
    QAction* BRD1_ = nullptr;
    QAction* MCHK1_ = nullptr;
    QAction* K1_ = nullptr;
    QAction* SCH1_ = nullptr;
    QAction* OutLook1_ = nullptr;
    QAction* I1_ = nullptr;
    QAction* Korvel1_ = nullptr;
    QAction* SET1_ = nullptr;
    QAction* VER1_ = nullptr;
    QAction* END1_ = nullptr;
    QMenu* QUIET1_ = nullptr;
    QAction* QUIETSTATE1_ = nullptr;
    QAction* QUIET30_ = nullptr;
    QAction* QUIET60_ = nullptr;
    QAction* QUIETAM_ = nullptr;
    QAction* QUIETEND_ = nullptr;
    QAction* CALOFFER1_ = nullptr;
    QAction* RETASK1_ = nullptr;
    QAction* UNREAD1_ = nullptr;
    QAction* DESKQUIET1_ = nullptr;
    QPoint TrayCursorPos_;
    bool HasNotificationService_ = false;
    TrayPlatform* platform_ = nullptr;
    bool newsWaiting_ = false;

    // Belongs to no window, so that it can stand beside the tray; it goes
    // with these controls, that is with the owner window.
    std::unique_ptr<THelpForm> helpForm_;
};
