#pragma once
#include <memory>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"

namespace desktop {

// Mixes what the engine's audio sources play into interleaved stereo float samples at
// the device rate: each playing source's clip, resampled by its pitch, times its
// effective volume (volume and mixer-group decibels) and the listener volume; loops
// wrap; the listener pause gives silence. The mixer keeps its own play position per
// source, running ahead of the engine's by the output latency, and follows the
// source again when it restarts or jumps.
class SoundMixer {
public:
    // maxLeadSeconds: how far the mixer may run ahead of a source before it counts
    // as a jump (the output latency plus some slack).
    explicit SoundMixer(int deviceRate, double maxLeadSeconds = 0.2) : _rate(deviceRate), _maxLead(maxLeadSeconds) {}
    void Mix(engine::Engine& engine, float* stereoOut, int frames);
    int rate() const { return _rate; }
    std::size_t voiceCount() const { return _voices.size(); }

private:
    struct Voice {
        std::shared_ptr<engine::AudioClip> clip;
        double position = 0;  // in clip samples
        bool ended = false;
        bool seen = false;
    };
    int _rate;
    double _maxLead;
    std::unordered_map<engine::InstanceId, Voice> _voices;
};

// The SDL audio device fed from a SoundMixer once per frame. When no device opens
// (no sound card, e.g. under Xvfb) it falls back to SDL's silent "dummy" driver, and
// without even that it stays quiet; it never fails the program.
class SoundOutput {
public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Tops the device queue up to the latency.
    void Pump(engine::Engine& engine);
    bool open() const { return _device != 0; }
    const char* driver() const { return _driver; }

private:
    unsigned _device = 0;
    const char* _driver = "none";
    std::unique_ptr<SoundMixer> _mixer;
    std::unique_ptr<float[]> _buffer;
    int _bufferFrames = 0;
};

}  // namespace desktop
