/*
 * Each pump works out how many frames the device queue is short of its target, has the mixer
 * render exactly that many and queues them. A voice keeps a fractional play position between
 * calls, so consecutive blocks join without a gap, and it returns to the engine's time only when
 * the two drift too far apart. The constructor decides whether a device exists; without one no
 * mixer is created and pumping does nothing.
 */
#include "platform/desktop/SoundMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioSource.h"

namespace desktop {

void SoundMixer::Mix(engine::Engine& engine, float* out, int frames) {
    // Cleared before the early returns, so a pause or a missing audio system still yields a block
    // of silence to queue.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    if (frames <= 0 || engine::AudioListener::pause()) return;
    auto* audio = engine.FindService<engine::AudioSystem>();
    if (!audio) return;
    const float listener = engine::AudioListener::volume();

    // Voices not marked again in the loop below are erased after it, which drops stopped sources
    // and releases their clips.
    for (auto& [id, v] : _voices) v.seen = false;
    for (engine::AudioSource* s : audio->PlayingSources()) {
        const auto& clip = s->clip();
        if (!clip || clip->samples() == 0 || clip->frequency() <= 0) continue;
        const int n = clip->samples();
        const double pitch = std::max(0.0f, s->EffectivePitch());
        const double srcPos = s->time() * clip->frequency();
        Voice& v = _voices[s->GetInstanceID()];
        v.seen = true;
        // Follow the source when it is new, was given another clip, or jumped.
        bool follow = v.clip != clip;
        if (!follow) {
            double lead = v.position - srcPos;
            // Brings the lead of a looping source into one clip length: with n = 48000, position
            // 100 and source at 47900, -47800 becomes 200, not a jump.
            if (s->loop()) lead = std::fmod(lead + n * 2.0, static_cast<double>(n));
            const double maxLead = _maxLead * clip->frequency() * std::max(1.0, pitch);
            follow = lead < -0.05 * clip->frequency() || lead > maxLead;
        }
        if (follow) {
            v.clip = clip;
            v.position = srcPos;
            v.ended = false;
        }
        if (v.ended) continue;
        const float gain = s->EffectiveVolume() * listener;
        // Clip samples per output frame: a 24000 Hz clip at pitch 1 advances 0.5 at a 48000 Hz
        // device rate.
        const double step = pitch * clip->frequency() / _rate;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= n) {
                if (!s->loop()) {
                    v.ended = true;
                    break;
                }
                v.position = std::fmod(v.position, n);
            }
            int i0 = static_cast<int>(v.position);
            // The neighbour for interpolation wraps to the start in a loop; otherwise the last
            // sample is repeated.
            int i1 = i0 + 1 < n ? i0 + 1 : (s->loop() ? 0 : i0);
            float t = static_cast<float>(v.position - i0);
            float sample = (clip->SampleAt(i0) * (1 - t) + clip->SampleAt(i1) * t) * gain;
            out[f * 2] += sample;
            out[f * 2 + 1] += sample;
            v.position += step;
        }
    }
    for (auto it = _voices.begin(); it != _voices.end();) it = it->second.seen ? std::next(it) : _voices.erase(it);
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// ---- device ----

namespace {
constexpr int RATE = 48000;
constexpr double LATENCY = 0.08;  // seconds kept queued
}  // namespace

SoundOutput::SoundOutput() {
    auto tryOpen = [this]() -> bool {
        SDL_AudioSpec want{}, have{};
        want.freq = RATE;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        return _device != 0;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && tryOpen()) {
        _driver = SDL_GetCurrentAudioDriver();
    } else {
        engine::Log::Info(std::string("desktop: no sound device (") + SDL_GetError() + "), sound is silent");
        // The subsystem is shut down first because SDL picks its driver at initialisation, when
        // the hint is read.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && tryOpen()) _driver = "dummy";
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!_device) return;
    _mixer = std::make_unique<SoundMixer>(RATE, LATENCY * 2 + 0.05);
    _bufferFrames = static_cast<int>(RATE * LATENCY);
    _buffer = std::make_unique<float[]>(static_cast<std::size_t>(_bufferFrames) * 2);
    SDL_PauseAudioDevice(_device, 0);
}

SoundOutput::~SoundOutput() {
    if (_device) SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::Pump(engine::Engine& engine) {
    if (!_device) return;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(_device) / (sizeof(float) * 2));
    // With 1840 of 3840 frames still queued, 2000 are mixed; the result never exceeds the buffer's
    // size.
    const int want = _bufferFrames - queued;
    if (want <= 0) return;
    _mixer->Mix(engine, _buffer.get(), want);
    SDL_QueueAudio(_device, _buffer.get(), static_cast<Uint32>(static_cast<std::size_t>(want) * sizeof(float) * 2));
}

}  // namespace desktop
