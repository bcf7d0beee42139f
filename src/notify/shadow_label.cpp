#include "notify/shadow_label.h"

#include <QPainter>

void ShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QRect area = contentsRect().adjusted(margin(), 0, 0, 0);
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    p.setPen(Qt::white);
    p.drawText(area.translated(2, 2), flags, text());
    p.setPen(Qt::black);
    p.drawText(area, flags, text());
}
