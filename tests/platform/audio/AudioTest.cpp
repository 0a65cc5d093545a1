/*
 * Tests mixer volume control, source playback, generated clips and clip loading on a headless
 * engine, without listening to any output. A source's effective volume is its own volume
 * multiplied by the gain of its mixer group and of the groups above it, read afresh after each
 * change. Playback is followed by running engine time and looking at isPlaying and time. Mixer and
 * clips come from Resources, which hands out one shared object per path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/Synth.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
protected:
    Headless app;
    // Loaded once app has been built, since members initialise in declaration order.
    std::shared_ptr<AudioMixer> mixer = Resources::Load<AudioMixer>(AudioMixer::GAME_MIXER_PATH);

    // Returns a source that is set up but not yet playing. Without a group name it stays unrouted;
    // a name that matches no group makes at(0) throw, which fails the test.
    AudioSource* MakeSource(const std::string& group, float clipSeconds, float volume = 1) {
        auto* o = GameObject::Create("src");
        auto* s = o->AddComponent<AudioSource>();
        s->SetClip(synth::Tone("t", synth::Waveform::Sine, 440, clipSeconds));
        s->SetVolume(volume);
        if (!group.empty()) s->SetOutputAudioMixerGroup(mixer->FindMatchingGroups(group).at(0));
        return s;
    }
};

TEST_F(AudioTest, GameMixerAlwaysExistsWithItsGroupsFoundByName) {
    ASSERT_TRUE(mixer);
    EXPECT_EQ(Resources::Load<AudioMixer>(AudioMixer::GAME_MIXER_PATH), mixer);  // one shared asset
    auto effects = mixer->FindMatchingGroups("Effects");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->name(), "Effects");
    EXPECT_EQ(effects[0]->path(), "Master/Effects");
    EXPECT_EQ(mixer->FindMatchingGroups("Master/Music").at(0)->name(), "Music");
    // A match needs the whole name or the whole path: "Master" finds only itself and not the
    // groups below it, and the fragment "ffects" finds nothing.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 1u);
    EXPECT_TRUE(mixer->FindMatchingGroups("Voice").empty());
    EXPECT_TRUE(mixer->FindMatchingGroups("ffects").empty());
}

TEST_F(AudioTest, DecibelsApplyLiveToAPlayingSourceThroughTheGroupChain) {
    auto* s = MakeSource("Effects", 5, 0.5f);
    s->Play();
    app.RunFrame();
    ASSERT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.5f);

    // Decibels become a factor of 10^(dB/20), so -6.0206 dB is about 0.5. The source's own 0.5
    // turns into 0.25 here and into 0.125 once Master is lowered by the same amount.
    EXPECT_TRUE(mixer->SetFloat("effects", -6.0206f));
    EXPECT_NEAR(s->EffectiveVolume(), 0.25f, 1e-4);
    EXPECT_TRUE(mixer->SetFloat("Master", -6.0206f));
    EXPECT_NEAR(s->EffectiveVolume(), 0.125f, 1e-4);
    // Music does not touch an Effects source.
    EXPECT_TRUE(mixer->SetFloat("music", -80));
    EXPECT_NEAR(s->EffectiveVolume(), 0.125f, 1e-4);
    // -80 dB on the master silences everything below it.
    EXPECT_TRUE(mixer->SetFloat("Master", -80));
    // By the formula -80 dB would leave a factor of 0.0001, but the result must be exactly zero:
    // that level counts as silence. The source keeps playing all the same.
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(mixer->SetFloat("Master", 0));
    // Effects is still at -6.0206 dB, so resetting Master brings back 0.25 and not 0.5.
    EXPECT_NEAR(s->EffectiveVolume(), 0.25f, 1e-4);

    float db = 1;
    EXPECT_TRUE(mixer->GetFloat("music", db));
    EXPECT_FLOAT_EQ(db, -80);
}

TEST_F(AudioTest, UnknownParametersAreIgnored) {
    auto* s = MakeSource("Music", 5);
    s->Play();
    EXPECT_FALSE(mixer->SetFloat("Music", -20));  // exposed name is lower case
    EXPECT_FALSE(mixer->SetFloat("", -20));
    float db = 42;
    // A failed read leaves the output argument as it was, hence the 42 below.
    EXPECT_FALSE(mixer->GetFloat("volume", db));
    EXPECT_FLOAT_EQ(db, 42);
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 1.0f);
    EXPECT_TRUE(mixer->GetFloat("music", db));
    EXPECT_FLOAT_EQ(db, 0);
}

TEST_F(AudioTest, NonLoopingSourceStopsAfterLengthOverPitchInUnscaledTime) {
    auto* s = MakeSource("Effects", 0.5f);
    s->SetPitch(0.5f);  // plays for 1 s
    app.engine().SetTimeScale(0);
    s->Play();
    // time() is the position in the clip, not the time elapsed: 0.9 s at pitch 0.5 gives 0.45.
    // Another 0.15 s passes the 1 s mark and ends playback, with the time scale at 0 throughout.
    app.RunSeconds(0.9);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.45f, 0.02f);
    app.RunSeconds(0.15);
    EXPECT_FALSE(s->isPlaying());

    // The listener pause holds a source where it is.
    s->Play();
    AudioListener::SetPause(true);
    app.RunSeconds(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    AudioListener::SetPause(false);
    app.RunSeconds(1.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopingKeepsPlayingAndStopOrDisableEndsIt) {
    auto* s = MakeSource("Music", 0.25f);
    s->SetLoop(true);
    s->Play();
    app.RunSeconds(1.0);
    EXPECT_TRUE(s->isPlaying());
    // One second covers the 0.25 s clip four times; the position wraps and stays below the clip's
    // length.
    EXPECT_LT(s->time(), 0.25f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Deactivating the object must also take the source off the audio system's list, not just
    // change its own flag.
    EXPECT_TRUE(app.engine().Service<AudioSystem>().PlayingSources().empty());
    s->Play();  // inactive: refused
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SynthClipsHaveTheirLengthAndStayInRange) {
    using namespace synth;
    auto tone = Tone("beep", Waveform::Square, 880, 0.2f);
    auto noise = Noise("hit", 0.1f, {}, 0.8f, 0.5f, 7);
    auto chord = Chord("c", Waveform::Triangle, {261.6f, 329.6f, 392.0f}, 0.5f);
    // Each chord fills one bar of four beats. At 120 bpm a beat lasts 0.5 s, so two chords give 2
    // x 4 x 0.5 = 4 s.
    auto loop = MusicLoop("music", 120, {{60, 64, 67}, {57, 60, 64}});
    EXPECT_NEAR(tone->length(), 0.2f, 1e-3);
    EXPECT_NEAR(noise->length(), 0.1f, 1e-3);
    EXPECT_NEAR(loop->length(), 4.0f, 1e-3);  // two bars at 120 bpm
    for (const auto& clip : {tone, noise, chord, loop}) {
        const auto& d = clip->floatData();
        float peak = 0;
        for (float v : d) peak = std::max(peak, std::fabs(v));
        // The lower bound catches a clip that came out silent, the upper one a mix that exceeds
        // full scale, as summed chord notes could.
        EXPECT_GT(peak, 0.05f) << clip->name();
        EXPECT_LE(peak, 1.0f) << clip->name();
        EXPECT_EQ(clip->frequency(), SAMPLE_RATE);
    }
    // Envelope ends in silence; the noise is repeatable for a seed.
    EXPECT_NEAR(tone->floatData().back(), 0.0f, 0.05f);
    EXPECT_EQ(Noise("a", 0.05f, {}, 0.5f, 0, 3)->floatData(), Noise("b", 0.05f, {}, 0.5f, 0, 3)->floatData());

    // Samples are divided by 32768: 16384 gives 0.5 and -32768 gives -1. Index 3 lies past the end
    // and reads as silence.
    auto pcm = AudioClip::FromInt16("pcm", 8000, {0, 16384, -32768});
    EXPECT_TRUE(pcm->isInt16());
    EXPECT_FLOAT_EQ(pcm->SampleAt(1), 0.5f);
    EXPECT_FLOAT_EQ(pcm->SampleAt(2), -1.0f);
    EXPECT_FLOAT_EQ(pcm->SampleAt(3), 0.0f);
}

TEST_F(AudioTest, ClipsLoadByPathThroughResources) {
    // The function builds the clip for this path. Later loads return the same object, and the path
    // is matched by case.
    Resources::RegisterAsset<AudioClip>("SFX/BUTTON_CLICK", [] { return synth::Tone("BUTTON_CLICK", synth::Waveform::Sine, 1000, 0.05f); });
    auto a = Resources::Load<AudioClip>("SFX/BUTTON_CLICK");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, Resources::Load<AudioClip>("SFX/BUTTON_CLICK"));
    EXPECT_FALSE(Resources::Load<AudioClip>("SFX/button_click"));
}

}  // namespace
