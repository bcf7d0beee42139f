// How long filling and unfolding a sticky note holds the user interface, for
// notes of 10 000 and 100 000 rows: the fill (cells, captions, showing the
// folded note), the unfolding, and the first paint of the unfolded list. A
// flat figure per row means the note stays linear in its rows.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <limits>

#include "notify/sticky_notes.h"

namespace {
ArrayOfTMsgComment Messages(int n)
{
    ArrayOfTMsgComment list;
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append({qint64(i) + 5'000'000'000LL, 38277.375 + i / 1440.0, QStringLiteral("送信者%1").arg(i),
                     QStringLiteral("件名 %1 の伝言").arg(i), QStringLiteral("詳細な本文がここに入ります %1").arg(i)});
    return list;
}

struct Figures {
    qint64 fillNs = std::numeric_limits<qint64>::max();
    qint64 unfoldNs = std::numeric_limits<qint64>::max();
    qint64 paintNs = std::numeric_limits<qint64>::max();
};

Figures Measure(int n)
{
    const ArrayOfTMsgComment list = Messages(n);
    Figures best;
    for (int round = 0; round < 3; ++round) {
        StickyNotes notes;
        TFusenForm& note = notes.create(NoteKind::Msg, NoteHooks{});
        QElapsedTimer timer;
        timer.start();
        note.ShowMsgList(list);
        best.fillNs = std::min(best.fillNs, timer.nsecsElapsed());
        timer.restart();
        note.AlarmCaptionClick();
        best.unfoldNs = std::min(best.unfoldNs, timer.nsecsElapsed());
        timer.restart();
        note.grab();
        best.paintNs = std::min(best.paintNs, timer.nsecsElapsed());
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "rows      fill ms  unfold ms  paint ms  fill ns/row\n";
    for (int n : {10'000, 100'000}) {
        const Figures f = Measure(n);
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(n, -8)
                   .arg(f.fillNs / 1e6, 8, 'f', 1)
                   .arg(f.unfoldNs / 1e6, 10, 'f', 2)
                   .arg(f.paintNs / 1e6, 9, 'f', 2)
                   .arg(double(f.fillNs) / n, 12, 'f', 0);
    }
    return 0;
}
