/*
 * Runs the audio service against a headless engine and judges it by what a player would hear:
 * mixer parameters in decibels, audio sources on game objects, and how long those objects live.
 * The fixture installs signals and audio into one container and completes the binding, after which
 * the tests resolve services and move time forward with the headless helper. Objects are found and
 * counted by name, so the names "Music" and "One shot audio" are part of the tested contract. The
 * tests without the fixture cover the decibel curve, the mixer group check, the sound keys and the
 * built-in clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "framework/audio/AudioController.h"
#include "framework/audio/AudioLibrary.h"
#include "framework/audio/AudioServiceInstaller.h"
#include "framework/audio/GameSoundBank.h"
#include "framework/audio/ResourcesAudioService.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"
#include "store/boot/SplashFinishedSignal.h"

using namespace Gameplay::AudioModule;
using KorvelInjector::KorvelContainer;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiverInstaller;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

namespace {

struct AudioFixture : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<KorvelContainer> container = std::make_shared<KorvelContainer>();

    AudioFixture() {
        // A plain two-second test tone under its own key.
        engine::Resources::RegisterAsset<engine::AudioClip>("SFX/TWO_SECONDS", [] {
            // 2000 samples at 1000 per second make the two seconds on which the removal times
            // below are based.
            return engine::AudioClip::FromFloat("TWO_SECONDS", 1000, std::vector<float>(2000, 0.1f));
        });
        SignalTransceiverInstaller().Install(*container);
        AudioServiceInstaller().Install(*container);
        // Completing comes after both installers, because it creates the non-transient bindings
        // and these may ask for each other.
        container->CompleteBinding();
    }

    std::shared_ptr<engine::AudioMixer> Mixer() { return container->Resolve<engine::AudioMixer>(); }
    float Param(const char* name) {
        // The preset lies outside every expected level, so a lookup that leaves db untouched fails
        // the comparison instead of passing by chance.
        float db = 1234;
        Mixer()->GetFloat(name, db);
        return db;
    }
    int Count(const std::string& name) {
        int n = 0;
        // An object whose destruction has been requested no longer counts, even while the engine
        // still lists it.
        for (auto* o : h.engine().AllObjects())
            if (o->name() == name && !o->IsDestroyRequested()) ++n;
        return n;
    }
};

}  // namespace

TEST(AudioController, DecibelTable) {
    struct Case {
        float level, db;
    } cases[] = {{0, -80}, {0.01f, -29.7f}, {0.5f, -15}, {1, 0}, {1.5f, 15}, {-1, -60}};
    for (auto c : cases) EXPECT_NEAR(AudioController::GetVolumeLevel(c.level), c.db, 1e-4) << c.level;
}

TEST_F(AudioFixture, SilentUntilTheSplashFinishesThenTheIdleMusicLoops) {
    EXPECT_FLOAT_EQ(Param("Master"), -80);
    EXPECT_EQ(Count("Music"), 0);
    auto controller = container->Resolve<AudioController>();
    controller->SetMusicLevel(0.5f);
    controller->SetSFXLevel(0);
    // The music and effects levels are set on their own parameters, so they take effect while
    // Master is still muted.
    EXPECT_FLOAT_EQ(Param("music"), -15);
    EXPECT_FLOAT_EQ(Param("effects"), -80);

    // The signal is handled inside Fire: Master is open and the music object exists before a frame
    // has run.
    container->Resolve<SignalTransceiver>()->Fire(SplashFinishedSignal{});
    EXPECT_FLOAT_EQ(Param("Master"), 0);
    ASSERT_EQ(Count("Music"), 1);
    auto* music = h.engine().FindObject("Music")->GetComponent<engine::AudioSource>();
    ASSERT_NE(music->clip(), nullptr);
    EXPECT_EQ(music->clip()->name(), "Playtime LOOP");
    EXPECT_TRUE(music->loop());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->outputAudioMixerGroup()->name(), "Music");
    EXPECT_FLOAT_EQ(music->volume(), 1);
    EXPECT_FLOAT_EQ(music->pitch(), 1);
    h.RunSeconds(0.5);
    EXPECT_GT(music->EffectiveVolume(), 0);
}

TEST_F(AudioFixture, EachConsumerGetsItsOwnServiceAndMusicObject) {
    auto a = container->Resolve<IAudioService>();
    auto b = container->Resolve<IAudioService>();
    // The service binding is transient. Each service therefore owns its music source, and two
    // consumers can play music without replacing each other's clip.
    EXPECT_NE(a, b);
    a->PlayMusic("TWO_SECONDS", 1, 1);
    b->PlayMusic("TWO_SECONDS", 1, 1);
    EXPECT_EQ(Count("Music"), 2);
    auto* ra = static_cast<ResourcesAudioService*>(a.get());
    auto* first = ra->MusicAudioSource();
    h.RunSeconds(0.5);
    // The limit is below the 0.5 s that were run, which leaves room for frame steps.
    EXPECT_GT(first->time(), 0.4f);
    a->PlayMusic(AudioLibrary::IDLE_MUSIC, 0.5f, 1);  // same object, restarted
    EXPECT_EQ(ra->MusicAudioSource(), first);
    EXPECT_EQ(first->time(), 0);
    EXPECT_EQ(first->clip()->name(), "Playtime LOOP");
    EXPECT_EQ(Count("Music"), 2);
    a->Dispose();
    h.RunFrame();
    a->PlayMusic("TWO_SECONDS", 1, 1);  // the old object is gone: a new one
    EXPECT_NE(ra->MusicAudioSource(), first);
}

TEST_F(AudioFixture, EffectsPlayOnTheirOwnObjectAndAreRemovedAfterTheClipLength) {
    auto service = container->Resolve<ResourcesAudioService>();
    service->PlayEffect("TWO_SECONDS", 0.75f, 1.05f, false);
    ASSERT_EQ(service->PlayingAudioSources().size(), 1u);
    auto* source = service->PlayingAudioSources()[0];
    EXPECT_EQ(source->gameObject()->name(), "One shot audio");
    EXPECT_EQ(source->transform().position(), engine::Vector3(0));
    EXPECT_EQ(source->spatialBlend(), 0);
    EXPECT_EQ(source->outputAudioMixerGroup()->name(), "Effects");
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.05f);
    EXPECT_TRUE(source->isPlaying());
    // The wait is the clip's 2 s, so the object is still there at 1.9 s and gone at 2.05 s.
    h.RunSeconds(1.9);
    EXPECT_EQ(Count("One shot audio"), 1);
    h.RunSeconds(0.15);
    EXPECT_EQ(Count("One shot audio"), 0);
    EXPECT_TRUE(service->PlayingAudioSources().empty());

    // At half speed the wait is one game second.
    h.engine().SetTimeScale(0.5f);
    // The wait is scaled when the effect starts: 2 s * 0.5 = 1 game second. At half speed that
    // again takes 2 s of running time, hence the same two checks as before.
    service->PlayEffect("TWO_SECONDS", 1, 1, false);
    h.RunSeconds(1.9);
    EXPECT_EQ(Count("One shot audio"), 1);
    h.RunSeconds(0.15);
    EXPECT_EQ(Count("One shot audio"), 0);

    // Looping effects stay until Stop or Dispose.
    h.engine().SetTimeScale(1);
    service->PlayEffect("TWO_SECONDS", 1, 1, true);
    h.RunSeconds(3);
    EXPECT_EQ(Count("One shot audio"), 1);
    service->Stop();
    // Stop halts the source but keeps it in the list, which is how Resume can start it again.
    // Dispose is what removes the object.
    EXPECT_FALSE(service->PlayingAudioSources()[0]->isPlaying());
    service->Resume();
    EXPECT_TRUE(service->PlayingAudioSources()[0]->isPlaying());
    service->Dispose();
    h.RunFrame();
    EXPECT_EQ(Count("One shot audio"), 0);
}

TEST_F(AudioFixture, TimeScaleZeroHoldsRemoval) {
    auto service = container->Resolve<IAudioService>();
    // After the next half second this effect has 1.5 s left. The second one gets 0.01 * 2 = 0.02
    // s, and neither wait advances while the scale is 0. With time running again, 0.05 s ends the
    // second effect, 1.45 s leaves the first in place and 1.55 s ends it.
    service->PlayEffect("TWO_SECONDS", 1, 1, false);  // before the stop: 2 s to wait
    h.RunSeconds(0.5);
    h.engine().SetTimeScale(0);
    service->PlayEffect("TWO_SECONDS", 1, 1, false);  // during the stop: 1 % of 2 s
    h.RunSeconds(10);
    EXPECT_EQ(Count("One shot audio"), 2);
    h.engine().SetTimeScale(1);
    h.RunSeconds(0.05);
    EXPECT_EQ(Count("One shot audio"), 1);
    h.RunSeconds(1.4);
    EXPECT_EQ(Count("One shot audio"), 1);
    h.RunSeconds(0.1);
    EXPECT_EQ(Count("One shot audio"), 0);
}

TEST_F(AudioFixture, MissingClipPlaysNothingAndIsRemovedAtOnce) {
    auto service = container->Resolve<IAudioService>();
    service->PlayEffect("NO_SUCH_SOUND", 1, 1, false);
    // The object is made even without a clip; with no length to wait for, it goes in the next
    // frame.
    EXPECT_EQ(Count("One shot audio"), 1);
    h.RunFrame();
    EXPECT_EQ(Count("One shot audio"), 0);
}

TEST(AudioService, MixerWithoutTheGroupsIsRefused) {
    engine::Headless h;
    auto mixer = std::make_shared<engine::AudioMixer>("Broken");
    auto master = mixer->AddGroup("Master");
    mixer->AddGroup("Effects", master);
    // The mixer has Master and Effects but no Music group, and the constructor reports that by
    // throwing.
    EXPECT_THROW(ResourcesAudioService{mixer}, std::runtime_error);
}

TEST(AudioLibrary, KeysAndFootsteps) {
    engine::Headless h;
    EXPECT_EQ(AudioLibrary::ORDER_PLACED, AudioLibrary::CASH_SUCCESS);
    EXPECT_EQ(AudioLibrary::BOX_OPEN, AudioLibrary::PLACE_PRODUCT);
    std::set<std::string> seen;
    // With nine equally likely sounds, the chance that 400 draws miss one of them is below 1e-19.
    // Comparing whole sets also catches a key outside 01 to 09.
    for (int i = 0; i < 400; ++i) seen.insert(AudioLibrary::GetRandomStepSound());
    std::set<std::string> expected;
    for (int i = 1; i <= 9; ++i) expected.insert("Player_Footstep_0" + std::to_string(i));
    EXPECT_EQ(seen, expected);
}

TEST(GameSoundBank, EveryKeyHasAShortDistinctAudibleClip) {
    engine::Headless h;
    // Both iterators must come from one container, so Keys() has to return a reference and not a
    // fresh copy.
    std::set<std::string> keys(GameSoundBank::Keys().begin(), GameSoundBank::Keys().end());
    for (auto k : {AudioLibrary::IDLE_MUSIC, std::string(AudioLibrary::BUTTON_CLICK), std::string(AudioLibrary::SCAN_PRODUCT),
                   AudioLibrary::CASH_SUCCESS, AudioLibrary::CASH_FAIL, AudioLibrary::REGISTER_OPEN, AudioLibrary::BOX_DROP,
                   AudioLibrary::ORDER_DELIVERED, AudioLibrary::PLACE_PRODUCT, AudioLibrary::PLAYER_JUMP, AudioLibrary::Level_UP,
                   AudioLibrary::TUTORIAL_WELCOME, AudioLibrary::CUSTOMER_ARRIVED})
        EXPECT_TRUE(keys.count(k)) << k;
    // Thirteen keys are listed above; the remaining nine match the number of footstep sounds.
    // Names that share a key, such as ORDER_PLACED and CASH_SUCCESS, add nothing to the count.
    EXPECT_EQ(keys.size(), 22u);

    GameSoundBank::EnsureRegistered();
    std::set<std::vector<float>> distinct;
    for (const auto& key : GameSoundBank::Keys()) {
        auto clip = engine::Resources::Load<engine::AudioClip>("SFX/" + key);
        ASSERT_NE(clip, nullptr) << key;
        float peak = 0;
        for (float s : clip->floatData()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << key;
        EXPECT_LE(peak, 1.0f) << key;
        if (key == AudioLibrary::IDLE_MUSIC) {
            EXPECT_GT(clip->length(), 10);
        } else {
            EXPECT_LT(clip->length(), 1.5f) << key;
        }
        // Clips are compared by their samples, so two keys with the same sound collapse into one
        // entry and fail the size check below.
        distinct.insert(clip->floatData());
    }
    EXPECT_EQ(distinct.size(), keys.size());
}
