#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixer.h"

namespace engine {

class AudioSystem;

// Plays a clip. Playback advances in unscaled real time, like a hardware mixer:
// the time scale does not slow it, the listener pause holds it. A non-looping
// source stops once it has played the clip (clip length / pitch seconds).
class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    float volume() const { return _volume; }
    void SetVolume(float v);  // clamped to [0, 1]
    float pitch() const { return _pitch; }
    void SetPitch(float p) { _pitch = p; }
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    float spatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float b);  // 0 = 2D, 1 = fully 3D
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return _group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g) { _group = std::move(g); }

    // From the start, replacing what plays. Ignored (with a warning) on an inactive source.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return _playing && !_paused; }
    float time() const { return static_cast<float>(_time); }  // seconds into the clip
    void SetTime(float t);

    // What the output backend plays: volume times the group chain's gain (0 when muted).
    float EffectiveVolume() const;
    float EffectivePitch() const { return _pitch; }
    Vector3 Position() const;
    // Playback position in samples of the clip.
    int timeSamples() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void Advance(double seconds);

    std::shared_ptr<AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _group;
    float _volume = 1, _pitch = 1, _spatialBlend = 0;
    bool _loop = false, _mute = false;
    bool _playing = false, _paused = false;
    double _time = 0;
};

// The listener; its pause holds every source where it is.
class AudioListener : public Component {
public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float v);
};

// Engine service: advances playing sources in FramePhase::Late and lists them for the output.
class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    const std::vector<AudioSource*>& Sources() const { return _sources; }
    std::vector<AudioSource*> PlayingSources() const;
    void Add(AudioSource* s);
    void Remove(AudioSource* s);

private:
    void Tick();
    Engine& _engine;
    Engine::HookId _hook;
    std::vector<AudioSource*> _sources;
};

}  // namespace engine
