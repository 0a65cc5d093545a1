#pragma once
// The mixer levels as the settings see them. The game's AudioController is not
// available to this module yet; this seam stands in for it and is the only place to
// change when it arrives.
#include <memory>

#include "framework/injection/KorvelContainer.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime {

// The mixer levels as the settings set them (the audio controller's two setters).
class ISettingsAudioLevels {
public:
    virtual ~ISettingsAudioLevels() = default;
    virtual void SetMusicLevel(float level) = 0;
    virtual void SetSFXLevel(float level) = 0;
};

// Sets the game mixer's "music" and "effects" volumes: a level of exactly 0 is
// -80 dB, any other level (level - 1) x 30 dB, not clamped.
class MixerSettingsAudioLevels : public ISettingsAudioLevels {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<ISettingsAudioLevels>;

    static float GetVolumeLevel(float normalizedLevel) { return normalizedLevel == 0.0f ? -80.0f : (normalizedLevel - 1.0f) * 30.0f; }

    void SetMusicLevel(float level) override { SetParameter("music", level); }
    void SetSFXLevel(float level) override { SetParameter("effects", level); }

private:
    static void SetParameter(const char* parameter, float level);
};

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime
