#pragma once
// A note's tray icon that only remembers what it was told.
#include "notify/note_tray_icon.h"

class FakeNoteTrayIcon final : public NoteTrayIcon {
public:
    void setImageIndex(int i) override { index = i; }
    void setHint(const QString& h) override { hint = h; }
    void setVisible(bool v) override { visible = v; }
    bool isVisible() const override { return visible; }
    void setPopupMenu(QMenu* m) override { menu = m; }
    void userClicks() { onClick(); }

    int index = -1;
    QString hint;
    bool visible = false;
    QMenu* menu = nullptr;
};
