// Writing and reading answers of 1 000, 10 000 and 100 000 items. The time
// per item should stay flat as the answer grows: nothing in the client may
// be quadratic in the size of an answer. "write" is the stand-in portal
// writing the MailList answer, "read" the agent reading it, "request" the
// agent writing an AppointmentReg request of as many entries. "proc peak" is the
// whole process's high-water mark so far (the records, the writer's text and
// the answer included), not what reading holds: that is in the next table.
//
// "reading per kind" reads answers of 1 000 and 100 000 items of each kind and
// prints the time per item and the heap the reading holds at its peak (the
// document and the records it builds, counted by every allocation of the
// process) against the answer's size.
//
// The largest answers also pay for fresh pages from the system on every run
// (glibc returns big blocks at once); to see the code's own cost alone, run with
// MALLOC_MMAP_THRESHOLD_=2147483647 MALLOC_TRIM_THRESHOLD_=4294967295.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/korvel_error.h"
#include "portal_service.h"
#include "service/soap_request.h"
#include "service/soap_response.h"

#ifdef __GLIBC__
// Every allocation of the process goes through these, so the bench can tell
// the most the heap held between two points.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<qint64> heapNow{0};
std::atomic<qint64> heapPeak{0};

void* Counted(void* p)
{
    if (p) {
        const qint64 now = heapNow += static_cast<qint64>(malloc_usable_size(p));
        qint64 peak = heapPeak.load();
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}

void Uncount(void* p)
{
    if (p)
        heapNow -= static_cast<qint64>(malloc_usable_size(p));
}
} // namespace

extern "C" {
void* malloc(size_t size) noexcept
{
    return Counted(__libc_malloc(size));
}
void* calloc(size_t count, size_t size) noexcept
{
    return Counted(__libc_calloc(count, size));
}
void* realloc(void* p, size_t size) noexcept
{
    Uncount(p);
    void* moved = __libc_realloc(p, size);
    if (!moved && size != 0 && p) // failed: the old block stays
        return Counted(p);
    return Counted(moved);
}
void* memalign(size_t alignment, size_t size) noexcept
{
    return Counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    void* p = Counted(__libc_memalign(alignment, size));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept
{
    Uncount(p);
    __libc_free(p);
}
}
#endif

namespace {
double ThreadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Best of a few runs, in microseconds of the thread's own CPU time: on a
// shared machine a long run is more often preempted than a short one, which
// wall time would count against the long run.
double Best(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double start = ThreadCpuUs();
        work();
        best = qMin(best, ThreadCpuUs() - start);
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

// Runs `work` and answers the most the heap held during it beyond what it held
// before.
qint64 PeakDuring(const std::function<void()>& work)
{
#ifdef __GLIBC__
    const qint64 before = heapNow.load();
    heapPeak = before;
    work();
    return heapPeak.load() - before;
#else
    work();
    return 0;
#endif
}

struct Kind {
    const char* name;
    std::function<QByteArray(int n)> answer;
    std::function<qsizetype(const SoapResponse&)> read;
};

QByteArray Answer(const QString& operation, const QString& result)
{
    return PortalSoap::response(ServiceNamespace, operation, result);
}

void ReadingPerKind()
{
    const Kind kinds[] = {
        {"mail",
         [](int n) {
             ArrayOfTMailHeader items;
             for (int i = 0; i < n; ++i)
                 items.append({QStringLiteral("mail-%1").arg(i), 45000.0 + i / 1440.0,
                               QStringLiteral("差出人 %1").arg(i % 97), QStringLiteral("件名 <%1> & お知らせ").arg(i)});
             return Answer(QStringLiteral("MailList"),
                           PortalSoap::mailHeaders(items, QStringLiteral("MailListResult")));
         },
         [](const SoapResponse& r) { return r.mailHeaderArray(RecordEvents{}).size(); }},
        {"schedule",
         [](int n) {
             ArrayOfTSchedule items;
             for (int i = 0; i < n; ++i)
                 items.append({1000 + i, 45000.0 + i / 24.0, 45000.5 + i / 24.0, 2, QStringLiteral("予定 %1").arg(i),
                               QStringLiteral("備考 %1").arg(i % 13)});
             return Answer(QStringLiteral("Schedule"), PortalSoap::schedules(items, QStringLiteral("ScheduleResult")));
         },
         [](const SoapResponse& r) { return r.scheduleArray(RecordEvents{}).size(); }},
        {"message",
         [](int n) {
             ArrayOfTMsgComment items;
             for (int i = 0; i < n; ++i)
                 items.append({5'000'000'000LL + i, 45000.0 + i / 1440.0, QStringLiteral("送信者%1").arg(i % 97),
                               QStringLiteral("件名 %1 の伝言").arg(i), QStringLiteral("詳細な本文 %1").arg(i)});
             return Answer(QStringLiteral("MsgBoard"),
                           PortalSoap::msgComments(items, QStringLiteral("MsgBoardResult")));
         },
         [](const SoapResponse& r) { return r.msgCommentArray(RecordEvents{}).size(); }},
        {"approval",
         [](int n) {
             ArrayOfTSanction items;
             for (int i = 0; i < n; ++i)
                 items.append({QStringLiteral("sanc-%1").arg(i), 45000.0 + i / 1440.0,
                               QStringLiteral("稟議 %1 の承認").arg(i), i % 2 == 0});
             return Answer(QStringLiteral("ApprovalRequest"),
                           PortalSoap::sanctions(items, QStringLiteral("ApprovalRequestResult")));
         },
         [](const SoapResponse& r) { return r.sanctionArray(RecordEvents{}).size(); }},
    };

    std::printf("\nreading per kind\n%10s %8s %11s %13s %15s %10s\n", "kind", "items", "answer KiB", "read ns/item",
                "peak heap MiB", "peak/size");
    for (const Kind& kind : kinds) {
        double perItem[2] = {};
        int row = 0;
        for (int n : {1'000, 100'000}) {
            const QByteArray answer = kind.answer(n);
            const int runs = n >= 100'000 ? 5 : 51;
            qsizetype count = 0;
            const double us = Best(runs, [&] { count = kind.read(SoapResponse(answer)); });
            const qint64 peak = PeakDuring([&] { count = kind.read(SoapResponse(answer)); });
            if (count != n) {
                std::fprintf(stderr, "read %lld of %d %s items\n", static_cast<long long>(count), n, kind.name);
                std::exit(1);
            }
            perItem[row++] = us * 1000.0 / n;
            std::printf("%10s %8d %11lld %13.1f %15.1f %10.2f\n", kind.name, n,
                        static_cast<long long>(answer.size() / 1024), us * 1000.0 / n, peak / 1048576.0,
                        static_cast<double>(peak) / static_cast<double>(answer.size()));
        }
        std::printf("%10s %8s %11s %13.2f\n", kind.name, "100k/1k", "", perItem[1] / perItem[0]);
        std::fflush(stdout);
    }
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
    std::printf("%8s %11s %14s %14s %16s %14s\n", "items", "answer KiB", "write us/item", "read us/item",
                "request us/item", "proc peak MiB");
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
        std::printf("%8d %11lld %14.3f %14.3f %16.3f %14.1f\n", n, static_cast<long long>(answer.size() / 1024),
                    write / n, read / n, request / n, PeakKiB() / 1024.0);
        std::fflush(stdout);
    }
    ReadingPerKind();
    TinyElements();
    return 0;
}
