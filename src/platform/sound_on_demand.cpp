// The beeper and the sound player the agent uses: each loads the sound module
// with its first sound and hands on to what the module made.
#include "platform/beeper.h"
#include "platform/sound_loader.h"
#include "platform/sound_player.h"

namespace {

class BeeperOnDemand final : public Beeper {
public:
    explicit BeeperOnDemand(QStringList folders) :
        folders_(std::move(folders))
    {}
    void play(TPresetSound sound) override
    {
        // tried_ makes the load happen once: when the module gave nothing, real_ stays null and
        // every later sound stays silent without searching again.
        if (!tried_) {
            tried_ = true;
            // The unique_ptr takes ownership of the raw object made by the module.
            real_.reset(NewModuleBeeper(folders_));
        }
        if (real_)
            real_->play(sound);
    }

private:
    QStringList folders_;
    bool tried_ = false;
    std::unique_ptr<Beeper> real_;
};

class SoundPlayerOnDemand final : public SoundPlayer {
public:
    explicit SoundPlayerOnDemand(QStringList folders) :
        folders_(std::move(folders))
    {}
    bool play(const QString& fileName, bool loop) override
    {
        // Same load-once rule as the beeper; the first play pays for loading the module.
        if (!tried_) {
            tried_ = true;
            real_.reset(NewModuleSoundPlayer(folders_));
        }
        // False both when the module could not be loaded and when its player refuses the file.
        return real_ && real_->play(fileName, loop);
    }
    void stop() override
    {
        // A stop before any play does nothing and does not load the module.
        if (real_)
            real_->stop();
    }

private:
    QStringList folders_;
    bool tried_ = false;
    std::unique_ptr<SoundPlayer> real_;
};

} // namespace

// Nothing is loaded here; the folders are kept until the first sound.
std::unique_ptr<Beeper> MakeToneBeeper(const QStringList& moduleFolders)
{
    return std::make_unique<BeeperOnDemand>(moduleFolders);
}

std::unique_ptr<SoundPlayer> MakeSoundPlayer(const QStringList& moduleFolders)
{
    return std::make_unique<SoundPlayerOnDemand>(moduleFolders);
}
