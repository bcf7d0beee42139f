#include "tray/image_list.h"

#include <algorithm>

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "tray/tray_pictures.h"

namespace {

QImage renderWith(QSvgRenderer& renderer, QSize size, bool antialiased)
{
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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
    for (int size : {ImageList::ImageSize, 2 * ImageList::ImageSize}) {
        const QImage image = renderWith(renderer, QSize(size, size), true);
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

ImageList::ImageList(QList<QIcon> images, QObject* parent) :
    QObject(parent),
    images_(std::move(images))
{}

ImageList* ImageList::fromSvgFolder(const QString& folder, int count, QObject* parent)
{
    auto* list = new ImageList(QList<QIcon>(std::max(count, 0)), parent);
    for (int i = 0; i < count; ++i)
        list->pending_.append(QStringLiteral("%1/%2.svg").arg(folder).arg(i, 2, 10, QLatin1Char('0')));
    return list;
}

QIcon ImageList::icon(int index) const
{
    if (index < 0 || index >= images_.size())
        return {};
    if (index < pending_.size() && !pending_.at(index).isEmpty()) {
        images_[index] = renderIcon(pending_.at(index));
        pending_[index].clear();
    }
    return images_.at(index);
}

QPixmap ImageList::pixmap(int index, int size) const
{
    return icon(index).pixmap(QSize(size, size));
}
