/*
 * Turns normalised levels into mixer volumes. The constructor subscribes to the splash signal and
 * mutes the master; the signal's handler restores it and starts the idle music. Music and effects
 * levels are left alone until their setters are called.
 */
#include "framework/audio/AudioController.h"

#include "framework/audio/AudioLibrary.h"

namespace Gameplay::AudioModule {

using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

AudioController::AudioController(std::shared_ptr<engine::AudioMixer> audioMixer,
                                 std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver,
                                 std::shared_ptr<IAudioService> audioService)
    : _audioMixer(std::move(audioMixer)), _signalTransceiver(std::move(signalTransceiver)), _audioService(std::move(audioService)) {
    _signalTransceiver->Subscribe<SplashFinishedSignal>(this, &AudioController::OnSplashFinished);
    SetMasterLevel(0);
}

void AudioController::OnSplashFinished(SplashFinishedSignal) {
    SetMasterLevel(1);
    _audioService->PlayMusic(AudioLibrary::IDLE_MUSIC, 1, 1);
}

void AudioController::SetMasterLevel(float level) { _audioMixer->SetFloat("Master", GetVolumeLevel(level)); }
void AudioController::SetMusicLevel(float level) { _audioMixer->SetFloat("music", GetVolumeLevel(level)); }
void AudioController::SetSFXLevel(float level) { _audioMixer->SetFloat("effects", GetVolumeLevel(level)); }

float AudioController::GetVolumeLevel(float normalizedLevel) {
    // Zero needs its own case because the line below reaches only -30 dB there. Level 0.5 gives
    // -15 dB and level 1 gives 0 dB.
    if (normalizedLevel == 0) return -80.0f;
    return (normalizedLevel - 1.0f) * 30.0f;
}

}  // namespace Gameplay::AudioModule
