/*
 * Draws the notes' seven icons in code instead of loading images. Each drawing function paints on
 * a 16-unit square. Render scales it onto a pixmap, and Picture packs a 16-pixel and a 32-pixel
 * pixmap into one QIcon. NoteImageList returns the icons in the order NotePictures numbers them.
 */
#include "notify/note_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {
using Draw = std::function<void(QPainter&)>;

// Drawn on a 16-unit canvas, scaled to the pixmap's size.
QPixmap Render(int size, const Draw& draw)
{
    QPixmap pixmap(size, size);
    // The pixmap starts transparent, so only the drawn shapes show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At 32 pixels the factor is 2, so a 1-unit outline is 2 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

QIcon Picture(const Draw& draw)
{
    QIcon icon;
    // With two sizes, QIcon can pick the nearer one instead of scaling a single picture.
    icon.addPixmap(Render(16, draw));
    icon.addPixmap(Render(32, draw));
    return icon;
}

const QPen Outline(Qt::black, 1.0);

void Mailbox(QPainter& p)
{
    p.setPen(Outline);
    p.setBrush(QColor(70, 110, 200));
    // Coordinates ending in .5 put the 1-unit outline on pixel centres at 16 pixels, which keeps
    // it sharp under antialiasing.
    p.drawRoundedRect(QRectF(1.5, 5.5, 11, 7), 3, 3);
    p.fillRect(QRectF(6.5, 12.5, 2, 3), QColor(120, 80, 40));
    p.setBrush(Qt::red);
    p.drawRect(QRectF(12.5, 1.5, 1.5, 7));
    p.drawRect(QRectF(12.5, 1.5, 3, 2.5));
}

void Watch(QPainter& p)
{
    p.setPen(Outline);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(QRectF(5.5, 0.5, 5, 3));
    p.drawRect(QRectF(5.5, 12.5, 5, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
    p.drawLine(QPointF(8, 8), QPointF(10.5, 9));
}

void Clipboard(QPainter& p)
{
    p.setPen(Outline);
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(QRectF(2.5, 1.5, 11, 14));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 3.5, 7, 10));
    p.setBrush(QColor(180, 180, 180));
    p.drawRect(QRectF(5.5, 0.5, 5, 2));
    // Form lines at y 6, 8, 10 and 12 make four lines.
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
}

void Bell(QPainter& p)
{
    QPainterPath bell;
    bell.moveTo(8, 1.5);
    bell.cubicTo(3.5, 1.5, 4, 8, 2, 12.5);
    bell.lineTo(14, 12.5);
    bell.cubicTo(12, 8, 12.5, 1.5, 8, 1.5);
    p.setPen(Outline);
    p.setBrush(QColor(240, 200, 0));
    p.drawPath(bell);
    p.drawEllipse(QRectF(6.5, 12.5, 3, 3));
}

void BlankNote(QPainter& p)
{
    QPainterPath note;
    note.moveTo(2.5, 1.5);
    note.lineTo(10.5, 1.5);
    note.lineTo(13.5, 4.5);
    note.lineTo(13.5, 14.5);
    note.lineTo(2.5, 14.5);
    note.closeSubpath();
    p.setPen(Outline);
    p.setBrush(QColor(255, 255, 200));
    p.drawPath(note);
}

void List(QPainter& p)
{
    p.setPen(Outline);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    // Three entries sit at y 4, 7 and 10, each a blue 2-unit square with a line through its
    // middle.
    for (int y = 4; y <= 12; y += 3) {
        p.fillRect(QRectF(3, y, 2, 2), Qt::blue);
        p.drawLine(QPointF(6.5, y + 1), QPointF(12.5, y + 1));
    }
}

void Cross(QPainter& p)
{
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}
} // namespace

QList<QIcon> NoteImageList()
{
    // The position in this list is the index. Entries 4, 5 and 6 must stay BlankNote, List and
    // Cross to match NotePictures, and the list must hold Count pictures.
    return {Picture(Mailbox),   Picture(Watch), Picture(Clipboard), Picture(Bell),
            Picture(BlankNote), Picture(List),  Picture(Cross)};
}
