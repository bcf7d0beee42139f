/*
 * Presents a tray icon and its image list as a sticky note's tray icon. The constructor hands the
 * images to the icon, each setter forwards to it, and the icon's click signal reaches the onClick
 * callback when one is set.
 */
#include "app/note_tray_icon_impl.h"

#include "tray/image_list.h"
#include "tray/tray_icon.h"

TrayNoteIcon::TrayNoteIcon(TrayPlatform& platform, const CodePage& codePage, const QList<QIcon>& images) :
    images_(std::make_unique<ImageList>(images)),
    icon_(std::make_unique<TrayIcon>(platform, codePage))
{
    icon_->setIconList(images_.get());
    // Cycling is off, so the picture shown changes only through setImageIndex.
    icon_->setCycleIcons(false);
    // Because icon_ is the connection's context, the connection ends when icon_ is destroyed in
    // the destructor, so the lambda never runs on a dead this.
    QObject::connect(icon_.get(), &TrayIcon::click, icon_.get(), [this] {
        if (onClick)
            onClick();
    });
}

TrayNoteIcon::~TrayNoteIcon()
{
    // The icon is hidden first so it leaves the tray before it is destroyed.
    icon_->setIconVisible(false);
    icon_.reset(); // before the pictures it shows
}

void TrayNoteIcon::setImageIndex(int index)
{
    icon_->setIconIndex(index);
}

void TrayNoteIcon::setHint(const QString& hint)
{
    icon_->setHint(hint);
}

void TrayNoteIcon::setVisible(bool visible)
{
    icon_->setIconVisible(visible);
}

bool TrayNoteIcon::isVisible() const
{
    return icon_->iconVisible();
}

void TrayNoteIcon::setPopupMenu(QMenu* menu)
{
    icon_->setPopupMenu(menu);
}
