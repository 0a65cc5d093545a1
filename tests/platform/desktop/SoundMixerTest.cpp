/*
 * Mixes a few frames into memory and compares the samples with values worked out by hand. Play
 * puts an AudioSource into the headless engine, Mix pulls frames from it, and Ramp makes clips
 * whose values tell the position being heard. The tests seldom run an engine frame, so sounds
 * advance by the mixer's own position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/SoundMixer.h"
#include "platform/engine/Headless.h"
#include "platform/engine/audio/AudioSource.h"

using namespace engine;

namespace {

// Clips and mixer share this rate, so at pitch 1 one output frame uses one clip sample.
constexpr int RATE = 1000;

class SoundMixerTest : public ::testing::Test {
protected:
    Headless app;
    desktop::SoundMixer mixer{RATE, 0.1};

    // The pause is static, so it is cleared here to keep it out of the next test.
    void TearDown() override { AudioListener::SetPause(false); }

    AudioSource* Play(std::vector<float> samples, float volume = 1, bool loop = false, float pitch = 1) {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        s->SetClip(AudioClip::FromFloat("c", RATE, std::move(samples)));
        s->SetVolume(volume);
        s->SetLoop(loop);
        s->SetPitch(pitch);
        s->Play();
        return s;
    }
    std::vector<float> Mix(int frames) {
        // Two interleaved channels a frame, filled with 99 so that a sample left unwritten fails
        // the comparisons.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
        mixer.Mix(app.engine(), out.data(), frames);
        return out;
    }
    static std::vector<float> Ramp(int n) {
        std::vector<float> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(n);
        return v;
    }
};

TEST_F(SoundMixerTest, VolumeAndMixerGroupDecibelsScaleBothChannels) {
    auto mixerAsset = AudioMixer::CreateGameMixer();
    auto* s = Play(std::vector<float>(100, 0.8f), 0.5f);
    s->SetOutputAudioMixerGroup(mixerAsset->FindMatchingGroups("Effects").at(0));
    mixerAsset->SetFloat("effects", -20);  // a tenth
    auto out = Mix(10);
    for (float v : out) EXPECT_NEAR(v, 0.8f * 0.5f * 0.1f, 1e-4f);
    s->SetMute(true);
    for (float v : Mix(10)) EXPECT_EQ(v, 0.0f);
}

TEST_F(SoundMixerTest, PitchResamplesAndSourcesAddUpClamped) {
    Play(Ramp(100), 1, false, 2);
    auto out = Mix(20);
    for (int f = 0; f < 20; ++f) EXPECT_NEAR(out[static_cast<std::size_t>(f) * 2], 2.0f * f / 100.0f, 1e-4f) << f;
    Play(std::vector<float>(100, 1.0f));
    Play(std::vector<float>(100, 1.0f));
    // The ramp has reached sample 40, so the sum is about 0.4 + 1 + 1 = 2.4 before the clamp.
    out = Mix(5);
    for (float v : out) EXPECT_EQ(v, 1.0f);
}

TEST_F(SoundMixerTest, OneShotsEndAndLoopsWrap) {
    Play(std::vector<float>(50, 0.5f));
    auto out = Mix(80);
    EXPECT_NEAR(out[49 * 2], 0.5f, 1e-5f);
    EXPECT_EQ(out[50 * 2], 0.0f);
    EXPECT_EQ(out[79 * 2 + 1], 0.0f);
    for (float v : Mix(30)) EXPECT_EQ(v, 0.0f);  // stays ended while the engine still plays it

    GameObject::Destroy(app.engine().FindObject("src"));
    app.RunFrame();
    Play(Ramp(50), 1, true);
    out = Mix(80);
    // Frame 70 is 70 - 50 = 20 samples into the second pass.
    EXPECT_NEAR(out[70 * 2], 20.0f / 50.0f, 1e-4f);
}

TEST_F(SoundMixerTest, ListenerPauseIsSilentAndResumesWhereItStopped) {
    Play(Ramp(200));
    Mix(10);
    AudioListener::SetPause(true);
    for (float v : Mix(10)) EXPECT_EQ(v, 0.0f);
    AudioListener::SetPause(false);
    // Sample 10 gives 0.05; had the paused frames counted, sample 20 would give 0.1.
    auto out = Mix(1);
    EXPECT_NEAR(out[0], 10.0f / 200.0f, 1e-4f);
}

TEST_F(SoundMixerTest, FollowsTheSourceWhenItRestartsOrJumps) {
    auto* s = Play(Ramp(1000));
    Mix(600);  // far ahead of the engine's source, still at 0
    // 0.1 s at 1000 samples a second is sample 100.
    s->SetTime(0.1f);
    auto out = Mix(1);
    EXPECT_NEAR(out[0], 100.0f / 1000.0f, 1e-4f);
    Mix(50);
    s->Play();  // from the start again
    out = Mix(1);
    EXPECT_NEAR(out[0], 0.0f, 1e-4f);
}

}  // namespace
