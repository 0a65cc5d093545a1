#include "framework/audio/GameSoundBank.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "framework/audio/AudioLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/audio/Synth.h"

namespace Gameplay::AudioModule {

namespace {

using namespace engine::synth;
using Clip = std::shared_ptr<engine::AudioClip>;

float Midi(int note) { return MidiToFrequency(note); }

// Sums clips sample by sample into one of the longest length.
Clip Mix(const std::string& name, const std::vector<Clip>& parts) {
    std::size_t length = 0;
    for (auto& p : parts) length = std::max(length, static_cast<std::size_t>(p->samples()));
    std::vector<float> buf(length, 0.0f);
    for (auto& p : parts)
        for (int i = 0; i < p->samples(); ++i) buf[static_cast<std::size_t>(i)] += p->SampleAt(i);
    for (auto& s : buf) s = std::clamp(s, -1.0f, 1.0f);
    return engine::AudioClip::FromFloat(name, SAMPLE_RATE, std::move(buf));
}

const Envelope CLICK{0.001f, 0.015f, 0.0f, 0.01f};
const Envelope BEEP{0.003f, 0.02f, 0.8f, 0.03f};
const Envelope BELL{0.002f, 0.3f, 0.15f, 0.25f};
const Envelope PLUCK{0.004f, 0.08f, 0.35f, 0.08f};
const Envelope PAD{0.08f, 0.2f, 0.7f, 0.3f};
const Envelope THUD{0.002f, 0.06f, 0.3f, 0.08f};
const Envelope STEP{0.002f, 0.03f, 0.2f, 0.04f};

// Idle music: a gentle I-vi-IV-V in C at 92 bpm, eight bars (about 20.9 s), with a
// soft triangle bass on each beat, a sine arpeggio on eighths and a quiet pad; the
// last bar leads back into the first, so the loop has no seam.
Clip IdleMusic(const std::string& name) {
    const float bpm = 92;
    const float beat = 60.0f / bpm;
    const float bar = beat * 4;
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                                  {60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 65}};
    std::vector<Note> notes;
    for (std::size_t b = 0; b < chords.size(); ++b) {
        const auto& c = chords[b];
        float start = bar * static_cast<float>(b);
        for (int k = 0; k < 4; ++k)
            notes.push_back({start + beat * static_cast<float>(k), beat * 0.85f, Midi(c[0] - 24), Waveform::Triangle, 0.16f, PLUCK});
        static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < 8; ++k) {
            int midi = c[static_cast<std::size_t>(pattern[k])] + 12;
            notes.push_back({start + beat * 0.5f * static_cast<float>(k), beat * 0.48f, Midi(midi), Waveform::Sine, 0.09f, PLUCK});
        }
        for (int n : c) notes.push_back({start, bar, Midi(n), Waveform::Sine, 0.035f, PAD});
    }
    return Render(name, notes, bar * static_cast<float>(chords.size()));
}

Clip Footstep(const std::string& name, int index) {
    // Nine soft, slightly different scuffs: a dark noise burst over a low knock.
    float duration = 0.08f + 0.005f * static_cast<float>(index % 4);
    float smoothing = 0.82f + 0.015f * static_cast<float>(index % 5);
    return Mix(name, {Noise(name, duration, STEP, 0.55f, smoothing, 1000u + static_cast<std::uint32_t>(index) * 7919u),
                      Tone(name, Waveform::Sine, 95.0f + 6.0f * static_cast<float>(index), duration, STEP, 0.25f, 60.0f)});
}

// Every clip the game plays. Lengths are approximate.
//
// | Key                          | Sound                                                        | Length  |
// |------------------------------|--------------------------------------------------------------|---------|
// | "Playtime LOOP"              | soft looping music, C major I-vi-IV-V, 92 bpm                | 20.9 s  |
// | "BUTTON_CLICK"               | short high sine tick                                         | 0.04 s  |
// | "SCAN_PRODUCT"               | checkout scanner beep, 1.8 kHz sine                          | 0.12 s  |
// | "CASH_SUCCESS"               | coin: two bright notes B5 then E6, quick and ringing          | 0.45 s  |
// | "CASH_FAIL"                  | warning: two falling soft square tones A4 then E4            | 0.42 s  |
// | "CASH_REGISTER_OPEN"         | till: bell ding (C7 + E7) over the drawer's noise slide      | 0.55 s  |
// | "BOX_DROP"                   | cardboard thud: falling low sine with dark noise             | 0.20 s  |
// | "PLACE_PRODUCT"              | box open and close / product placed: a rising soft pop       | 0.10 s  |
// | "ORDER_DELIVERED"            | ding-dong doorbell, G5 then E5                               | 0.80 s  |
// | "Jump"                       | upward sine whoop 280 to 560 Hz                              | 0.16 s  |
// | "LEVEL_UP"                   | level-up chime: C5 E5 G5 C6 arpeggio ringing out             | 1.00 s  |
// | "WELCOME"                    | friendly two-note chime E5 then A5 over a soft chord         | 0.90 s  |
// | "CUSTOMER_ARRIVED"           | shop-door bell: two high bell partials                       | 0.60 s  |
// | "Player_Footstep_01" to "_09" | soft footsteps, nine variations of a dark scuff              | 0.08-0.095 s |
const std::vector<std::pair<std::string, std::function<Clip(const std::string&)>>>& Table() {
    static const std::vector<std::pair<std::string, std::function<Clip(const std::string&)>>> table = [] {
        std::vector<std::pair<std::string, std::function<Clip(const std::string&)>>> t = {
            {AudioLibrary::IDLE_MUSIC, IdleMusic},
            {AudioLibrary::BUTTON_CLICK, [](const std::string& n) { return Tone(n, Waveform::Sine, 1400, 0.04f, CLICK, 0.35f); }},
            {AudioLibrary::SCAN_PRODUCT, [](const std::string& n) { return Tone(n, Waveform::Sine, 1800, 0.12f, BEEP, 0.35f); }},
            {AudioLibrary::CASH_SUCCESS,
             [](const std::string& n) {
                 return Render(n, {{0.0f, 0.08f, Midi(83), Waveform::Square, 0.10f, PLUCK}, {0.07f, 0.38f, Midi(88), Waveform::Square, 0.10f, BELL}},
                               0.45f);
             }},
            {AudioLibrary::CASH_FAIL,
             [](const std::string& n) {
                 return Render(n, {{0.0f, 0.18f, Midi(69), Waveform::Square, 0.12f, BEEP}, {0.2f, 0.22f, Midi(64), Waveform::Square, 0.12f, BEEP}},
                               0.42f);
             }},
            {AudioLibrary::REGISTER_OPEN,
             [](const std::string& n) {
                 return Mix(n, {Chord(n, Waveform::Sine, {Midi(96), Midi(100)}, 0.55f, BELL, 0.35f),
                                Noise(n, 0.3f, {0.01f, 0.1f, 0.5f, 0.15f}, 0.25f, 0.6f, 7)});
             }},
            {AudioLibrary::BOX_DROP,
             [](const std::string& n) {
                 return Mix(n, {Tone(n, Waveform::Sine, 130, 0.2f, THUD, 0.6f, 55), Noise(n, 0.12f, THUD, 0.3f, 0.9f, 11)});
             }},
            {AudioLibrary::PLACE_PRODUCT, [](const std::string& n) { return Tone(n, Waveform::Triangle, 520, 0.1f, PLUCK, 0.4f, 880); }},
            {AudioLibrary::ORDER_DELIVERED,
             [](const std::string& n) {
                 return Render(n, {{0.0f, 0.45f, Midi(79), Waveform::Sine, 0.35f, BELL}, {0.35f, 0.45f, Midi(76), Waveform::Sine, 0.35f, BELL}},
                               0.8f);
             }},
            {AudioLibrary::PLAYER_JUMP, [](const std::string& n) { return Tone(n, Waveform::Sine, 280, 0.16f, BEEP, 0.35f, 560); }},
            {AudioLibrary::Level_UP,
             [](const std::string& n) {
                 return Render(n,
                               {{0.0f, 0.5f, Midi(72), Waveform::Triangle, 0.22f, BELL},
                                {0.1f, 0.5f, Midi(76), Waveform::Triangle, 0.22f, BELL},
                                {0.2f, 0.55f, Midi(79), Waveform::Triangle, 0.22f, BELL},
                                {0.3f, 0.7f, Midi(84), Waveform::Triangle, 0.25f, BELL}},
                               1.0f);
             }},
            {AudioLibrary::TUTORIAL_WELCOME,
             [](const std::string& n) {
                 return Render(n,
                               {{0.0f, 0.4f, Midi(76), Waveform::Sine, 0.3f, BELL},
                                {0.25f, 0.65f, Midi(81), Waveform::Sine, 0.3f, BELL},
                                {0.0f, 0.9f, Midi(57), Waveform::Triangle, 0.1f, PAD},
                                {0.0f, 0.9f, Midi(64), Waveform::Triangle, 0.08f, PAD}},
                               0.9f);
             }},
            {AudioLibrary::CUSTOMER_ARRIVED,
             [](const std::string& n) { return Chord(n, Waveform::Sine, {Midi(96), Midi(103)}, 0.6f, BELL, 0.4f); }},
        };
        for (int i = 1; i <= AudioLibrary::StepAudioCount; ++i)
            t.emplace_back("Player_Footstep_0" + std::to_string(i), [i](const std::string& n) { return Footstep(n, i); });
        return t;
    }();
    return table;
}

}  // namespace

const std::vector<std::string>& GameSoundBank::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (auto& [key, make] : Table()) k.push_back(key);
        return k;
    }();
    return keys;
}

std::shared_ptr<engine::AudioClip> GameSoundBank::Make(const std::string& key) {
    for (auto& [k, make] : Table())
        if (k == key) return make(k);
    return nullptr;
}

void GameSoundBank::EnsureRegistered() {
    auto& assets = engine::Engine::Current().Assets();
    for (auto& [key, make] : Table()) {
        std::string path = std::string(AudioLibrary::RESOURCE_FOLDER) + key;
        if (assets.count(path)) continue;
        auto maker = make;
        engine::Resources::RegisterAsset<engine::AudioClip>(path, [maker, key = key] { return maker(key); });
    }
}

}  // namespace Gameplay::AudioModule
