// The beeper on Qt Multimedia: tones rendered to PCM and pushed to an audio
// sink, all on a thread of the beeper's own so the caller never waits.
#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <QtMath>
#include <cstring>

#include "platform/beeper.h"
#include "platform/sound/sound_module.h"

namespace {

constexpr int PreferredRate = 44100;
constexpr double Volume = 0.3;
constexpr int FadeMs = 5; // soft edges, so notes do not click
constexpr int FeedEveryMs = 20;

// Lives on the beeper's thread: keeps the rendered tones and feeds the sink.
class ToneWorker final : public QObject {
public:
    ToneWorker()
    {
        // A child, so that moving the worker to the beeper's thread moves the
        // timer with it: a timer left on the creating thread cannot be started
        // from the beeper's, and tones beyond the sink's first buffer would
        // wait for the next play.
        feed_ = new QTimer(this);
        feed_->setInterval(FeedEveryMs);
        connect(feed_, &QTimer::timeout, this, &ToneWorker::feed);
    }

    // Closing the sink runs this thread's events (the sound server's client
    // waits for its stream): tones still queued for this worker would be
    // rendered into members already gone. They are dropped first, and any
    // that arrive meanwhile are ignored.
    ~ToneWorker() override
    {
        closing_ = true;
        QCoreApplication::removePostedEvents(this);
        feed_->stop();
        out_ = nullptr;
        sink_.reset();
    }

    void enqueue(const QList<BeeperTone>& tones)
    {
        if (closing_)
            return;
        if (!sink_ && !open())
            return; // no audio output here: the tones are dropped
        for (const BeeperTone& tone : tones)
            render(tone);
        if (!out_)
            out_ = sink_->start();
        if (!out_) {
            pending_.clear();
            return;
        }
        feed_->start();
        feed();
    }

private:
    bool open()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(PreferredRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        if (format.sampleFormat() != QAudioFormat::Int16 && format.sampleFormat() != QAudioFormat::Float)
            return false;
        format_ = format;
        sink_ = std::make_unique<QAudioSink>(device, format);
        connect(sink_.get(), &QAudioSink::stateChanged, this, &ToneWorker::onState);
        return true;
    }

    void render(const BeeperTone& tone)
    {
        const int rate = format_.sampleRate();
        const int channels = format_.channelCount();
        const qint64 frames = qint64(rate) * tone.ms / 1000;
        const qint64 fade = qint64(rate) * FadeMs / 1000;
        const int bytesPerSample = format_.bytesPerSample();
        const qsizetype start = pending_.size();
        pending_.resize(start + frames * channels * bytesPerSample);
        char* out = pending_.data() + start;
        for (qint64 i = 0; i < frames; ++i) {
            double value = 0;
            if (tone.hz > 0) {
                const double edge = qMin<double>(1.0, double(qMin(i, frames - 1 - i)) / qMax<qint64>(fade, 1));
                value = Volume * edge * qSin(2 * M_PI * tone.hz * double(i) / rate);
            }
            for (int c = 0; c < channels; ++c) {
                if (format_.sampleFormat() == QAudioFormat::Int16) {
                    const qint16 sample = qint16(value * 32767);
                    std::memcpy(out, &sample, sizeof sample);
                } else {
                    const float sample = float(value);
                    std::memcpy(out, &sample, sizeof sample);
                }
                out += bytesPerSample;
            }
        }
    }

    void feed()
    {
        if (closing_)
            return;
        while (!pending_.isEmpty() && sink_ && out_) {
            const qsizetype room = qMin<qsizetype>(sink_->bytesFree(), pending_.size());
            if (room <= 0)
                break;
            const qint64 written = out_->write(pending_.constData(), room);
            if (written <= 0)
                break;
            pending_.remove(0, written);
        }
        if (pending_.isEmpty())
            feed_->stop();
    }

    // Once everything has sounded the stream is closed, so an idle agent holds
    // no audio stream open.
    void onState(QAudio::State state)
    {
        if (closing_)
            return;
        if (state == QAudio::IdleState && pending_.isEmpty()) {
            sink_->stop();
            out_ = nullptr;
        } else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            pending_.clear();
            out_ = nullptr;
        }
    }

    QAudioFormat format_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* out_ = nullptr;
    QByteArray pending_;
    QTimer* feed_ = nullptr;
    bool closing_ = false;
};

// The tone thread and its audio client are made with the first tone: an
// agent whose alarm never sounds never loads the sound system.
class ToneBeeper final : public Beeper {
public:
    ToneBeeper() = default;
    ~ToneBeeper() override
    {
        if (!worker_)
            return;
        thread_.quit();
        thread_.wait();
    }

    void play(TPresetSound sound) override
    {
        const QList<BeeperTone> tones = PresetTones(sound);
        if (tones.isEmpty())
            return;
        startOnce();
        ToneWorker* worker = worker_;
        QMetaObject::invokeMethod(
            worker, [worker, tones] { worker->enqueue(tones); }, Qt::QueuedConnection);
    }

private:
    void startOnce()
    {
        if (worker_)
            return;
        thread_.setObjectName(QStringLiteral("KorvelBeeper"));
        worker_ = new ToneWorker;
        worker_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
        thread_.start();
    }

    QThread thread_;
    ToneWorker* worker_ = nullptr;
};

} // namespace

Beeper* NewToneBeeper()
{
    return new ToneBeeper;
}
