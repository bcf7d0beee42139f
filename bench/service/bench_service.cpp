// Writing and reading answers of 1 000, 10 000 and 100 000 items. The time
// per item should stay flat as the answer grows: nothing in the client may
// be quadratic in the size of an answer. "write" is the stand-in portal
// writing the MailList answer, "read" the agent reading it, "request" the
// agent writing an AppointmentReg request of as many entries.
//
// The largest answers also pay for fresh pages from the system on every run
// (glibc returns big blocks at once); to see the code's own cost alone, run with
// MALLOC_MMAP_THRESHOLD_=2147483647 MALLOC_TRIM_THRESHOLD_=4294967295.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/korvel_error.h"
#include "portal_service.h"
#include "service/soap_request.h"
#include "service/soap_response.h"

namespace {
// Best of a few runs, in microseconds.
double Best(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = qMin(best, t.nsecsElapsed() / 1000.0);
    }
    return best;
}

long PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// Bytes the heap hands out right now: what a reader holds while it lives.
qint64 HeapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

void TinyElements()
{
    std::printf("\n%10s %11s %14s %10s %10s  %s\n", "elements", "answer KiB", "read us/elem", "held MiB", "held/size",
                "outcome");
    for (qsizetype n : {100'000, 999'000, 7'800'000}) {
        const QByteArray answer = PortalSoap::response(ServiceNamespace, QStringLiteral("MailList"),
                                                       QStringLiteral("<MailListResult>")
                                                           + QStringLiteral("<a/>").repeated(n)
                                                           + QStringLiteral("</MailListResult>"));
        const qint64 before = HeapInUse();
        qint64 held = 0;
        QString outcome;
        QElapsedTimer t;
        t.start();
        try {
            const SoapResponse response(answer);
            held = HeapInUse() - before;
            outcome = response.hasResult() ? QStringLiteral("read") : QStringLiteral("no result");
        } catch (const KorvelError& e) {
            outcome = e.message();
        }
        const double us = t.nsecsElapsed() / 1000.0;
        std::printf("%10lld %11lld %14.3f %10.1f %10.2f  %s\n", static_cast<long long>(n),
                    static_cast<long long>(answer.size() / 1024), us / static_cast<double>(n), held / 1048576.0,
                    static_cast<double>(held) / static_cast<double>(answer.size()), qPrintable(outcome));
        std::fflush(stdout);
    }
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("%8s %11s %14s %14s %16s %10s\n", "items", "answer KiB", "write us/item", "read us/item",
                "request us/item", "peak MiB");
    for (int n : {1'000, 10'000, 100'000}) {
        ArrayOfTMailHeader mails;
        ArrayOfTSchedule schedules;
        mails.reserve(n);
        schedules.reserve(n);
        for (int i = 0; i < n; ++i) {
            mails.append(TMailHeader{QStringLiteral("mail-%1").arg(i), 45000.0 + i / 1440.0,
                                     QStringLiteral("差出人 %1").arg(i % 97),
                                     QStringLiteral("件名 <%1> & お知らせ").arg(i)});
            schedules.append(TSchedule{0, 45000.0 + i / 24.0, 45000.5 + i / 24.0, 2, QStringLiteral("予定 %1").arg(i),
                                       QStringLiteral("備考")});
        }
        const int runs = n >= 100'000 ? 3 : 7;

        QByteArray answer;
        const double write = Best(runs, [&] {
            answer = PortalSoap::response(ServiceNamespace, QStringLiteral("MailList"),
                                          PortalSoap::mailHeaders(mails, QStringLiteral("MailListResult")));
        });
        qsizetype readCount = 0;
        const double read = Best(runs,
                                 [&] { readCount = SoapResponse(answer).mailHeaderArray(RecordEvents{}).size(); });
        qsizetype requestBytes = 0;
        const double request = Best(runs, [&] {
            SoapRequestWriter w(ServiceNamespace, QStringLiteral("AppointmentReg"));
            w.addInt64(QStringLiteral("UniqID"), 1001);
            w.addSchedules(QStringLiteral("Schedules"), schedules);
            requestBytes = w.finish().size();
        });
        if (readCount != n || requestBytes == 0) {
            std::fprintf(stderr, "read %lld of %d items\n", static_cast<long long>(readCount), n);
            return 1;
        }
        std::printf("%8d %11lld %14.3f %14.3f %16.3f %10.1f\n", n, static_cast<long long>(answer.size() / 1024),
                    write / n, read / n, request / n, PeakKiB() / 1024.0);
        std::fflush(stdout);
    }
    TinyElements();
    return 0;
}
