/*
 * Loads the mixer, then binds it, the audio service and the controller.
 */
#include "framework/audio/AudioServiceInstaller.h"

#include "framework/audio/AudioController.h"
#include "framework/audio/ResourcesAudioService.h"
#include "framework/injection/KorvelContainer.h"
#include "platform/engine/Resources.h"

namespace Gameplay::AudioModule {

void AudioServiceInstaller::Install(KorvelInjector::KorvelContainer& container) {
    _audioMixer = engine::Resources::Load<engine::AudioMixer>("AudioMixers/GameAudioMixer");
    container.BindInstance<engine::AudioMixer>(_audioMixer);
    // A lambda cannot capture a static member, so a local copy shares ownership of the mixer.
    auto mixer = _audioMixer;
    container.BindInstance<ResourcesAudioService>([mixer] { return std::make_shared<ResourcesAudioService>(mixer); });
    // Comes last because the controller's constructor uses the mixer at once.
    container.BindInterfacesAndSelf<AudioController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
}

}  // namespace Gameplay::AudioModule
