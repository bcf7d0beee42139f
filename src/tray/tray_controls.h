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
class ImageList;
class QAction;
class QMenu;
class QWidget;
class THelpForm;
class TrayIcon;
class TrayPlatform;

struct TrayControls {
    TrayControls();
    ~TrayControls();
    TrayControls(const TrayControls&) = delete;
    TrayControls& operator=(const TrayControls&) = delete;

    TrayIcon* CoolTrayIcon1 = nullptr;
    ImageList* NormalImage = nullptr;
    ImageList* AlarmImage = nullptr;
    ImageList* MenuImage = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ZAI1 = nullptr;
    QAction* BRD1 = nullptr;
    QAction* MCHK1 = nullptr;
    QAction* K1 = nullptr;
    QAction* SCH1 = nullptr;
    QAction* OutLook1 = nullptr;
    QAction* I1 = nullptr;
    QAction* Korvel1 = nullptr;
    QAction* SET1 = nullptr;
    QAction* VER1 = nullptr;
    QAction* END1 = nullptr;
    // The quiet-hours submenu, between the show-all command and the settings:
    // its pauses, the end of a pause, and the switches of the extras.
    QMenu* QUIET1 = nullptr;
    // What the tray hint says beyond the agent's name (until when news are
    // paused, the unread count), for trays that show no hints (GNOME):
    // greyed, shown only while there is something to say.
    QAction* QUIETSTATE1 = nullptr;
    QAction* QUIET30 = nullptr;
    QAction* QUIET60 = nullptr;
    QAction* QUIETAM = nullptr;
    QAction* QUIETEND = nullptr;
    QAction* CALOFFER1 = nullptr; // the calendar's appointment offered as destination
    QAction* RETASK1 = nullptr;   // asked back to present once the return time has passed
    QAction* UNREAD1 = nullptr;   // the unread count on the icon
    QAction* DESKQUIET1 = nullptr; // the desktop's do-not-disturb holds news too
    // Where the pointer was when it last came to the icon: the balloon window
    // points there.
    QPoint TrayCursorPos;
    // Read at start; chooses between the tray's balloons and our own balloon window.
    bool HasNotificationService = false;
    // The desktop's tray, notification and screen facilities.
    TrayPlatform* platform = nullptr;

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

    // Belongs to no window, so that it can stand beside the tray; it goes
    // with these controls, that is with the owner window.
    std::unique_ptr<THelpForm> helpForm_;
};
