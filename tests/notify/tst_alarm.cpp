// The alarm's tick rule, its sound-file loop and fallbacks, and the test
// button, on recording doubles and a clock moved by the waits.
#include <QtTest>

#include "fakes/fake_desktop.h"
#include "notify/alarm.h"

namespace {
// Wires the alarm to recording doubles: the beeper records presets, the player records each play
// with its loop flag, and the wait moves the fake clock.
struct AlarmFixture {
    AlarmFixture()
    {
        // Waits move this clock, so a file alarm's wait shows up as elapsed time.
        wait.clock = &clock;
        // Only these names count as playable; any other, such as an empty one or
        // /sounds/missing.wav, makes the fallbacks run.
        player.playable = {QStringLiteral("/sounds/bell.wav"), QStringLiteral("/sounds/my \"best\" bell.wav")};
    }
    RecordingBeeper beeper;
    RecordingSoundPlayer player;
    FakeClock clock;
    RecordingEventWait wait;
    // Declared after the doubles, so the addresses it takes are of objects already built.
    Alarm alarm{{&beeper, &player, &clock, &wait}};

    // Ticks the pattern alarm until its timer stops; answers the number of ticks.
    int tickToEnd(const AlarmSettings& s)
    {
        int ticks = 0;
        // The cap of 1000 keeps a timer that never stops from hanging the run; 1000 then fails the
        // comparisons.
        while (alarm.soundTimer().isActive() && ticks < 1000) {
            alarm.SoundTimerTimer(s);
            ++ticks;
        }
        return ticks;
    }
};

AlarmSettings pattern(int item, int seconds)
{
    AlarmSettings s;
    s.enabled = true;
    s.pattern = true;
    s.beepIndex = item;
    s.seconds = seconds;
    return s;
}

// A file alarm is pattern item 0 with the pattern off; beepIndex stays as the preset to fall back
// on.
AlarmSettings file(const QString& name, int seconds = 5)
{
    AlarmSettings s = pattern(0, seconds);
    s.pattern = false;
    s.soundFile = name;
    return s;
}
} // namespace

class TestAlarm : public QObject {
    Q_OBJECT
private slots:
    void patternTicks_data();
    void patternTicks();
    void nothingSoundsWhenAwayOrOff();
    void secondStartRestartsTheCount();
    void durationChangeAppliesFromNextTick();
    void fileAlarmRunsToItsEndTime();
    void stopDuringFileAlarmEndsItsLoop();
    void unplayableFileFallsBackToPattern();
    void quotedFileNames_data();
    void quotedFileNames();
    void soundTest();
};

void TestAlarm::patternTicks_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("plays");
    QTest::addColumn<int>("ticks"); // including the one that stops the timer
    // ticks is seconds plus one, the last tick only stopping the timer. Item 3 plays every other
    // tick: 5 s gives 3 plays, 60 s gives 30. Items -1 and 6 have no preset, so they stay silent
    // but still run for their seconds.
    QTest::newRow("呼び出し音 5") << 0 << 5 << 5 << 6;
    QTest::newRow("警報音 1") << 4 << 1 << 1 << 2;
    QTest::newRow("オフィシャル 5") << 3 << 5 << 3 << 4;
    QTest::newRow("オフィシャル 1") << 3 << 1 << 1 << 2;
    QTest::newRow("オフィシャル 60") << 3 << 60 << 30 << 31;
    QTest::newRow("no item: silent, still timed") << -1 << 5 << 0 << 6;
    QTest::newRow("item 6: silent, still timed") << 6 << 3 << 0 << 4;
}

void TestAlarm::patternTicks()
{
    QFETCH(int, item);
    QFETCH(int, seconds);
    QFETCH(int, plays);
    QFETCH(int, ticks);
    AlarmFixture f;
    f.alarm.StartAlarm(true, pattern(item, seconds));
    QVERIFY(f.alarm.soundTimer().isActive());
    QCOMPARE(f.alarm.soundTimer().interval(), 1000);
    // StartAlarm itself plays nothing; the first preset comes on the first tick, 1000 ms later.
    QVERIFY(f.beeper.played.isEmpty()); // the first preset one second after the start
    QCOMPARE(f.tickToEnd(pattern(item, seconds)), ticks);
    QCOMPARE(f.beeper.played.size(), plays);
    // PresetOfBeepItem is empty for items outside the list, so only real items check which preset
    // sounded.
    if (const auto preset = PresetOfBeepItem(item))
        QCOMPARE(f.beeper.played, QList<TPresetSound>(plays, *preset));
    QVERIFY(f.player.plays.isEmpty());
}

void TestAlarm::nothingSoundsWhenAwayOrOff()
{
    AlarmFixture f;
    // Three starts that must stay silent: a first argument of false with pattern and with file
    // settings, and disabled settings with true.
    f.alarm.StartAlarm(false, pattern(0, 5));
    AlarmSettings off = pattern(0, 5);
    off.enabled = false;
    f.alarm.StartAlarm(true, off);
    f.alarm.StartAlarm(false, file("/sounds/bell.wav"));
    QVERIFY(!f.alarm.soundTimer().isActive());
    QVERIFY(f.player.plays.isEmpty());
    // StopAlarm with nothing sounding must do nothing.
    f.alarm.StopAlarm(); // harmless when nothing sounds
}

void TestAlarm::secondStartRestartsTheCount()
{
    AlarmFixture f;
    const AlarmSettings s = pattern(0, 3);
    f.alarm.StartAlarm(true, s);
    f.alarm.SoundTimerTimer(s);
    f.alarm.SoundTimerTimer(s);
    // A second start sets the tick count back to 0, so the two plays already made do not count
    // toward the three seconds: 2 + 3 = 5 plays.
    f.alarm.StartAlarm(true, s);
    QCOMPARE(f.alarm.alarmTicks(), 0);
    QVERIFY(f.alarm.soundTimer().isActive());
    QCOMPARE(f.tickToEnd(s), 4); // three more plays, then the stop
    QCOMPARE(f.beeper.played.size(), 5);
}

void TestAlarm::durationChangeAppliesFromNextTick()
{
    AlarmFixture f;
    f.alarm.StartAlarm(true, pattern(1, 10));
    f.alarm.SoundTimerTimer(pattern(1, 10));
    f.alarm.SoundTimerTimer(pattern(1, 10));
    // Seconds are read on each tick: after two ticks at 10 s the setting drops to 3, so one more
    // play (item 1 is psClimb) and then the stop.
    QCOMPARE(f.tickToEnd(pattern(1, 3)), 2); // the third play, then the stop
    QCOMPARE(f.beeper.played, QList<TPresetSound>(3, TPresetSound::psClimb));
}

void TestAlarm::fileAlarmRunsToItsEndTime()
{
    AlarmFixture f;
    const qint64 start = f.clock.now;
    bool runningWhileWaiting = false;
    // Runs inside the wait, so it sees the alarm's state while the file sounds.
    f.wait.onWait = [&](int) { runningWhileWaiting = f.alarm.fileAlarmRunning() && f.player.playing; };
    f.alarm.StartAlarm(true, file("/sounds/bell.wav", 2));
    // One wait for the whole time, events going on meanwhile; returned at the end.
    QCOMPARE(f.wait.waits, QList<int>{2000});
    // The wait was never woken, so the clock moved by the whole 2000 ms.
    QCOMPARE(f.clock.now, start + 2000);
    QVERIFY(runningWhileWaiting);
    QCOMPARE(f.player.plays.size(), 1);
    QVERIFY(f.player.plays[0].loop);
    QVERIFY(!f.player.playing); // stopped after the wait
    QVERIFY(!f.alarm.soundTimer().isActive());
    // Only StopAlarm clears the file name, as stopDuringFileAlarmEndsItsLoop checks.
    QCOMPARE(f.alarm.alarmSoundFile(), QStringLiteral("/sounds/bell.wav")); // an ending by time leaves it
    QVERIFY(!f.alarm.fileAlarmRunning());
}

void TestAlarm::stopDuringFileAlarmEndsItsLoop()
{
    AlarmFixture f;
    // The user clicks the tray icon while a 60 s file alarm sounds: the stop
    // wakes the wait at once, nothing waits for a next check.
    f.wait.onWait = [&f](int) { f.alarm.StopAlarm(); };
    const qint64 start = f.clock.now;
    f.alarm.StartAlarm(true, file("/sounds/bell.wav", 60));
    // The wait asked for all 60000 ms, but the stop woke it once and the clock did not move.
    QCOMPARE(f.wait.waits, QList<int>{60000});
    QCOMPARE(f.wait.wakes, 1);
    QCOMPARE(f.clock.now, start);
    QVERIFY(!f.player.playing);
    QVERIFY(f.alarm.alarmSoundFile().isEmpty());
    QVERIFY(!f.alarm.fileAlarmRunning());
}

void TestAlarm::unplayableFileFallsBackToPattern()
{
    AlarmFixture f;
    AlarmSettings s = file("/sounds/missing.wav");
    // Item 5 is psFall; with the default 5 seconds the fallback plays it 5 times.
    s.beepIndex = 5;
    f.alarm.StartAlarm(true, s);
    QVERIFY(f.wait.waits.isEmpty()); // returned at once
    QVERIFY(f.alarm.soundTimer().isActive());
    f.tickToEnd(s);
    QCOMPARE(f.beeper.played, QList<TPresetSound>(5, TPresetSound::psFall));

    // An empty name is unplayable as well and starts the pattern timer.
    AlarmFixture empty;
    empty.alarm.StartAlarm(true, file(QString()));
    QVERIFY(empty.alarm.soundTimer().isActive());
}

void TestAlarm::quotedFileNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "/sounds/bell.wav"
                           << "/sounds/bell.wav";
    QTest::newRow("quoted") << "\"/sounds/bell.wav\""
                            << "/sounds/bell.wav";
    // Inside quotes a doubled quote stands for one, giving the second playable name.
    QTest::newRow("doubled quotes inside") << "\"/sounds/my \"\"best\"\" bell.wav\""
                                           << "/sounds/my \"best\" bell.wav";
    QTest::newRow("text after the closing quote") << "\"/sounds/bell.wav\" -x"
                                                  << "/sounds/bell.wav";
    QTest::newRow("no closing quote") << "\"/sounds/bell.wav"
                                      << "/sounds/bell.wav";
    // A quote counts only as the first character; elsewhere the name is kept whole.
    QTest::newRow("quote not first") << "/sounds/\"bell\".wav"
                                     << "/sounds/\"bell\".wav";
}

void TestAlarm::quotedFileNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(UnquoteFileName(typed), name);
    AlarmFixture f;
    f.alarm.StartAlarm(true, file(typed, 1));
    // value(0) gives an empty play when nothing was played, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(f.player.plays.value(0).fileName, name);
}

void TestAlarm::soundTest()
{
    AlarmFixture f;
    // A test play sounds the preset once and starts no timer, whatever the seconds.
    QVERIFY(f.alarm.PlayTest(pattern(3, 60)));
    QCOMPARE(f.beeper.played, QList<TPresetSound>{TPresetSound::psOfficial});
    QVERIFY(!f.alarm.soundTimer().isActive());

    f.beeper.played.clear();
    // The quoted name is unquoted, played once without looping, and not kept as the alarm's sound
    // file.
    QVERIFY(f.alarm.PlayTest(file("\"/sounds/bell.wav\"")));
    QCOMPARE(f.player.plays.last().fileName, QStringLiteral("/sounds/bell.wav"));
    QVERIFY(!f.player.plays.last().loop);
    QVERIFY(f.beeper.played.isEmpty());
    QVERIFY(f.alarm.alarmSoundFile().isEmpty());

    // A file that cannot be played: the default preset, whatever the list shows.
    AlarmSettings missing = file(QString());
    missing.beepIndex = 4;
    // False, though the default psCall still sounds in place of item 4.
    QVERIFY(!f.alarm.PlayTest(missing));
    QCOMPARE(f.beeper.played, QList<TPresetSound>{TPresetSound::psCall});
}

// Runs on a QCoreApplication; nothing here needs widgets.
QTEST_GUILESS_MAIN(TestAlarm)
#include "tst_alarm.moc"
