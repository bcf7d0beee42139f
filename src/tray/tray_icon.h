#pragma once
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "desktop/balloon_icon.h"
#include "desktop/tray_host.h"
#include "tray/tray_click_rule.h"

class CodePage;
class ImageList;
class NotificationSender;
class TrayPlatform;
class TrayTimer;

// The agent's icon in the tray: pictures from image lists, frame cycling,
// balloons, and the mouse events the agent listens to. All of its state can be
// read back, so it is tested with a host double and no tray at all.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Where a balloon went.
    enum class BalloonRoute { None, Notification, HostMessage };
    struct Balloon {
        QString title;                        // as shown, after the cut
        QString text;                         // as shown, after the cut
        BalloonIcon icon = BalloonIcon::None; // one of the four kinds
        std::chrono::seconds timeout{0};
        BalloonRoute route = BalloonRoute::None;
    };
    // The picture on the icon and where it came from.
    struct Picture {
        const ImageList* list = nullptr;
        int index = -1;
    };

    TrayIcon(TrayPlatform& platform, const CodePage& codePage, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setHint(const QString& hint);
    QString hint() const { return hint_; }

    // Choosing a list shows its first image at once.
    void setIconList(ImageList* list);
    ImageList* iconList() const { return iconList_; }
    void setIconIndex(int index);
    int iconIndex() const { return iconIndex_; }

    void setCycleInterval(int milliseconds);
    int cycleInterval() const { return cycleInterval_; }
    // Switching on starts from the first image of the current list; switching
    // off leaves the frame reached on the icon.
    void setCycleIcons(bool on);
    bool cycleIcons() const { return cycleIcons_; }

    // Off: the icon ignores the mouse (no events; the menu stays attached, for
    // trays that read it only once, but is greyed and reports nothing).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setIconVisible(bool visible);
    // Runs `then` once the shown icon is drawn in the tray (see TrayHost).
    void whenDrawn(QObject* context, std::function<void()> then) { host_->whenDrawn(context, std::move(then)); }
    bool iconVisible() const { return iconVisible_; }

    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return popupMenu_; }

    // On: report the pointer reaching the icon. The trays here do not say when
    // the pointer enters, so the report comes when the user clicks the icon or
    // opens its menu: the moment the user last reached for it.
    void setWantEnterExitEvents(bool want) { wantEnterExit_ = want; }
    bool wantEnterExitEvents() const { return wantEnterExit_; }

    // Minimising `window` hides it instead of leaving it on the task bar.
    void setMinimizeToTray(QWidget* window);

    // One image of any list becomes the picture; it stays until the next change.
    void setPictureFrom(const ImageList& list, int index);
    Picture picture() const { return picture_; }
    QIcon pictureIcon() const;

    // A count drawn over every picture the icon shows, frames included; 0
    // shows the pictures as they are.
    void setBadge(int count);
    int badge() const { return badge_; }
    // What the tray shows: the picture, with the badge when there is one.
    QIcon shownIcon() const;

    // The tray's own balloon: title cut to 63 bytes, text to 255, replacing one
    // still showing. Goes to the desktop's notification service when it runs, else
    // to the host's own balloon.
    void showBalloonHint(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout);
    void hideBalloonHint();
    // A notice beside the balloon: it neither replaces the balloon nor is
    // replaced by it, and answers no click. Where the desktop's notification
    // service cannot show it, it goes the balloon's way instead.
    void showNotice(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout);
    Balloon lastBalloon() const { return lastBalloon_; }
    Balloon lastNotice() const { return lastNotice_; }
    bool balloonShowing() const { return balloonShowing_; }

    bool trayAvailable() const;
    // A desktop without a tray (a stock GNOME session) is told so after this
    // long: the panel of a desktop that has one is up well within it.
    static constexpr int TrayMissingNoticeMs = 60'000;
    // Advances the cycling by one frame, as the cycle timer does.
    void cycleStep();

signals:
    void click();
    void dblClick();
    void mouseEnter();
    void balloonHintClick();
    // The user closed the balloon without choosing it.
    void balloonDismissed();
    // The menu is about to open.
    void popupOpening();
    // No tray has appeared within TrayMissingNoticeMs of the icon's creation;
    // sent once. The icon keeps waiting for one.
    void trayStillMissing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(TrayHost::Activation reason);
    void onClickDelayOver();
    void onBalloonClicked();
    void onNotificationFailed();
    void showPicture(const ImageList* list, int index);
    void pushToHost();
    void reportReach();
    void onTrayWaitOver();

    TrayPlatform& platform_;
    const CodePage& codePage_;
    std::unique_ptr<TrayHost> host_;
    std::unique_ptr<TrayTimer> cycleTimer_;
    std::unique_ptr<TrayTimer> clickTimer_;
    std::unique_ptr<TrayTimer> trayWaitTimer_;
    NotificationSender* notifications_ = nullptr;

    QString hint_;
    ImageList* iconList_ = nullptr;
    int iconIndex_ = 0;
    int cycleInterval_ = 200;
    bool cycleIcons_ = false;
    bool enabled_ = true;
    bool iconVisible_ = false;
    bool wantEnterExit_ = false;
    QPointer<QMenu> popupMenu_;
    QPointer<QWidget> minimizeWindow_;
    Picture picture_;
    Balloon lastBalloon_;
    Balloon lastNotice_;
    bool balloonShowing_ = false;
    int badge_ = 0;
    TrayClickRule clickRule_;
};
