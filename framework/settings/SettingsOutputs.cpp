/*
 * Loads the game mixer on each call and sets one named volume in decibels, so a level of 0.5
 * becomes -15; without a mixer the level is dropped.
 */
#include "framework/settings/SettingsOutputs.h"

#include "platform/engine/Resources.h"
#include "platform/engine/audio/AudioMixer.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime {

void MixerSettingsAudioLevels::SetParameter(const char* parameter, float level) {
    if (auto mixer = engine::Resources::Load<engine::AudioMixer>(engine::AudioMixer::GAME_MIXER_PATH)) mixer->SetFloat(parameter, GetVolumeLevel(level));
}

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime
