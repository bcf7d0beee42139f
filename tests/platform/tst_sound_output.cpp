// The beeper's presets, the WAV header check, and the real beeper and player
// on whatever this machine has (on CI: no audio output at all).
#include <QtTest>

#include <QTemporaryDir>

#include "platform/beeper.h"
#include "platform/sound_player.h"
#include "platform/wave_file.h"

namespace {
// A RIFF WAVE file with a format chunk of the given tag (PCM 1) and a
// little silence.
QByteArray wave(quint16 tag, bool withFormat = true)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(0);
    s.writeRawData("WAVE", 4);
    s.writeRawData("LIST", 4); // a chunk before the format, to be skipped
    s << quint32(3);
    s.writeRawData("abc\0", 4); // odd size, padded
    if (withFormat) {
        s.writeRawData("fmt ", 4);
        s << quint32(16) << tag << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    }
    s.writeRawData("data", 4);
    s << quint32(16);
    for (int i = 0; i < 8; ++i)
        s << qint16(0);
    return data;
}
} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT
private slots:
    void presetLengths_data();
    void presetLengths();
    void waveHeaders_data();
    void waveHeaders();
    void realOutputsAreHarmless();
    void cleanupTestCase();

private:
    QTemporaryDir dir_;
};

void TestSoundOutput::presetLengths_data()
{
    QTest::addColumn<TPresetSound>("preset");
    QTest::addColumn<int>("ms");
    QTest::newRow("psCall") << TPresetSound::psCall << 1250;
    QTest::newRow("psClimb") << TPresetSound::psClimb << 960;
    QTest::newRow("psHanging") << TPresetSound::psHanging << 960;
    QTest::newRow("psOfficial") << TPresetSound::psOfficial << 3000;
    QTest::newRow("psEmergency") << TPresetSound::psEmergency << 1600;
    QTest::newRow("psFall") << TPresetSound::psFall << 1200;
}

void TestSoundOutput::presetLengths()
{
    QFETCH(TPresetSound, preset);
    QFETCH(int, ms);
    QCOMPARE(PresetLengthMs(preset), ms);
    QVERIFY(PresetLengthMs(TPresetSound::psError) > 0 && PresetLengthMs(TPresetSound::psWelcome) > 0);
}

void TestSoundOutput::waveHeaders_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("playable");
    QTest::newRow("PCM") << wave(1) << true;
    QTest::newRow("float") << wave(3) << true;
    QTest::newRow("MP3 in RIFF") << wave(0x55) << false;
    QTest::newRow("no format chunk") << wave(1, false) << false;
    QTest::newRow("not RIFF") << QByteArray("ID3\x03 an mp3 file") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("cut in the header") << wave(1).left(30) << false;
}

void TestSoundOutput::waveHeaders()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, playable);
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".wav");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QCOMPARE(IsPlayableWaveFile(path), playable);
}

void TestSoundOutput::realOutputsAreHarmless()
{
    // Whether or not the machine can sound: nothing throws, a file that is not
    // there is refused, and a stop is always harmless. That the calls return
    // at once is measured where there is sound to wait for (tst_sound_playback).
    {
        const auto beeper = MakeToneBeeper({QStringLiteral(KORVEL_SOUND_MODULE_DIR)});
        for (int i = 0; i < 3; ++i)
            beeper->play(TPresetSound::psOfficial); // nine seconds of tones, going with the beeper
    }
    const auto player = MakeSoundPlayer({QStringLiteral(KORVEL_SOUND_MODULE_DIR)});
    QVERIFY(!player->play(QString(), true));
    QVERIFY(!player->play(dir_.filePath("missing.wav"), true));
    const QString notWave = dir_.filePath("notes.txt");
    QFile f(notWave);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("plain text");
    f.close();
    QVERIFY(!player->play(notWave, false));
    // A good file plays where there is an output and is refused where there
    // is none.
    const QString good = dir_.filePath("good.wav");
    QFile g(good);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(wave(1));
    g.close();
    player->play(good, true);
    player->stop();
}

void TestSoundOutput::cleanupTestCase()
{
    // A sound effect hands its loaded sample to the event loop for deletion:
    // let it go before the program ends, so the leak checker sees nothing.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QTEST_MAIN(TestSoundOutput)
#include "tst_sound_output.moc"
