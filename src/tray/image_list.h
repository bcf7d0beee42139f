#pragma once
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// A numbered set of small pictures (16 x 16, with a twice-as-large rendering for
// dense screens): the tray icon's frames and the menu's pictures.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QList<QIcon> images, QObject* parent = nullptr);

    // Pictures <folder>/00.svg, 01.svg, ... count of them, each drawn when it
    // is first asked for: most frames are never shown in a day, and drawing all
    // of them at start kept the tray icon waiting. A picture that cannot be
    // read stays empty rather than shifting the numbers of the others.
    static ImageList* fromSvgFolder(const QString& folder, int count, QObject* parent = nullptr);

    int count() const { return static_cast<int>(images_.size()); }
    // An empty icon for an index out of range.
    QIcon icon(int index) const;
    // The same picture, drawn only when something first paints or measures
    // it: a menu's pictures wait until the menu is opened. It shares the
    // drawing with icon(index) and stays valid after the list is gone.
    QIcon deferredIcon(int index) const;
    QPixmap pixmap(int index, int size = ImageSize) const;

    static constexpr int ImageSize = 16;

    struct Picture; // one picture from a file and its drawing, once drawn

private:
    // The pictures handed out; a picture from a file is filled in from
    // files_ (same index), which draws it once and keeps the drawing.
    mutable QList<QIcon> images_;
    QList<std::shared_ptr<Picture>> files_;
};

// Renders an SVG file at the given pixel size (a null image when unreadable).
QImage RenderSvg(const QString& path, QSize size, bool antialiased = true);
