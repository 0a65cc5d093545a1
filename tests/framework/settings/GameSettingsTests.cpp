#include <gtest/gtest.h>

#include <filesystem>

#include "framework/audio/AudioServiceInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/SerializationInstaller.h"
#include "framework/settings/GameSettingsController.h"
#include "framework/settings/GameSettingsInstaller.h"
#include "framework/settings/SettingsPanel.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/camera/Camera.h"
#include "store/boot/SplashFinishedSignal.h"

namespace {

using namespace KorvelGames::GameSettingsModule::Scripts::Runtime;
using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

constexpr const char* DEFAULTS_TEXT = R"({"Sound":1.0,"Music":1.0,"Haptic":true,"Resolution":2,"FpsLimit":60,"Shadows":true,"Sensitivity":6.0})";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    // The project installers that the settings need, in the game's order, then completion.
    void StartProject() {
        container = std::make_shared<KorvelInjector::KorvelContainer>();
        KorvelInjector::StaticInstaller<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiverInstaller>::Install(*container);
        KorvelInjector::StaticInstaller<KorvelGames::BaseProject::SerializationModule::SerializationInstaller>::Install(*container);
        KorvelInjector::StaticInstaller<Gameplay::AudioModule::AudioServiceInstaller>::Install(*container);
        KorvelInjector::StaticInstaller<Gameplay::UI::GameSettingsModule::Scripts::Runtime::GameSettingsInstaller>::Install(*container);
        container->CompleteBinding();
        controller = container->Resolve<GameSettingsController>();
    }
    std::string File() const { return GameSettingsController::SETTINGS_SAVE_PATH(); }
    std::string FileText() const { return engine::Storage::ReadAllText(File()).value_or("<none>"); }
    float MixerDb(const char* parameter) const {
        float db = 999;
        container->Resolve<engine::AudioMixer>()->GetFloat(parameter, db);
        return db;
    }
    engine::Camera* AddMainCamera(bool drawsShadows) {
        auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        camera->SetMain(true);
        camera->SetDrawsShadows(drawsShadows);
        return camera;
    }
    SettingsPanel* MakePanel() {
        auto* panel = engine::GameObject::Create("SettingsPanel")->AddComponent<SettingsPanel>();
        panel->Construct(controller);
        return panel;
    }

    engine::Headless headless;
    std::shared_ptr<KorvelInjector::KorvelContainer> container;
    std::shared_ptr<GameSettingsController> controller;
};

TEST_F(SettingsTest, FirstStartWritesTheDefaultsAndAppliesThem) {
    ASSERT_FALSE(engine::Storage::Exists(File()));
    StartProject();  // no camera yet: applying is harmless
    EXPECT_EQ(File(), headless.dataDir() + "/SettingsData");
    EXPECT_EQ(FileText(), DEFAULTS_TEXT);
    EXPECT_EQ(container->Resolve<GameSettingsData>(), controller->Data());  // one shared record
    auto& render = engine::RenderSettings::Current();
    EXPECT_EQ(render.targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(render.renderScale(), 1.0f);
    EXPECT_FLOAT_EQ(MixerDb("music"), 0.0f);
    EXPECT_FLOAT_EQ(MixerDb("effects"), 0.0f);
    EXPECT_FLOAT_EQ(MixerDb("Master"), -80.0f);  // still silent until the splash has finished
}

TEST_F(SettingsTest, StoredValuesAreAppliedAsTheyAre) {
    // Missing keys keep their defaults; values the panel cannot show still apply.
    engine::Storage::WriteAllText(File(), R"({"FpsLimit":45,"Resolution":5,"Music":0,"Sound":0.5,"Shadows":false,"Extra":1})");
    engine::Camera* camera = AddMainCamera(true);
    StartProject();
    auto& render = engine::RenderSettings::Current();
    EXPECT_EQ(render.targetFrameRate(), 45);
    EXPECT_FLOAT_EQ(render.renderScale(), 1.0f);
    EXPECT_FALSE(camera->drawsShadows());
    EXPECT_FLOAT_EQ(MixerDb("music"), -80.0f);
    EXPECT_FLOAT_EQ(MixerDb("effects"), -15.0f);
    EXPECT_FLOAT_EQ(controller->Data()->Sensitivity, 6.0f);
    EXPECT_TRUE(controller->Data()->Haptic);
    EXPECT_EQ(FileText(), R"({"Sound":0.5,"Music":0.0,"Haptic":true,"Resolution":5,"FpsLimit":45,"Shadows":false,"Sensitivity":6.0})");
    SettingsPanel* panel = MakePanel();
    EXPECT_EQ(panel->CurrentView().fpsLimit, 2.0f);
    EXPECT_EQ(panel->CurrentView().resolution, 5.0f);
}

TEST_F(SettingsTest, RenderScaleFollowsTheResolutionStep) {
    StartProject();
    const std::pair<int, float> cases[] = {{0, 0.65f}, {1, 0.85f}, {2, 1.0f}, {-1, 1.0f}, {7, 1.0f}};
    for (auto [step, scale] : cases) {
        controller->SetResolution(step);
        EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), scale) << step;
        EXPECT_FLOAT_EQ(controller->GetRenderScale(), scale) << step;
    }
}

TEST_F(SettingsTest, SplashFinishedAppliesAndWritesAgain) {
    StartProject();
    auto bus = container->Resolve<SignalTransceiver>();
    engine::Storage::Remove(File());
    engine::RenderSettings::Current().SetTargetFrameRate(5);
    controller->Data()->FpsLimit = 30;  // changed in memory only
    controller->Data()->Shadows = false;
    engine::Camera* camera = AddMainCamera(true);  // the scene's camera exists by now
    bus->Fire(SplashFinishedSignal{});
    EXPECT_EQ(engine::RenderSettings::Current().targetFrameRate(), 30);
    EXPECT_FALSE(camera->drawsShadows());
    EXPECT_NE(FileText().find(R"("FpsLimit":30)"), std::string::npos);
}

TEST_F(SettingsTest, SlidersRoundHalvesToEvenAndWriteTheFile) {
    StartProject();
    SettingsPanel* panel = MakePanel();
    struct Case {
        float slider;
        int fps;
    };
    for (Case c : {Case{0.5f, 30}, Case{1.5f, 120}, Case{2.5f, 120}, Case{0.6f, 60}, Case{0.0f, 30}, Case{1.0f, 60}, Case{2.0f, 120}}) {
        panel->OnFpsSliderChanged(c.slider);
        EXPECT_EQ(controller->Data()->FpsLimit, c.fps) << c.slider;
        EXPECT_EQ(engine::RenderSettings::Current().targetFrameRate(), c.fps) << c.slider;
        EXPECT_NE(FileText().find("\"FpsLimit\":" + std::to_string(c.fps)), std::string::npos) << c.slider;
    }
    panel->OnResolutionSliderChanged(0.5f);
    EXPECT_EQ(controller->Data()->Resolution, 0);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), 0.65f);
    panel->OnResolutionSliderChanged(1.4f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), 0.85f);

    panel->OnMusicSliderChanged(0.5f);
    panel->OnSoundSliderChanged(0.01f);
    EXPECT_FLOAT_EQ(MixerDb("music"), -15.0f);
    EXPECT_NEAR(MixerDb("effects"), -29.7f, 1e-4);
    panel->OnSensitivitySliderChanged(8.5f);
    engine::Camera* camera = AddMainCamera(true);
    panel->OnShadowsToggleChanged(false);
    EXPECT_FALSE(camera->drawsShadows());
    EXPECT_EQ(FileText(), R"({"Sound":0.01,"Music":0.5,"Haptic":true,"Resolution":1,"FpsLimit":120,"Shadows":false,"Sensitivity":8.5})");

    // The haptic toggle changes nothing and writes nothing.
    engine::Storage::Remove(File());
    panel->OnHapticToggleChanged(false);
    EXPECT_TRUE(controller->Data()->Haptic);
    EXPECT_FALSE(engine::Storage::Exists(File()));
}

TEST_F(SettingsTest, OpeningThePanelShowsTheRecord) {
    StartProject();
    SettingsPanel* panel = MakePanel();
    controller->Data()->Sound = 0.25f;
    controller->Data()->FpsLimit = 30;
    controller->Data()->Sensitivity = 3.0f;
    panel->TogglePanel(true);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel->CurrentView().sound, 0.25f);
    EXPECT_FLOAT_EQ(panel->CurrentView().fpsLimit, 0.0f);
    EXPECT_FLOAT_EQ(panel->CurrentView().sensitivity, 3.0f);
    EXPECT_GE(panel->CurrentView().sensitivity, SettingsPanel::SENSITIVITY_MIN);
    EXPECT_LE(6.0f, SettingsPanel::SENSITIVITY_MAX);
    panel->OnCloseClicked();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingsTest, UnreadableFileIsKeptAndDefaultsAreWritten) {
    engine::Storage::WriteAllText(File(), R"({"Sound":"loud")");
    engine::LogCapture log;
    StartProject();
    EXPECT_EQ(FileText(), DEFAULTS_TEXT);
    std::string kept = File() + ".unreadable-" + std::to_string(engine::Time::UtcNowSeconds());
    EXPECT_EQ(engine::Storage::ReadAllText(kept).value_or(""), R"({"Sound":"loud")");
    EXPECT_TRUE(log.Contains(kept));
}

TEST_F(SettingsTest, FailedWriteRaisesOutOfTheSetter) {
    StartProject();
    const std::string before = FileText();
    // A folder in place of the file: the write cannot replace it.
    engine::Storage::Remove(File());
    std::filesystem::create_directories(File() + "/x");
    EXPECT_THROW(controller->SetFpsLimit(30), std::runtime_error);
    EXPECT_EQ(controller->Data()->FpsLimit, 30);  // the value is kept in memory
    std::filesystem::remove_all(File());
    controller->ApplySettings();
    EXPECT_NE(FileText().find(R"("FpsLimit":30)"), std::string::npos);
    EXPECT_NE(before, FileText());
}

}  // namespace
