/*
 * Keeps the state of audio playback: clips hold samples, mixer groups form a tree of decibel
 * volumes, and sources track a play position and a gain. An enabled source registers with the
 * audio system, whose frame hook moves each registered source forward unless the listener is
 * paused. The code here computes positions and volumes but sends no sound to a device. Listener
 * pause and volume are global and shared by all sources.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"

namespace engine {

namespace {
bool g_listenerPause = false;
float g_listenerVolume = 1;

// The game's mixer asset always exists, headless too.
const bool g_registered = [] {
    // The callback puts the globals back to their defaults and registers the mixer by factory, so
    // a mixer built after a reset starts with fresh volumes.
    Engine::RegisterStaticReset([] {
        g_listenerPause = false;
        g_listenerVolume = 1;
        Resources::RegisterAsset<AudioMixer>(AudioMixer::GAME_MIXER_PATH, [] { return AudioMixer::CreateGameMixer(); });
    });
    return true;
}();
}  // namespace

// ---------------------------------------------------------------- clip

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, std::vector<float> samples) {
    auto c = std::make_shared<AudioClip>();
    c->_name = std::move(name);
    c->_sampleRate = sampleRate;
    c->_float = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, std::vector<std::int16_t> samples) {
    auto c = std::make_shared<AudioClip>();
    c->_name = std::move(name);
    c->_sampleRate = sampleRate;
    // This flag selects the array SampleAt reads, so it must be set together with _int16.
    c->_isInt16 = true;
    c->_int16 = std::move(samples);
    return c;
}

float AudioClip::SampleAt(int i) const {
    if (i < 0 || i >= samples()) return 0;
    // Dividing by 32768 maps the 16-bit range to -1 up to just under 1: -32768 gives -1 and 16384
    // gives 0.5. Indexes outside the clip read as silence.
    return _isInt16 ? static_cast<float>(_int16[static_cast<std::size_t>(i)]) / 32768.0f : _float[static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------- mixer

float DecibelsToLinear(float db) {
    // The formula alone never reaches zero, so -80 dB and below is cut to full silence. Above
    // that, 0 dB gives 1 and -20 dB gives 0.1.
    if (db <= -80.0f) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

std::string AudioMixerGroup::path() const { return _parent ? _parent->path() + "/" + _name : _name; }

// Multiplies the gains from this group up to the root. A group at -20 dB under a parent at -20 dB
// yields 0.01, and one group at -80 dB silences everything below it.
float AudioMixerGroup::ChainGain() const {
    float g = 1;
    for (const AudioMixerGroup* p = this; p; p = p->_parent.get()) g *= DecibelsToLinear(p->_volumeDb);
    return g;
}

AudioMixer::AudioMixer(std::string name) : _name(std::move(name)) {}
AudioMixer::~AudioMixer() = default;

// The first group added becomes the master and has no parent, even if one was passed. Later groups
// without a parent go under it, so the groups form a single tree.
std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::shared_ptr<AudioMixerGroup>& parent) {
    auto g = std::make_shared<AudioMixerGroup>(name, _master ? (parent ? parent : _master) : nullptr);
    if (!_master) _master = g;
    _groups.push_back(g);
    return g;
}

// Exposing a name again replaces its group. The group must not be null, because SetFloat and
// GetFloat dereference it.
void AudioMixer::ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group) {
    _exposed[parameter] = group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (auto& g : _groups) {
        std::string p = g->path();
        // A partial path counts only from a slash onwards: "Music" fits "Master/Music" but not
        // "Master/GameMusic". The size comparison comes first so that the subtraction and the look
        // at the preceding character stay in range.
        bool endsWith = p.size() > subPath.size() && p.compare(p.size() - subPath.size(), subPath.size(), subPath) == 0 &&
                        p[p.size() - subPath.size() - 1] == '/';
        if (p == subPath || g->name() == subPath || endsWith) out.push_back(g);
    }
    return out;
}

bool AudioMixer::SetFloat(const std::string& parameter, float valueDb) {
    auto it = _exposed.find(parameter);
    if (it == _exposed.end()) return false;
    it->second->SetVolumeDb(valueDb);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& valueDb) const {
    auto it = _exposed.find(parameter);
    if (it == _exposed.end()) return false;
    valueDb = it->second->volumeDb();
    return true;
}

// Master has to be added first, as AddGroup makes the first group the root. The exposed names are
// separate from the group names: "effects" drives the group "Effects".
std::shared_ptr<AudioMixer> AudioMixer::CreateGameMixer() {
    auto m = std::make_shared<AudioMixer>("GameAudioMixer");
    auto master = m->AddGroup("Master");
    auto effects = m->AddGroup("Effects", master);
    auto music = m->AddGroup("Music", master);
    m->ExposeVolume("Master", master);
    m->ExposeVolume("effects", effects);
    m->ExposeVolume("music", music);
    return m;
}

// ---------------------------------------------------------------- source

void AudioSource::SetVolume(float v) { _volume = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::SetSpatialBlend(float b) { _spatialBlend = std::clamp(b, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    // Playing again restarts from the beginning and lifts a pause, even if the source was already
    // running.
    _playing = true;
    _paused = false;
    _time = 0;
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _time = 0;
}

// A paused source keeps _playing set and holds its position, so UnPause resumes where it stopped.
// Pausing a stopped source does nothing.
void AudioSource::Pause() {
    if (_playing) _paused = true;
}

void AudioSource::UnPause() { _paused = false; }

void AudioSource::SetTime(float t) {
    // Without a clip the length is 0, so the clamp puts the position at 0.
    float len = _clip ? _clip->length() : 0;
    _time = std::clamp(static_cast<double>(t), 0.0, static_cast<double>(len));
}

// Combines the source's own volume with the gain of its mixer chain; the listener volume is not
// included.
float AudioSource::EffectiveVolume() const {
    if (_mute) return 0;
    return _volume * (_group ? _group->ChainGain() : 1.0f);
}

Vector3 AudioSource::Position() const { return gameObject()->transform().position(); }

int AudioSource::timeSamples() const { return _clip ? static_cast<int>(_time * _clip->frequency()) : 0; }

void AudioSource::Advance(double seconds) {
    if (!_playing || _paused) return;
    // A missing or empty clip ends playback at once. This also keeps a zero length away from the
    // fmod below.
    if (!_clip || _clip->length() <= 0) {
        _playing = false;
        _time = 0;
        return;
    }
    double len = _clip->length();
    // A negative pitch counts as 0, so the position stands still rather than running backwards.
    _time += seconds * std::max(0.0f, _pitch);
    if (_time >= len) {
        if (_loop) {
            // Keeps the overshoot so that loops stay in step: with length 2, going from 1.9 by 0.3
            // lands at 0.2. It also covers a step longer than the whole clip.
            _time = std::fmod(_time, len);
        } else {
            _playing = false;
            _time = 0;
        }
    }
}

void AudioSource::OnEnable() { Engine::Current().Service<AudioSystem>().Add(this); }

void AudioSource::OnDisable() {
    // Disabling stops and rewinds the source, so enabling it again doesn't resume playback; Play
    // has to be called.
    Stop();
    if (auto* sys = Engine::Current().FindService<AudioSystem>()) sys->Remove(this);
}

void AudioSource::OnDestroy() {
    // Removing a source that OnDisable already took out is harmless, since Remove does nothing for
    // an unlisted pointer.
    if (auto* sys = Engine::Current().FindService<AudioSystem>()) sys->Remove(this);
}

// ---------------------------------------------------------------- listener

bool AudioListener::pause() { return g_listenerPause; }
void AudioListener::SetPause(bool paused) { g_listenerPause = paused; }
float AudioListener::volume() { return g_listenerVolume; }
void AudioListener::SetVolume(float v) { g_listenerVolume = std::clamp(v, 0.0f, 1.0f); }

// ---------------------------------------------------------------- system

AudioSystem::AudioSystem(Engine& engine) : _engine(engine) {
    (void)g_registered;
    _hook = engine.AddFrameHook(FramePhase::Late, [this] { Tick(); }, 50);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Add(AudioSource* s) {
    if (std::find(_sources.begin(), _sources.end(), s) == _sources.end()) _sources.push_back(s);
}

void AudioSystem::Remove(AudioSource* s) { _sources.erase(std::remove(_sources.begin(), _sources.end(), s), _sources.end()); }

// The pointers are not owned and are valid only as long as their sources exist.
std::vector<AudioSource*> AudioSystem::PlayingSources() const {
    std::vector<AudioSource*> out;
    for (auto* s : _sources)
        if (s->isPlaying()) out.push_back(s);
    return out;
}

void AudioSystem::Tick() {
    if (AudioListener::pause()) return;
    // Unscaled time keeps audio running at normal speed when game time is slowed or stopped; the
    // listener's pause is what halts it.
    double dt = _engine.unscaledDeltaTime();
    // Iterating over a copy keeps the loop valid even if _sources changes while it runs.
    auto copy = _sources;
    for (auto* s : copy) s->Advance(dt);
}

}  // namespace engine
