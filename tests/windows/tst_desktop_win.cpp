// The Windows files of the desktop layer: the session's end and the power
// notices, with the messages Windows would send (Wine sends none of them).
#include <QtTest>

#include <QSignalSpy>
#include <QWidget>

#include <windows.h>

#include "desktop/power_events.h"
#include "desktop/session_end.h"
#include "platform/handler_state.h"

Q_DECLARE_METATYPE(PowerNotice)

class TestDesktopWin : public QObject {
    Q_OBJECT
private slots:
    void sessionEndQueryIsAnsweredYesWithoutEnding();
    void sessionEndEndsOnlyWhenItGoesAhead();
    void powerBroadcastsBecomeNotices_data();
    void powerBroadcastsBecomeNotices();
};

namespace {
HWND shownWindow(QWidget& widget)
{
    widget.show();
    return reinterpret_cast<HWND>(widget.winId());
}
} // namespace

// WM_QUERYENDSESSION only asks whether the session may end. The watcher must answer TRUE, and even
// after queued events run, neither the listener nor the shared HandlerState may report an ending.
void TestDesktopWin::sessionEndQueryIsAnsweredYesWithoutEnding()
{
    HandlerState handlers;
    SessionEndWatcher watcher(handlers);
    watcher.start();
    int endings = 0;
    watcher.listen(this, [&] { ++endings; });
    QWidget window;
    // SendMessageW delivers the message synchronously to the window's procedure and returns that
    // procedure's answer, so the answer can be checked directly.
    const LRESULT answer = ::SendMessageW(shownWindow(window), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    QCOMPARE(answer, LRESULT(TRUE));
    QCoreApplication::processEvents();
    QCOMPARE(endings, 0);
    QVERIFY(!handlers.sessionEnding());
}

// WM_ENDSESSION carries the verdict in wParam. FALSE must change nothing, and TRUE must set both
// the listener count and the HandlerState flag.
void TestDesktopWin::sessionEndEndsOnlyWhenItGoesAhead()
{
    HandlerState handlers;
    SessionEndWatcher watcher(handlers);
    watcher.start();
    int endings = 0;
    watcher.listen(this, [&] { ++endings; });
    QWidget window;
    const HWND hwnd = shownWindow(window);
    // Another program refused the query: the session goes on.
    ::SendMessageW(hwnd, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    // No processEvents call comes before these checks, so anything the watcher did had to happen
    // inside the message handler itself.
    QCOMPARE(endings, 0);
    QVERIFY(!handlers.sessionEnding());
    // The end, handled before the message returns (the session ends after it).
    ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // At least one call is required, not exactly one, so the test holds whether the end is
    // reported once or more than once.
    QVERIFY(endings >= 1);
    QVERIFY(handlers.sessionEnding());
}

// Each row pairs a raw PBT_ code with the notices it must yield. The empty third row means
// PBT_APMRESUMESUSPEND alone produces nothing, so Resume comes only from PBT_APMRESUMEAUTOMATIC.
void TestDesktopWin::powerBroadcastsBecomeNotices_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QList<PowerNotice>>("expected");
    QTest::newRow("suspend") << int(PBT_APMSUSPEND) << QList<PowerNotice>{PowerNotice::Suspend};
    QTest::newRow("resume after any wake-up") << int(PBT_APMRESUMEAUTOMATIC) << QList<PowerNotice>{PowerNotice::Resume};
    QTest::newRow("user-present resume is not a second one") << int(PBT_APMRESUMESUSPEND) << QList<PowerNotice>{};
}

void TestDesktopWin::powerBroadcastsBecomeNotices()
{
    QFETCH(int, event);
    QFETCH(QList<PowerNotice>, expected);
    // A fresh PowerEvents for each row, so no notice from an earlier row can reach seen.
    const std::unique_ptr<PowerEvents> power = MakePowerEvents();
    QList<PowerNotice> seen;
    connect(power.get(), &PowerEvents::notice, this, [&](PowerNotice notice) { seen.append(notice); });
    DWORD threadId = ::GetCurrentThreadId();
    HWND target = nullptr;
    // The notices' own window, as Windows' broadcast finds it.
    EnumThreadWindows(
        threadId,
        [](HWND hwnd, LPARAM found) -> BOOL {
            wchar_t name[64] = {};
            ::GetClassNameW(hwnd, name, 64);
            // The first window on this thread with that class name wins. Returning FALSE stops the
            // walk, and the handle goes back through the LPARAM, which points at target.
            if (std::wcscmp(name, L"KorvelPopPowerEvents") == 0) {
                *reinterpret_cast<HWND*>(found) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&target));
    // A null target means no window of that class was created on the test's thread.
    QVERIFY(target);
    // Every code in the table must be answered TRUE, including the one that yields no notice. seen
    // is compared right after without running events, so notices must arrive synchronously.
    QCOMPARE(::SendMessageW(target, WM_POWERBROADCAST, WPARAM(event), 0), LRESULT(TRUE));
    QCOMPARE(seen, expected);
}

QTEST_MAIN(TestDesktopWin)
#include "tst_desktop_win.moc"
