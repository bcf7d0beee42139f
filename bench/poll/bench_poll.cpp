// How long one poll holds the user interface when the portal answers with
// 1,000 items of each kind (and, for comparison, 100 and 10,000): the whole
// agent on the fake portal over loopback, the poll handler timed from its call
// to its return (the event loop waits for all of it). Every second answer
// changes half of each list, so news are announced and the notes refilled.
// Prints figures; it is not a test.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <ctime>

#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

PortalScenario ScenarioOf(int n)
{
    PortalScenario s = FakePortal::DefaultScenario();
    s.cycle = true;
    const double now = 46000.0; // a day in 2025, as the portal counts
    for (int round = 0; round < 2; ++round) {
        ArrayOfTMailHeader mail;
        ArrayOfTSchedule schedules;
        ArrayOfTMsgComment messages;
        ArrayOfTSanction approvals;
        for (int i = 0; i < n; ++i) {
            const int id = (round == 1 && i % 2) ? i + n : i; // half of them new in the second answer
            mail.append({QStringLiteral("MAIL-%1").arg(id), now - i / 1440.0, QStringLiteral("総務部 %1").arg(i),
                         QStringLiteral("【お知らせ】定例会議の資料 %1").arg(id)});
            schedules.append({id, now + i / 96.0, now + (i + 1) / 96.0, 0, QStringLiteral("打ち合わせ %1").arg(id),
                              QStringLiteral("第%1会議室").arg(i % 9 + 1)});
            messages.append({(qint64(1) << 40) + id, now - i / 1440.0, QStringLiteral("佐藤 %1").arg(i),
                             QStringLiteral("掲示板 %1").arg(id), QStringLiteral("一行目\r\n二行目 %1").arg(id)});
            approvals.append({QStringLiteral("SANC-%1").arg(id), now - i / 1440.0,
                              QStringLiteral("経費精算 %1").arg(id), i % 3 == 0});
        }
        s.mailRounds.append(mail);
        s.scheduleRounds.append(schedules);
        s.messageRounds.append(messages);
        s.approvalRounds.append(approvals);
    }
    return s;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "items per kind    poll holds the UI (ms): min    median    max   (6 polls, notes open)\n";
    for (const int n : {100, 1000, 10000}) {
        FakeAgent agent(ScenarioOf(n));
        agent.start(agent.settingsFor("yamada", "korvel", false));
        TMainForm& form = *agent.form;
        MainFormProbe::controls(form).TimerEnabler->setChecked(true);
        MainFormProbe::controls(form).SchedChk->setChecked(true);
        form.FormHide(); // logs in; its poll fills the lists
        form.I1Click();  // every note open
        QList<double> ms;
        QList<double> cpu;
        for (int poll = 0; poll < 6; ++poll) {
            QElapsedTimer timer;
            const double cpuBefore = ThreadCpuMs();
            timer.start();
            form.Timer1Timer();
            ms.append(timer.nsecsElapsed() / 1e6);
            cpu.append(ThreadCpuMs() - cpuBefore);
            app.processEvents();
        }
        std::sort(ms.begin(), ms.end());
        std::sort(cpu.begin(), cpu.end());
        out << qSetFieldWidth(14) << n << qSetFieldWidth(0) << "    " << qSetFieldWidth(28) << ms.front()
            << qSetFieldWidth(10) << (ms[2] + ms[3]) / 2 << qSetFieldWidth(8) << ms.back() << qSetFieldWidth(0)
            << "    (the UI thread's own CPU, median: " << (cpu[2] + cpu[3]) / 2 << " ms)\n";
        out.flush();
    }
    return 0;
}
