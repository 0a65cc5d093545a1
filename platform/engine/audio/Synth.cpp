/*
 * Builds audio clips in memory by computing float samples at SAMPLE_RATE. Tone and Noise fill
 * their own buffers, while Chord and MusicLoop only assemble Note lists and hand them to Render,
 * which sums the notes into one silent buffer through AddNote. Each sample is shaped by
 * Envelope::LevelAt, and each buffer passes through Limit before it is moved into the clip. No
 * state survives between calls, so the same arguments give the same samples.
 */
#include "platform/engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {
constexpr float TWO_PI = 6.28318530717958647692f;

// Subtracting the floor wraps any phase, negative too, into one cycle. Triangle starts at -1,
// crosses 0 at p = 0.25 and peaks at 1 at p = 0.5.
float Wave(Waveform w, float phase) {  // phase in cycles
    float p = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine: return std::sin(TWO_PI * p);
        case Waveform::Square: return p < 0.5f ? 1.0f : -1.0f;
        case Waveform::Triangle: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    }
    return 0;
}

int SampleCount(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * SAMPLE_RATE))); }

// Adds to what the buffer already holds, so overlapping notes mix. Whatever runs past the end of
// the buffer is dropped, and a negative start is moved to 0 with the note's full duration kept.
void AddNote(std::vector<float>& buf, const Note& n) {
    int first = SampleCount(n.start);
    int count = SampleCount(n.duration);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        std::size_t at = static_cast<std::size_t>(first + i);
        if (at >= buf.size()) break;
        float t = static_cast<float>(i) / SAMPLE_RATE;
        buf[at] += n.amplitude * n.envelope.LevelAt(t, n.duration) * Wave(n.wave, static_cast<float>(phase));
        phase += n.frequency / SAMPLE_RATE;
    }
}

void Limit(std::vector<float>& buf) {
    for (auto& s : buf) s = std::clamp(s, -1.0f, 1.0f);
}
}  // namespace

float Envelope::LevelAt(float t, float duration) const {
    if (t < 0 || t >= duration) return 0;
    float level;
    if (attack > 0 && t < attack) level = t / attack;
    else if (decay > 0 && t < attack + decay) level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    else level = sustain;
    float releaseStart = duration - release;
    // The release scales whatever level was reached, so a note too short to finish its attack or
    // decay still fades towards 0.
    if (release > 0 && t > releaseStart) level *= std::max(0.0f, (duration - t) / release);
    return level;
}

float MidiToFrequency(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

std::shared_ptr<AudioClip> Tone(const std::string& name, Waveform wave, float frequency, float duration, Envelope env, float amplitude,
                                float endFrequency) {
    std::vector<float> buf(static_cast<std::size_t>(SampleCount(duration)), 0.0f);
    double phase = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float f = endFrequency > 0 ? frequency + (endFrequency - frequency) * (t / duration) : frequency;
        buf[i] = amplitude * env.LevelAt(t, duration) * Wave(wave, static_cast<float>(phase));
        // Phase is summed step by step because f changes during a slide. Computing f * t instead
        // would bend the pitch twice as far as asked.
        phase += f / SAMPLE_RATE;
    }
    Limit(buf);
    return AudioClip::FromFloat(name, SAMPLE_RATE, std::move(buf));
}

std::shared_ptr<AudioClip> Noise(const std::string& name, float duration, Envelope env, float amplitude, float smoothing, std::uint32_t seed) {
    std::vector<float> buf(static_cast<std::size_t>(SampleCount(duration)), 0.0f);
    // Zero is a fixed point of the xorshift steps below: the state would never leave it, so seed 0
    // becomes 1.
    std::uint32_t state = seed ? seed : 1;
    float prev = 0;
    // At 1 the filter would take in no new noise and stay at its initial 0, hence the cap.
    smoothing = std::clamp(smoothing, 0.0f, 0.99f);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        float white = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
        prev = prev * smoothing + white * (1.0f - smoothing);
        buf[i] = amplitude * env.LevelAt(static_cast<float>(i) / SAMPLE_RATE, duration) * prev;
    }
    Limit(buf);
    return AudioClip::FromFloat(name, SAMPLE_RATE, std::move(buf));
}

std::shared_ptr<AudioClip> Chord(const std::string& name, Waveform wave, const std::vector<float>& frequencies, float duration, Envelope env,
                                 float amplitude) {
    std::vector<Note> notes;
    // The tones share the amplitude, so 0.4 over four frequencies is 0.1 each and the sum stays
    // within 0.4. With no frequencies the clip is silent but keeps its length.
    float each = frequencies.empty() ? 0 : amplitude / static_cast<float>(frequencies.size());
    for (float f : frequencies) notes.push_back(Note{0, duration, f, wave, each, env});
    return Render(name, notes, duration);
}

std::shared_ptr<AudioClip> Render(const std::string& name, const std::vector<Note>& notes, float length) {
    std::vector<float> buf(static_cast<std::size_t>(SampleCount(length)), 0.0f);
    for (const auto& n : notes) AddNote(buf, n);
    Limit(buf);
    return AudioClip::FromFloat(name, SAMPLE_RATE, std::move(buf));
}

std::shared_ptr<AudioClip> MusicLoop(const std::string& name, float bpm, const std::vector<std::vector<int>>& chordsPerBar, float amplitude) {
    // At 120 bpm a beat is 0.5 s and a bar 2 s.
    float beat = 60.0f / std::max(1.0f, bpm);
    float bar = beat * 4;
    std::vector<Note> notes;
    Envelope pluck{0.005f, 0.08f, 0.4f, 0.06f};
    Envelope bass{0.01f, 0.1f, 0.6f, 0.08f};
    for (std::size_t b = 0; b < chordsPerBar.size(); ++b) {
        const auto& chord = chordsPerBar[b];
        // An empty chord leaves a silent bar, since barStart comes from the index. It also must
        // not reach chord[0] or the modulo below.
        if (chord.empty()) continue;
        float barStart = bar * static_cast<float>(b);
        for (int k = 0; k < 4; ++k)
            notes.push_back(Note{barStart + beat * static_cast<float>(k), beat * 0.9f, MidiToFrequency(chord[0] - 12), Waveform::Triangle,
                                 amplitude, bass});
        // A three-note chord plays indices 0 1 2 0, then 1 2 0 1 an octave higher.
        for (int k = 0; k < 8; ++k) {
            int midi = chord[static_cast<std::size_t>(k) % chord.size()] + (k >= 4 ? 12 : 0);
            notes.push_back(Note{barStart + beat * 0.5f * static_cast<float>(k), beat * 0.45f, MidiToFrequency(midi), Waveform::Square,
                                 amplitude * 0.35f, pluck});
        }
    }
    // The last notes end at beat 3.9 (bass) and 3.95 (arpeggio) of their bar, so the loop point
    // falls in silence.
    return Render(name, notes, bar * static_cast<float>(chordsPerBar.size()));
}

}  // namespace engine::synth
