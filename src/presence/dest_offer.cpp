#include "presence/dest_offer.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBoundaryFinder>

#include "presence/dest.h"

QString ReturnTextAt(QTime time)
{
    return time.toString(QStringLiteral("HH:mm")) + QStringLiteral("～");
}

QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    // Where a reader's characters end: a kana with its sound mark, a kanji
    // with its variant selector, an emoji sequence stay whole. No field shows
    // more of them than it has pixels, so a long text is looked at no further.
    QList<qsizetype> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = graphemes.toNextBoundary(); end > 0 && ends.size() <= width; end = graphemes.toNextBoundary())
        ends.append(end);
    if (ends.isEmpty() || (ends.last() == text.size() && metrics.horizontalAdvance(text) <= width))
        return text;
    const QString mark = QStringLiteral("…");
    const auto start = [&](qsizetype index) {
        QString kept = text.left(ends[index]);
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        return kept;
    };
    // The longest start that fits with the mark, found by halving.
    QString best;
    qsizetype low = 0;
    qsizetype high = ends.size() - 1;
    while (low <= high) {
        const qsizetype middle = low + (high - low) / 2;
        const QString kept = start(middle);
        if (metrics.horizontalAdvance(kept + mark) <= width) {
            best = kept;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best + mark;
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
