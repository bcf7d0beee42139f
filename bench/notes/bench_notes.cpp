// How long filling and unfolding a sticky note holds the user interface, for
// notes of 1 000, 10 000 and 100 000 rows: the fill (cells, captions, showing the
// folded note), the unfolding, and the first paint of the unfolded list. A
// flat figure per row means the note stays linear in its rows; the last line
// gives the fill per row at 100 000 against 1 000. Best of several rounds, in
// the thread's own CPU time (a shared machine preempts long runs more often
// than short ones).
#include <QApplication>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <limits>

#include "notify/sticky_notes.h"
#include "platform/handler_state.h"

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

qint64 ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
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
    const int rounds = n >= 100'000 ? 5 : 15;
    for (int round = 0; round < rounds; ++round) {
        HandlerState handlers;
        StickyNotes notes(handlers);
        TFusenForm& note = notes.create(NoteKind::Msg, NoteHooks{});
        qint64 start = ThreadCpuNs();
        note.ShowMsgList(list);
        best.fillNs = std::min(best.fillNs, ThreadCpuNs() - start);
        start = ThreadCpuNs();
        note.AlarmCaptionClick();
        best.unfoldNs = std::min(best.unfoldNs, ThreadCpuNs() - start);
        start = ThreadCpuNs();
        note.grab();
        best.paintNs = std::min(best.paintNs, ThreadCpuNs() - start);
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "rows      fill ms  unfold ms  paint ms  fill ns/row\n";
    double first = 0;
    double last = 0;
    for (int n : {1'000, 10'000, 100'000}) {
        const Figures f = Measure(n);
        last = double(f.fillNs) / n;
        if (first == 0)
            first = last;
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(n, -8)
                   .arg(f.fillNs / 1e6, 8, 'f', 1)
                   .arg(f.unfoldNs / 1e6, 10, 'f', 2)
                   .arg(f.paintNs / 1e6, 9, 'f', 2)
                   .arg(double(f.fillNs) / n, 12, 'f', 0);
        out.flush();
    }
    out << QStringLiteral("fill per row, 100k / 1k: %1\n").arg(last / first, 0, 'f', 2);
    return 0;
}
