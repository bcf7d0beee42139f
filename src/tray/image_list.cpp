/*
 * Builds numbered picture lists whose pictures are SVG files drawn lazily. fromSvgFolder records
 * one shared Picture per index and leaves its icon slot empty. icon() fills that slot from the
 * Picture on first request. deferredIcon() hands out a QIcon whose engine holds the same Picture,
 * so whichever is asked first does the drawing and the other reuses it. RenderSvg and renderIcon
 * both draw through renderWith onto a transparent ARGB image.
 */
#include "tray/image_list.h"

#include <algorithm>
#include <optional>

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "tray/tray_pictures.h"

namespace {

// Returns a null image for an unreadable file or for an empty size; renderIcon skips such an image
// and RenderSvg hands it on.
QImage renderWith(QSvgRenderer& renderer, QSize size, bool antialiased)
{
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialised, so the fill keeps whatever the SVG does not cover
    // see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Drawn at both sizes so that neither is a blurred scaling of the other.
QIcon renderIcon(const QString& path)
{
    TrayPictures::EnsureLoaded();
    QSvgRenderer renderer(path);
    QIcon icon;
    // With ImageSize 16 this adds a 16 x 16 and a 32 x 32 pixmap, and the QIcon chooses between
    // them by the size asked for.
    for (int size : {ImageList::ImageSize, 2 * ImageList::ImageSize}) {
        const QImage image = renderWith(renderer, QSize(size, size), true);
        // When the file cannot be read, no pixmap is added and the icon stays null, keeping its
        // index.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

QImage RenderSvg(const QString& path, QSize size, bool antialiased)
{
    TrayPictures::EnsureLoaded();
    QSvgRenderer renderer(path);
    return renderWith(renderer, size, antialiased);
}

// One picture from a file, drawn once, on the first ask.
struct ImageList::Picture {
    QString path;
    std::optional<QIcon> drawn;

    const QIcon& icon()
    {
        // The optional, not a null QIcon, records that drawing was tried, so an unreadable file is
        // read only once and then stays an empty icon.
        if (!drawn)
            drawn = renderIcon(path);
        return *drawn;
    }
};

namespace {

// Hands every question to the picture, which is drawn on the first of them.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<ImageList::Picture> picture) :
        picture_(std::move(picture))
    {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        picture_->icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture_->icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture_->icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The size is divided by the scale before the drawn icon is asked: 32 x 32 at scale 2
        // becomes a 16 x 16 request at ratio 2.
        return picture_->icon().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return picture_->icon().availableSizes(mode, state);
    }
    // Even the question whether the icon is empty draws the picture.
    bool isNull() override { return picture_->icon().isNull(); }
    QString key() const override { return QStringLiteral("KorvelDeferredSvg"); }
    // A clone shares the same Picture, so the drawing it causes is also seen by the original and
    // by icon().
    QIconEngine* clone() const override { return new DeferredIconEngine(picture_); }

private:
    std::shared_ptr<ImageList::Picture> picture_;
};

} // namespace

ImageList::ImageList(QList<QIcon> images, QObject* parent) :
    QObject(parent),
    images_(std::move(images))
{}

ImageList* ImageList::fromSvgFolder(const QString& folder, int count, QObject* parent)
{
    // count null slots are made up front, so count() and the range checks hold before anything is
    // drawn; a negative count gives an empty list.
    auto* list = new ImageList(QList<QIcon>(std::max(count, 0)), parent);
    for (int i = 0; i < count; ++i) {
        auto picture = std::make_shared<Picture>();
        // Two digits, zero-padded: index 3 gives <folder>/03.svg.
        picture->path = QStringLiteral("%1/%2.svg").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
        list->files_.append(std::move(picture));
    }
    return list;
}

QIcon ImageList::icon(int index) const
{
    if (index < 0 || index >= images_.size())
        return {};
    // A null slot backed by a Picture is filled on first request; images_ is mutable so this const
    // method can keep it. Icons given to the constructor have no files_ entry and are returned as
    // they are.
    if (index < files_.size() && files_.at(index) && images_.at(index).isNull())
        images_[index] = files_.at(index)->icon();
    return images_.at(index);
}

QIcon ImageList::deferredIcon(int index) const
{
    if (index < 0 || index >= images_.size())
        return {};
    // Once the Picture is drawn, the plain cached icon is returned instead of a new engine.
    if (index < files_.size() && files_.at(index) && !files_.at(index)->drawn)
        return QIcon(new DeferredIconEngine(files_.at(index)));
    return icon(index);
}

QPixmap ImageList::pixmap(int index, int size) const
{
    return icon(index).pixmap(QSize(size, size));
}
