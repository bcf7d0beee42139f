#pragma once
// A sticky note's icon in the tray, made of the tray's own icon class.
#include <memory>

#include "notify/note_tray_icon.h"

class CodePage;
class ImageList;
class TrayIcon;
class TrayPlatform;

class TrayNoteIcon final : public NoteTrayIcon {
public:
    TrayNoteIcon(TrayPlatform& platform, const CodePage& codePage, const QList<QIcon>& images);
    ~TrayNoteIcon() override;

    void setImageIndex(int index) override;
    void setHint(const QString& hint) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void setPopupMenu(QMenu* menu) override;

    TrayIcon& icon() { return *icon_; }

private:
    std::unique_ptr<ImageList> images_;
    std::unique_ptr<TrayIcon> icon_;
};
