/*
 * Plays sound effects and one music track on engine objects that it creates and destroys itself.
 * Each play call loads a clip, configures a source and starts it. Effect sources go into a list
 * that Stop, Resume, Dispose and the delayed removals share, while music reuses one source. Stored
 * handles are checked before use because their objects may be gone by then.
 */
#include "framework/audio/ResourcesAudioService.h"

#include <algorithm>
#include <stdexcept>

#include "framework/audio/AudioLibrary.h"
#include "framework/audio/GameSoundBank.h"
#include "framework/assets/AssetLibraries.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/tween/Tween.h"

namespace Gameplay::AudioModule {

namespace {

std::shared_ptr<engine::AudioClip> LoadClip(const std::string& audioName) {
    return Gameplay::AssetManagement::AssetLibrary::LoadAndGetAsset<engine::AudioClip>(std::string(AudioLibrary::RESOURCE_FOLDER) + audioName);
}

// Several groups may match the name; the first is used. No match throws, so construction fails
// instead of later playback.
std::shared_ptr<engine::AudioMixerGroup> FirstGroup(const engine::AudioMixer& mixer, const std::string& name) {
    auto groups = mixer.FindMatchingGroups(name);
    if (groups.empty()) throw std::runtime_error("ResourcesAudioService: the mixer has no \"" + name + "\" group");
    return groups.front();
}

bool Usable(const engine::Handle<engine::AudioSource>& h) { return engine::Exists(h.Get()) && engine::Exists(h->gameObject()); }

}  // namespace

ResourcesAudioService::ResourcesAudioService(std::shared_ptr<engine::AudioMixer> audioMixer)
    : _audioMixer(std::move(audioMixer)), _playingAudioSources(std::make_shared<SourceList>()) {
    if (!_audioMixer) throw std::runtime_error("ResourcesAudioService: no audio mixer");
    GameSoundBank::EnsureRegistered();
    _effectsGroup = FirstGroup(*_audioMixer, "Effects");
    _musicGroup = FirstGroup(*_audioMixer, "Music");
}

void ResourcesAudioService::PlayEffect(const std::string& audioName, float volume, float pitch, bool isLooping) {
    // Loading comes before the object is created, so a load that throws leaves no stray object
    // behind.
    auto clip = LoadClip(audioName);
    auto* object = engine::GameObject::Create("One shot audio");
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    source->SetSpatialBlend(0);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->SetOutputAudioMixerGroup(_effectsGroup);
    source->SetLoop(isLooping);
    source->Play();
    _playingAudioSources->emplace_back(source);
    // A looping effect gets no removal and stays in the list until Dispose.
    if (!isLooping) StartRemoval(source);
}

// Waits the clip's length scaled by the time scale in force now (at least 1 %),
// in game time, then forgets and destroys the source. Pitch is not considered.
void ResourcesAudioService::StartRemoval(engine::Handle<engine::AudioSource> source) {
    float length = source->clip() ? source->clip()->length() : 0.0f;
    // A 2 s clip at time scale 0.5 waits 1 s of game time, which is 2 s of real time while that
    // scale holds. At scale 0 the floor gives 0.02 s.
    float wait = length * std::max(engine::Time::timeScale(), 0.01f);
    // The weak reference lets the list die with the service; the callback then skips the list and
    // just destroys the object.
    std::weak_ptr<SourceList> list = _playingAudioSources;
    tween::NewSequence().AppendInterval(wait).SetUpdate(false).OnComplete([list, source] {
        if (auto sources = list.lock()) {
            auto it = std::find(sources->begin(), sources->end(), source);
            if (it != sources->end()) sources->erase(it);
        }
        if (auto* s = source.Get()) engine::GameObject::Destroy(s->gameObject());
    });
}

void ResourcesAudioService::PlayMusic(const std::string& audioName, float volume, float pitch) {
    auto clip = LoadClip(audioName);
    // A live source is reused, so a new track replaces the old one. An object is made on first use
    // or after the previous one was destroyed.
    if (!Usable(_musicAudioSource)) {
        auto* object = engine::GameObject::Create("Music");
        _musicAudioSource = object->AddComponent<engine::AudioSource>();
    }
    engine::AudioSource* music = _musicAudioSource.Get();
    music->SetClip(clip);
    music->SetSpatialBlend(0);
    music->SetVolume(volume);
    music->SetPitch(pitch);
    music->SetOutputAudioMixerGroup(_musicGroup);
    music->SetLoop(true);
    music->Play();
}

// Stopped sources stay in the list so that Resume can play them again. Pending removals keep
// running, so a non-looping effect may be gone by then.
void ResourcesAudioService::Stop() {
    for (auto& h : *_playingAudioSources)
        if (auto* s = h.Get()) s->Stop();
    if (auto* m = _musicAudioSource.Get()) m->Stop();
}

void ResourcesAudioService::Resume() {
    for (auto& h : *_playingAudioSources)
        if (auto* s = h.Get()) s->Play();
    if (auto* m = _musicAudioSource.Get()) m->Play();
}

void ResourcesAudioService::Dispose() {
    for (auto& h : *_playingAudioSources)
        if (auto* s = h.Get()) engine::GameObject::Destroy(s->gameObject());
    if (auto* m = _musicAudioSource.Get()) engine::GameObject::Destroy(m->gameObject());
    // Emptying the list leaves a repeated Dispose no effects to destroy, and a removal that fires
    // later finds no entry to erase.
    _playingAudioSources->clear();
}

std::vector<engine::AudioSource*> ResourcesAudioService::PlayingAudioSources() const {
    std::vector<engine::AudioSource*> out;
    for (auto& h : *_playingAudioSources)
        if (auto* s = h.Get()) out.push_back(s);
    return out;
}

engine::AudioSource* ResourcesAudioService::MusicAudioSource() const { return _musicAudioSource.Get(); }

}  // namespace Gameplay::AudioModule
