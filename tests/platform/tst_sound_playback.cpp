// The real beeper and WAV player, listened to: each alarm preset and a looping
// WAV file are played into the null sink of the test session
// (scripts/test-session.sh) and recorded from that sink's monitor, and the
// recording must hold about as much sound as was asked for. Outside such a
// session there is nothing to listen to and the tests skip.
//
// This is the one test that waits for real time: sound takes as long as it
// sounds. Each case lasts a few seconds at most.
#include <QtTest>

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtMath>

#include "platform/beeper.h"
#include "platform/sound_player.h"

namespace {
constexpr int RecordRate = 16000; // mono, 16-bit
constexpr int WindowMs = 10;
constexpr int WindowBytes = RecordRate / 1000 * WindowMs * 2;
// A window counts as sound above this RMS; the beeper's tones are around 7000.
constexpr double SoundRms = 500;
// Silence this long after sound means the play is over.
constexpr int QuietMs = 600;

// What arrived at the sink, counted in 10 ms windows of the recording.
struct Heard {
    int firstMs = -1; // start of the first window with sound
    int lastMs = -1;  // end of the last window with sound
    int soundMs = 0;  // all windows with sound
    int recordedMs = 0;
    int spanMs() const { return firstMs < 0 ? 0 : lastMs - firstMs; }
};

Heard Listen(const QByteArray& pcm)
{
    Heard h;
    const qsizetype windows = pcm.size() / WindowBytes;
    h.recordedMs = int(windows * WindowMs);
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    constexpr int perWindow = WindowBytes / 2;
    for (qsizetype w = 0; w < windows; ++w) {
        double sum = 0;
        for (int i = 0; i < perWindow; ++i) {
            const double s = samples[w * perWindow + i];
            sum += s * s;
        }
        if (qSqrt(sum / perWindow) < SoundRms)
            continue;
        const int at = int(w * WindowMs);
        if (h.firstMs < 0)
            h.firstMs = at;
        h.lastMs = at + WindowMs;
        h.soundMs += WindowMs;
    }
    return h;
}

// Records the sink's monitor with the sound server's own recorder, so what is
// measured does not go through the code under test.
class MonitorRecorder {
public:
    bool start(const QString& monitor)
    {
        parec_.setProgram(QStringLiteral("parec"));
        parec_.setArguments({QStringLiteral("--device=") + monitor, QStringLiteral("--raw"),
                             QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(RecordRate),
                             QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        QObject::connect(&parec_, &QProcess::readyReadStandardOutput, &parec_,
                         [this] { pcm_ += parec_.readAllStandardOutput(); });
        parec_.start();
        // Recording has begun once the idle sink's silence flows.
        return parec_.waitForStarted(5000) && QTest::qWaitFor([this] { return pcm_.size() >= WindowBytes; }, 5000);
    }
    ~MonitorRecorder()
    {
        parec_.kill();
        parec_.waitForFinished(5000);
    }
    // Drops what was recorded so far: the recording starts here.
    void mark() { pcm_.clear(); }
    // Waits until sound has come and gone quiet again, at most limitMs.
    Heard untilQuiet(int limitMs)
    {
        // Whether or not it went quiet, what was heard is measured.
        (void)QTest::qWaitFor(
            [this] {
                const Heard h = Listen(pcm_);
                return h.firstMs >= 0 && h.recordedMs - h.lastMs >= QuietMs;
            },
            limitMs);
        return Listen(pcm_);
    }

private:
    QProcess parec_;
    QByteArray pcm_;
};

// A mono 16-bit WAV file of a steady tone.
QByteArray ToneWave(int ms, int hz)
{
    constexpr int rate = 44100;
    const int frames = rate * ms / 1000;
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + frames * 2);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(frames * 2);
    for (int i = 0; i < frames; ++i)
        s << qint16(0.4 * 32767 * qSin(2 * M_PI * hz * double(i) / rate));
    return data;
}
} // namespace

class TestSoundPlayback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void presetsSoundWhole_data();
    void presetsSoundWhole();
    void wavAlarmLoopsUntilStopped();

private:
    MonitorRecorder recorder_;
};

void TestSoundPlayback::initTestCase()
{
    const QString monitor = qEnvironmentVariable("KORVEL_TEST_SINK_MONITOR");
    if (monitor.isEmpty())
        QSKIP("no sound server of the test session: run inside scripts/test-session.sh");
    QVERIFY2(!QMediaDevices::defaultAudioOutput().isNull(), "the test session's sound server offers no output");
    QVERIFY2(recorder_.start(monitor), "cannot record the sink's monitor with parec");
}

void TestSoundPlayback::init()
{
    recorder_.mark();
}

void TestSoundPlayback::presetsSoundWhole_data()
{
    QTest::addColumn<TPresetSound>("preset");
    QTest::newRow("psCall") << TPresetSound::psCall;
    QTest::newRow("psClimb") << TPresetSound::psClimb;
    QTest::newRow("psHanging") << TPresetSound::psHanging;
    QTest::newRow("psOfficial") << TPresetSound::psOfficial;
    QTest::newRow("psEmergency") << TPresetSound::psEmergency;
    QTest::newRow("psFall") << TPresetSound::psFall;
}

void TestSoundPlayback::presetsSoundWhole()
{
    QFETCH(TPresetSound, preset);
    int toneMs = 0; // the preset's length without its rests
    for (const BeeperTone& t : PresetTones(preset))
        toneMs += t.hz > 0 ? t.ms : 0;
    const int lengthMs = PresetLengthMs(preset);

    const auto beeper = MakeToneBeeper({QStringLiteral(KORVEL_SOUND_MODULE_DIR)});
    QElapsedTimer call;
    call.start();
    beeper->play(preset);
    // The tones are only queued: the caller goes on while they sound.
    QVERIFY2(call.elapsed() < lengthMs / 2, "play() waited for its tones");
    const Heard heard = recorder_.untilQuiet(lengthMs + 4000);
    qInfo("%d ms of tones over %d ms, of %d ms over %d ms asked for", heard.soundMs, heard.spanMs(), toneMs, lengthMs);
    // Window edges and the tones' soft edges cost a few tens of ms. A stalled
    // feed loses everything after the sink's first buffer; a busy machine
    // may stretch the preset by a late feed, which is not what is measured.
    QVERIFY(qAbs(heard.soundMs - toneMs) <= 60 + toneMs / 20);
    QVERIFY(heard.spanMs() >= lengthMs - 60 - lengthMs / 20);
    QVERIFY(heard.spanMs() <= lengthMs + 400);
}

void TestSoundPlayback::wavAlarmLoopsUntilStopped()
{
    // A quarter second of tone, looped for two seconds and then stopped, as
    // the file alarm does with its sound file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alarm.wav"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ToneWave(250, 660));
    f.close();

    const auto player = MakeSoundPlayer({QStringLiteral(KORVEL_SOUND_MODULE_DIR)});
    QElapsedTimer played;
    played.start();
    QVERIFY(player->play(file, true));
    QTest::qWait(2000);
    player->stop();
    const int askedMs = int(played.elapsed());
    const Heard heard = recorder_.untilQuiet(4000);
    qInfo("%d ms of sound over %d ms, for %d ms of playing", heard.soundMs, heard.spanMs(), askedMs);
    // Loading the file may take a little of the start; the loop has to fill
    // the rest without gaps and end with the stop.
    QVERIFY(heard.soundMs >= askedMs - 400);
    QVERIFY(heard.spanMs() <= askedMs + 200);
    QVERIFY(heard.soundMs >= heard.spanMs() - 60);
}

QTEST_GUILESS_MAIN(TestSoundPlayback)
#include "tst_sound_playback.moc"
