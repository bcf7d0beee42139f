// WAV files through Qt Multimedia's sound effect, which plays without holding
// the caller and loops on request.
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "platform/sound/sound_module.h"
#include "platform/sound_player.h"
#include "platform/wave_file.h"

namespace {

class EffectSoundPlayer final : public SoundPlayer {
public:
    bool play(const QString& fileName, bool loop) override
    {
        stop();
        if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !IsPlayableWaveFile(fileName))
            return false;
        // Without an output there is nothing to play on: say so rather than
        // pretend, so the alarm falls back to its silent pattern.
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        if (!effect_)
            effect_ = std::make_unique<QSoundEffect>();
        effect_->setAudioDevice(device);
        effect_->setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
        effect_->setLoopCount(loop ? int(QSoundEffect::Infinite) : 1);
        effect_->play(); // starts once loaded when not loaded yet
        return true;
    }

    void stop() override
    {
        if (effect_)
            effect_->stop();
    }

private:
    std::unique_ptr<QSoundEffect> effect_;
};

} // namespace

SoundPlayer* NewEffectSoundPlayer()
{
    return new EffectSoundPlayer;
}
