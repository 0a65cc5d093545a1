#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

// A small synthesiser making placeholder clips in memory (no sound files needed).
namespace engine::synth {

inline constexpr int SAMPLE_RATE = 22050;

enum class Waveform { Sine, Square, Triangle };

// Attack, decay and release in seconds; sustain is a level in [0, 1]. The release
// ends at the sound's duration.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
    float LevelAt(float t, float duration) const;
};

struct Note {
    float start = 0;     // seconds
    float duration = 0;  // seconds, release included
    float frequency = 440;
    Waveform wave = Waveform::Sine;
    float amplitude = 0.3f;
    Envelope envelope{};
};

float MidiToFrequency(int midiNote);  // 69 = A4 = 440 Hz

// A tone; with endFrequency > 0 the pitch slides linearly from frequency to it.
std::shared_ptr<AudioClip> Tone(const std::string& name, Waveform wave, float frequency, float duration, Envelope env = {},
                                float amplitude = 0.5f, float endFrequency = 0);
// White noise through a one-pole low-pass (smoothing 0 = none, towards 1 = darker); seeded, so repeatable.
std::shared_ptr<AudioClip> Noise(const std::string& name, float duration, Envelope env = {}, float amplitude = 0.4f,
                                 float smoothing = 0, std::uint32_t seed = 1);
// Several tones started together.
std::shared_ptr<AudioClip> Chord(const std::string& name, Waveform wave, const std::vector<float>& frequencies, float duration,
                                 Envelope env = {}, float amplitude = 0.4f);
// Notes mixed into one clip of the given length (clipped to [-1, 1]).
std::shared_ptr<AudioClip> Render(const std::string& name, const std::vector<Note>& notes, float length);
// A loopable piece: one chord per bar (MIDI note numbers, root first) with a bass
// note on each beat and an arpeggio on eighths; 4 beats to the bar.
std::shared_ptr<AudioClip> MusicLoop(const std::string& name, float bpm, const std::vector<std::vector<int>>& chordsPerBar,
                                     float amplitude = 0.25f);

}  // namespace engine::synth
