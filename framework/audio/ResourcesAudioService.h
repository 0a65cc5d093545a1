#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/injection/KorvelContainer.h"
#include "platform/engine/Handle.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"

namespace Gameplay::AudioModule {

// Loads each clip once from "SFX/" + key and routes effects and music to the
// mixer's "Effects" and "Music" groups.
class ResourcesAudioService : public IAudioService {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<engine::AudioMixer>>::Answers<IAudioService, KorvelInjector::IDisposable>;

    // Fails when the mixer has no "Effects" or no "Music" group.
    explicit ResourcesAudioService(std::shared_ptr<engine::AudioMixer> audioMixer);

    void PlayEffect(const std::string& audioName, float volume, float pitch, bool isLooping) override;
    void PlayMusic(const std::string& audioName, float volume, float pitch) override;
    void Stop() override;
    void Resume() override;
    void Dispose() override;

    // The effect sources started and not yet removed, in start order.
    std::vector<engine::AudioSource*> PlayingAudioSources() const;
    engine::AudioSource* MusicAudioSource() const;

private:
    using SourceList = std::vector<engine::Handle<engine::AudioSource>>;
    void StartRemoval(engine::Handle<engine::AudioSource> source);

    std::shared_ptr<engine::AudioMixer> _audioMixer;
    std::shared_ptr<engine::AudioMixerGroup> _effectsGroup;
    std::shared_ptr<engine::AudioMixerGroup> _musicGroup;
    // Shared with the pending removals, which may outlive the service.
    std::shared_ptr<SourceList> _playingAudioSources;
    engine::Handle<engine::AudioSource> _musicAudioSource;
};

}  // namespace Gameplay::AudioModule
