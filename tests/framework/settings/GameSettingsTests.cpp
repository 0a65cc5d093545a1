/*
 * Tests the path of a setting from file to engine and back: the stored record is loaded when the
 * project container completes, applied to frame rate, render scale, shadows and mixer, and written
 * out again. Changes come in through the controller, the panel's handlers or the real sliders, and
 * are checked in the record, the engine and the exact file text. Tests must start the project
 * before building a panel, because the panel is handed the controller. The later tests cover a
 * file that cannot be read and a disk that cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/audio/AudioServiceInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/SerializationInstaller.h"
#include "framework/settings/GameSettingsController.h"
#include "framework/settings/GameSettingsInstaller.h"
#include "framework/settings/SettingsButton.h"
#include "framework/settings/SettingsPanel.h"
#include "framework/ui/ScenePanelContainer.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "store/boot/SplashFinishedSignal.h"
#include "tests/framework/persistence/SaveFixtures.h"

namespace {

using namespace KorvelGames::GameSettingsModule::Scripts::Runtime;
using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsButton;
using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel;
using LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

// Compared character by character, so the order of the keys and the form of the numbers (1.0, not
// 1) are part of what is tested. A new setting or a changed default must be entered here too.
constexpr const char* DEFAULTS_TEXT = R"({"Sound":1.0,"Music":1.0,"Haptic":true,"Resolution":2,"FpsLimit":60,"Shadows":true,"Sensitivity":6.0})";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    // The project installers that the settings need, in the game's order, then completion.
    void StartProject() {
        // A new container each time, which loads the file again. Anything a test wants to find
        // loaded, such as a stored file or a camera, must be in place before this call.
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
        // No test expects 999, so if the mixer does not know the parameter the comparison fails
        // visibly instead of matching a leftover 0.
        float db = 999;
        container->Resolve<engine::AudioMixer>()->GetFloat(parameter, db);
        return db;
    }
    engine::Camera* AddMainCamera(bool drawsShadows) {
        auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        // Being the main camera is what lets the shadow setting reach it, as the tests hand it to
        // no one.
        camera->SetMain(true);
        camera->SetDrawsShadows(drawsShadows);
        return camera;
    }
    // The settings window as the scene has it: inactive, with its controls as children.
    SettingsPanel* MakePanel() {
        engine::GameObject* root = engine::ui::CreateUIObject("SettingsPanel");
        // Switched off before the panel component is added, so the panel does not start out as a
        // visible window.
        root->SetActive(false);
        auto* panel = root->AddComponent<SettingsPanel>();
        auto slider = [&](const char* name) { return engine::ui::CreateUIObject(name, root)->AddComponent<engine::ui::Slider>(); };
        auto toggle = [&](const char* name) { return engine::ui::CreateUIObject(name, root)->AddComponent<engine::ui::Toggle>(); };
        panel->_soundSlider = slider("Sound");
        panel->_musicSlider = slider("Music");
        panel->_resolutionSlider = slider("Resolution");
        panel->_fpsLimitSlider = slider("FpsLimit");
        panel->_sensitivitySlider = slider("Sensitivity");
        panel->_hapticToggle = toggle("Haptic");
        panel->_shadowsToggle = toggle("Shadows");
        panel->_closeButton = engine::ui::CreateUIObject("Close", root)->AddComponent<engine::ui::Button>();
        // Comes last because the control fields must be filled before the panel can use them. The
        // sliders show the stored values right after this, even while the panel is still closed.
        panel->Construct(controller);
        return panel;
    }

    engine::Headless headless;
    std::shared_ptr<KorvelInjector::KorvelContainer> container;
    std::shared_ptr<GameSettingsController> controller;
};

TEST_F(SettingsTest, FirstStartWritesTheDefaultsAndAppliesThem) {
    // Makes sure the file checked below was written by this start and not left behind by something
    // else.
    ASSERT_FALSE(engine::Storage::Exists(File()));
    StartProject();  // no camera yet: applying is harmless
    EXPECT_EQ(File(), headless.dataDir() + "/SettingsData");
    EXPECT_EQ(FileText(), DEFAULTS_TEXT);
    // Compares pointers: whoever resolves the settings must see later changes made through the
    // controller.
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
    // The camera exists before the start this time, and it draws shadows, so the stored false has
    // something to switch off.
    engine::Camera* camera = AddMainCamera(true);
    StartProject();
    auto& render = engine::RenderSettings::Current();
    EXPECT_EQ(render.targetFrameRate(), 45);
    // Step 5 is outside 0 to 2 and falls back to full scale.
    EXPECT_FLOAT_EQ(render.renderScale(), 1.0f);
    EXPECT_FALSE(camera->drawsShadows());
    // A volume of 0 is a case of its own and gives the floor of -80 dB. The other expected levels
    // in these tests fit 30 * (volume - 1), so 0.5 gives -15 and 1 gives 0.
    EXPECT_FLOAT_EQ(MixerDb("music"), -80.0f);
    EXPECT_FLOAT_EQ(MixerDb("effects"), -15.0f);
    EXPECT_FLOAT_EQ(controller->Data()->Sensitivity, 6.0f);
    EXPECT_TRUE(controller->Data()->Haptic);
    // The start rewrites the file in full: the unknown key is gone, the missing haptic and
    // sensitivity values appear with their defaults, and the odd values 5 and 45 stay as they
    // were.
    EXPECT_EQ(FileText(), R"({"Sound":0.5,"Music":0.0,"Haptic":true,"Resolution":5,"FpsLimit":45,"Shadows":false,"Sensitivity":6.0})");
    SettingsPanel* panel = MakePanel();
    // 45 is none of the steps 30, 60 and 120, and the slider then shows the last step.
    EXPECT_EQ(panel->_fpsLimitSlider->value(), 2.0f);
    EXPECT_EQ(panel->_resolutionSlider->value(), 2.0f);  // the slider's end
    // Showing the values (and opening the panel) keeps the stored step.
    panel->TogglePanel(true);
    headless.RunFrame();
    // The slider can only show 2, but that must not flow back into the record as if the player had
    // chosen it.
    EXPECT_EQ(controller->Data()->Resolution, 5);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), 1.0f);
}

TEST_F(SettingsTest, RenderScaleFollowsTheResolutionStep) {
    StartProject();
    // Steps 0 to 2 have their own scale. Values on either side, here -1 and 7, give full scale
    // rather than an error or the nearest step.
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
    // With the old file gone, the text found at the end can only come from the write that the
    // signal triggers.
    engine::Storage::Remove(File());
    // 5 is neither the default nor the new value, so reading 30 later proves that the settings
    // were applied again.
    engine::RenderSettings::Current().SetTargetFrameRate(5);
    // Writing to the record directly skips the controller's setters, so neither the engine nor the
    // file learns of it until the signal arrives.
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
    // Halves go to the even step: 0.5 becomes step 0 (30), while 1.5 and 2.5 both become step 2
    // (120). Rounding halves up would give 60 for the first and step 3 for the last.
    for (Case c : {Case{0.5f, 30}, Case{1.5f, 120}, Case{2.5f, 120}, Case{0.6f, 60}, Case{0.0f, 30}, Case{1.0f, 60}, Case{2.0f, 120}}) {
        // Calls the handler directly, which gets past the slider's own range and rounding. A value
        // like 2.5 could not come from a slider that ends at 2.
        panel->OnFpsSliderChanged(c.slider);
        EXPECT_EQ(controller->Data()->FpsLimit, c.fps) << c.slider;
        EXPECT_EQ(engine::RenderSettings::Current().targetFrameRate(), c.fps) << c.slider;
        EXPECT_NE(FileText().find("\"FpsLimit\":" + std::to_string(c.fps)), std::string::npos) << c.slider;
    }
    panel->OnResolutionSliderChanged(0.5f);
    EXPECT_EQ(controller->Data()->Resolution, 0);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), 0.65f);
    // 1.4 is nearer to 1 than to 2, so this is step 1 with a scale of 0.85.
    panel->OnResolutionSliderChanged(1.4f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), 0.85f);

    panel->OnMusicSliderChanged(0.5f);
    panel->OnSoundSliderChanged(0.01f);
    EXPECT_FLOAT_EQ(MixerDb("music"), -15.0f);
    // 30 * (0.01 - 1) is -29.7, so even a very quiet setting stays far above the -80 that is
    // reserved for 0.
    EXPECT_NEAR(MixerDb("effects"), -29.7f, 1e-4);
    panel->OnSensitivitySliderChanged(8.5f);
    // Added just before the toggle, which shows that the camera is looked up when a setting is
    // applied and not remembered from the start.
    engine::Camera* camera = AddMainCamera(true);
    panel->OnShadowsToggleChanged(false);
    EXPECT_FALSE(camera->drawsShadows());
    // The whole file is compared, so a handler that wrote into the wrong field would show up. The
    // 120 is left from the last case of the loop.
    EXPECT_EQ(FileText(), R"({"Sound":0.01,"Music":0.5,"Haptic":true,"Resolution":1,"FpsLimit":120,"Shadows":false,"Sensitivity":8.5})");

    // The haptic toggle changes nothing and writes nothing.
    engine::Storage::Remove(File());
    panel->_hapticToggle->SetIsOn(false);
    EXPECT_TRUE(controller->Data()->Haptic);
    EXPECT_FALSE(engine::Storage::Exists(File()));
}

TEST_F(SettingsTest, OpeningThePanelShowsTheRecord) {
    StartProject();
    SettingsPanel* panel = MakePanel();
    // These values go straight into the record, so the sliders built above still show the old ones
    // until the panel is opened.
    controller->Data()->Sound = 0.25f;
    controller->Data()->FpsLimit = 30;
    controller->Data()->Sensitivity = 3.0f;
    controller->Data()->Haptic = false;
    // Taken before opening, and still holding the defaults, because the direct changes above were
    // not saved.
    const std::string file = FileText();
    panel->TogglePanel(true);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel->_soundSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(panel->_musicSlider->value(), 1.0f);
    // 30 frames per second is the first step, so the slider stands at 0.
    EXPECT_FLOAT_EQ(panel->_fpsLimitSlider->value(), 0.0f);
    EXPECT_FLOAT_EQ(panel->_sensitivitySlider->value(), 3.0f);
    EXPECT_FALSE(panel->_hapticToggle->isOn());
    EXPECT_TRUE(panel->_shadowsToggle->isOn());
    // The default sensitivity must lie inside the slider's range. Otherwise the slider would clamp
    // it and the panel would show a value that is not the stored one.
    EXPECT_LE(SettingsPanel::SENSITIVITY_MIN, 6.0f);
    EXPECT_LE(6.0f, SettingsPanel::SENSITIVITY_MAX);
    EXPECT_EQ(FileText(), file);  // showing the values writes nothing
    // Gives the opening animation time to end, so that the close below starts from a settled
    // panel.
    headless.RunFrames(30);
    EXPECT_TRUE(panel->AnimationsCompleted());

    // The close button closes it at the next tween update.
    engine::ui::PointerEventData e;
    panel->_closeButton->OnPointerClick(e);
    // Still active right after the click: hiding is left to the next update, so code that runs in
    // the same frame must not expect the panel to be gone.
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    headless.RunFrame();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingsTest, TheControlsChangeTheSettingsAndWriteTheFile) {
    StartProject();
    SettingsPanel* panel = MakePanel();
    panel->TogglePanel(true);
    // The range 0 to 2 matches the three frame rate steps, and whole numbers keep the handle on
    // them.
    EXPECT_EQ(panel->_fpsLimitSlider->minValue(), 0.0f);
    EXPECT_EQ(panel->_fpsLimitSlider->maxValue(), 2.0f);
    EXPECT_TRUE(panel->_fpsLimitSlider->wholeNumbers());

    // From here on the real controls are used, so the test also covers the link between a control
    // and its handler.
    panel->_musicSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(MixerDb("music"), -15.0f);
    panel->_soundSlider->SetValue(0.0f);
    EXPECT_FLOAT_EQ(MixerDb("effects"), -80.0f);
    panel->_fpsLimitSlider->SetValue(0.0f);
    EXPECT_EQ(engine::RenderSettings::Current().targetFrameRate(), 30);
    panel->_resolutionSlider->SetValue(1.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), 0.85f);
    // The request for 20 ends up as 12.0 in the file text checked below, the upper end of the
    // slider.
    panel->_sensitivitySlider->SetValue(20.0f);  // clamped by the slider's range
    engine::Camera* camera = AddMainCamera(true);
    panel->_shadowsToggle->SetIsOn(false);
    EXPECT_FALSE(camera->drawsShadows());
    EXPECT_EQ(FileText(), R"({"Sound":0.0,"Music":0.5,"Haptic":true,"Resolution":1,"FpsLimit":30,"Shadows":false,"Sensitivity":12.0})");

    // The haptic toggle changes nothing and writes nothing.
    engine::Storage::Remove(File());
    panel->_hapticToggle->SetIsOn(false);
    EXPECT_TRUE(controller->Data()->Haptic);
    EXPECT_FALSE(engine::Storage::Exists(File()));

    // Controls that outlive the panel stop calling it.
    engine::ui::Slider* music = panel->_musicSlider.Get();
    // Taken out of the panel's tree so that destroying the panel leaves this slider alive.
    music->gameObject()->SetParent(nullptr);
    engine::GameObject::Destroy(panel->gameObject());
    // Runs a frame so that the destruction has taken effect before the slider moves.
    headless.RunFrame();
    // The value must differ from the current 0.5, because setting the same value would prove
    // nothing about the link.
    music->SetValue(1.0f);
    EXPECT_FLOAT_EQ(controller->Data()->Music, 0.5f);
}

// A step slider dragged to a half lands on the even step, as the settings' own rounding
// says: 0.5 is step 0 (30 fps, scale 0.65), 1.5 is step 2 (120 fps, full scale).
TEST_F(SettingsTest, StepSlidersRoundHalvesToTheEvenStep) {
    StartProject();
    SettingsPanel* panel = MakePanel();
    panel->TogglePanel(true);
    struct Case {
        float dragged;
        int fps;
        float scale;
    };
    // The values just beside the halves show where the steps change: 0.49 is still step 0, while
    // 0.51 and 1.49 are both step 1.
    for (Case c : {Case{0.5f, 30, 0.65f}, Case{1.5f, 120, 1.0f}, Case{0.49f, 30, 0.65f}, Case{0.51f, 60, 0.85f}, Case{1.49f, 60, 0.85f}}) {
        SCOPED_TRACE(c.dragged);
        // A normalized value covers 0 to 1 over a range of 2, hence the division. 0.5 and 1.5
        // become 0.25 and 0.75, which floats hold exactly, so the slider really receives a half.
        panel->_fpsLimitSlider->SetNormalizedValue(c.dragged / 2.0f);
        panel->_resolutionSlider->SetNormalizedValue(c.dragged / 2.0f);
        EXPECT_EQ(engine::RenderSettings::Current().targetFrameRate(), c.fps);
        EXPECT_FLOAT_EQ(engine::RenderSettings::Current().renderScale(), c.scale);
    }
}

TEST_F(SettingsTest, TheSettingsButtonOpensTheScenePanel) {
    StartProject();
    SettingsPanel* panel = MakePanel();
    auto* button = engine::ui::CreateUIObject("SettingsButton")->AddComponent<engine::ui::Button>();
    auto* opener = button->gameObject()->AddComponent<SettingsButton>();
    // Set before construction, so the button is known by the time the opener is given its
    // container.
    opener->_button = button;
    // Changed in memory after the panel was built, so seeing 9 on the slider shows that the click
    // refreshes the panel and does not just make it visible.
    controller->Data()->Sensitivity = 9.0f;
    // The container is created without being told about the panel, which is inactive at this
    // point, and must still find it.
    opener->Construct(std::make_shared<ScenePanelContainer>());
    engine::ui::PointerEventData e;
    button->OnPointerClick(e);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel->_sensitivitySlider->value(), 9.0f);

    // Without a container (nothing bound one) the click does nothing.
    auto* lone = engine::ui::CreateUIObject("LoneButton")->AddComponent<engine::ui::Button>();
    auto* loneOpener = lone->gameObject()->AddComponent<SettingsButton>();
    loneOpener->_button = lone;
    loneOpener->Construct(nullptr);
    // Passes if it returns normally: a null container has to be tolerated at the click as well as
    // during construction.
    lone->OnPointerClick(e);
}

TEST_F(SettingsTest, UnreadableFileIsKeptAndDefaultsAreWritten) {
    // The text is broken twice over, with the closing brace missing and a string where a number
    // belongs.
    engine::Storage::WriteAllText(File(), R"({"Sound":"loud")");
    // Must exist before the start, since the file is read and reported while the container
    // completes.
    engine::LogCapture log;
    StartProject();
    EXPECT_EQ(FileText(), DEFAULTS_TEXT);
    // The name ends in the current second. It matches because no frames run between the load and
    // this line.
    std::string kept = File() + ".unreadable-" + std::to_string(engine::Time::UtcNowSeconds());
    EXPECT_EQ(engine::Storage::ReadAllText(kept).value_or(""), R"({"Sound":"loud")");
    EXPECT_TRUE(log.Contains(kept));
}

// Read-only or full storage must not stop the game: the failure is logged and the
// settings stay in memory, at start (inside the container's completion) and later.
TEST_F(SettingsTest, FailedWritesAreLoggedAndPlayGoesOn) {
    {
        // Eight bytes cannot hold the settings text, so each write of it fails while this block
        // lasts.
        persist_test::FileSizeLimit full(8);  // no room for the settings text
        engine::LogCapture log;
        // These two checks end the test at once on failure, because the lines after them use the
        // controller.
        ASSERT_NO_THROW(StartProject());
        ASSERT_NE(controller, nullptr);
        EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("settings could not be saved"));
        EXPECT_NO_THROW(controller->SetFpsLimit(30));
        EXPECT_EQ(controller->Data()->FpsLimit, 30);  // the value is kept in memory
        EXPECT_EQ(engine::RenderSettings::Current().targetFrameRate(), 30);
        // A failed write must not leave a shortened file, which the next start would have to treat
        // as unreadable.
        EXPECT_FALSE(engine::Storage::Exists(File()));
    }
    // The limit ended with the block, so the value that was kept in memory can now reach the disk,
    // and nothing has to be entered again.
    controller->ApplySettings();
    EXPECT_NE(FileText().find(R"("FpsLimit":30)"), std::string::npos);
}

}  // namespace
