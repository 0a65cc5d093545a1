#pragma once
#include <memory>

#include "framework/audio/IAudioService.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/audio/AudioMixer.h"
#include "store/boot/SplashFinishedSignal.h"

namespace Gameplay::AudioModule {

// Owns the mixer's exposed volumes: silent from start-up until the splash has
// finished, then the idle music; the settings' levels become decibels.
class AudioController {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<engine::AudioMixer>,
                                        std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>,
                                        std::shared_ptr<IAudioService>>;

    AudioController(std::shared_ptr<engine::AudioMixer> audioMixer,
                    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver,
                    std::shared_ptr<IAudioService> audioService);

    void SetMasterLevel(float level);
    void SetMusicLevel(float level);
    void SetSFXLevel(float level);
    // 0 gives -80 dB; any other level (level - 1) x 30 dB, unclamped.
    static float GetVolumeLevel(float normalizedLevel);

private:
    void OnSplashFinished(LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal signal);

    std::shared_ptr<engine::AudioMixer> _audioMixer;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> _signalTransceiver;
    std::shared_ptr<IAudioService> _audioService;
};

}  // namespace Gameplay::AudioModule
