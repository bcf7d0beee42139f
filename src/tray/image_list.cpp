#include "tray/image_list.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "tray/tray_pictures.h"

QImage RenderSvg(const QString& path, QSize size, bool antialiased)
{
    TrayPictures::EnsureLoaded();
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

ImageList::ImageList(QList<QIcon> images, QObject* parent) :
    QObject(parent),
    images_(std::move(images))
{}

ImageList* ImageList::fromSvgFolder(const QString& folder, int count, QObject* parent)
{
    QList<QIcon> images;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/%2.svg").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
        QIcon icon;
        // Drawn at both sizes so that neither is a blurred scaling of the other.
        for (int size : {ImageSize, 2 * ImageSize}) {
            const QImage image = RenderSvg(path, QSize(size, size));
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        }
        images.append(icon);
    }
    return new ImageList(std::move(images), parent);
}

QIcon ImageList::icon(int index) const
{
    if (index < 0 || index >= images_.size())
        return {};
    return images_.at(index);
}

QPixmap ImageList::pixmap(int index, int size) const
{
    return icon(index).pixmap(QSize(size, size));
}
