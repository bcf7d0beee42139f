#include "presence/dest_offer.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "presence/dest.h"

QString ReturnTextAt(QTime time)
{
    return time.toString(QStringLiteral("HH:mm")) + QStringLiteral("～");
}

QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Whole characters only: a surrogate pair is never split.
    qsizetype length = text.size();
    while (length > 0) {
        --length;
        if (length > 0 && text.at(length).isLowSurrogate())
            --length;
        if (metrics.horizontalAdvance(text.left(length)) <= width)
            break;
    }
    return text.left(length);
}

namespace {
// The text area of an editable drop-down: its width less frame and button.
// Read from the style, since the field need not be laid out before it shows.
int TextWidthOf(QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = true;
    option.frame = true;
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    // The line edit's own inner margin on either side.
    return qMax(0, field.width() - 4);
}
} // namespace

void OfferDestination(TDestForm& dest, const QString& destination, QTime returnTime)
{
    QComboBox& comment = *dest.CommentList;
    comment.setEditText(CutToWidth(destination, comment.fontMetrics(), TextWidthOf(comment)));
    dest.ComeBackList->setEditText(ReturnTextAt(returnTime));
    // The destination field has the focus when the dialog opens: the offer is
    // selected there, and the return field selects its own when tabbed to.
    if (QLineEdit* edit = comment.lineEdit())
        edit->selectAll();
    if (QLineEdit* edit = dest.ComeBackList->lineEdit())
        edit->selectAll();
}
