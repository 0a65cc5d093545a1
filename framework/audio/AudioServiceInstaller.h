#pragma once
#include <memory>

#include "framework/injection/IInstaller.h"
#include "platform/engine/audio/AudioMixer.h"

namespace Gameplay::AudioModule {

// Binds the mixer, the audio service (a factory: every consumer gets its own)
// and the audio controller, created at once.
class AudioServiceInstaller : public KorvelInjector::IInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override;

private:
    static inline std::shared_ptr<engine::AudioMixer> _audioMixer;
};

}  // namespace Gameplay::AudioModule
