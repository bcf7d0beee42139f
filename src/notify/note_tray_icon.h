#pragma once
// A note's own icon in the tray. The notes do not know how the tray is
// reached: whoever creates them hands in a factory for these icons.
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QMenu;

class NoteTrayIcon {
public:
    virtual ~NoteTrayIcon() = default;
    // One of the note's pictures (its ImageList1).
    virtual void setImageIndex(int index) = 0;
    virtual void setHint(const QString& hint) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    virtual void setPopupMenu(QMenu* menu) = 0;
    // A single click on the icon.
    std::function<void()> onClick;
};

using NoteTrayIconFactory = std::function<std::unique_ptr<NoteTrayIcon>(const QList<QIcon>& images)>;
