/*
 * Loads the whole store scene in a headless engine, waits for the splash to end and drives the
 * settings window with simulated fingers. SetUp prepares the screen, consent and save data before
 * loading, then finds the panel, the gear and the scene's panel container for the tests. Taps pass
 * through the input simulator and take effect as frames run, and the results are read both from
 * the controls and from the stored settings file. Time scale and log echo are global, so TearDown
 * puts them back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "store/player/ShopButton.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "framework/injection/Context.h"
#include "framework/settings/GameSettingsController.h"
#include "framework/settings/SettingsButton.h"
#include "framework/settings/SettingsPanel.h"
#include "framework/ui/ScenePanelContainer.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Selectable.h"
#include "store/boot/SplashCanvas.h"
#include "store/boot/StoreScene.h"

using namespace LumaroSimulator::Scripts::Runtime;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::ui::RequireRect;
using KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsController;
using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsButton;
using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel;

namespace {

// The real store scene, past its splash, with the settings window reached by taps.
class SettingsPanelScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Screen::Current().SetSize(1280, 720);
        // Without an accepted policy the splash keeps waiting, and the wait for it below would run
        // out.
        PyxMonetization::Scripts::Runtime::ConsentSettings::AcceptPolicy();
        // Past the tutorials, so the welcome does not cover the gear.
        std::ofstream(app.dataDir() + "/UserData") << R"({"tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})";
        StoreScene::LoadStoreScene(app.engine());
        auto* splash = app.engine().FindFirst<SplashModule::SplashCanvas>(true);
        ASSERT_NE(splash, nullptr);
        // The splash turns its own object off when it ends, so the inactive flag tells that the
        // scene is playable.
        ASSERT_TRUE(app.RunUntil([splash] { return !splash->gameObject()->activeSelf(); }, 600));
        // The panel's object is inactive until the gear is tapped, so the search has to include
        // inactive objects.
        panel = app.engine().FindFirst<SettingsPanel>(true);
        gear = app.engine().FindFirst<SettingsButton>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(gear, nullptr);
        // The panel container is bound per scene, so it is resolved from the scene context and not
        // from the project one. Contexts that have no container yet are passed over.
        for (auto* c : app.engine().FindAll<KorvelInjector::Context>(true))
            if (c->ContextType() == KorvelInjector::ContextType::Scene && c->KorvelContainer())
                panels = c->KorvelContainer()->Resolve<UI::Panel::ScenePanelContainer>();
        ASSERT_NE(panels, nullptr);
    }
    // Runs even when an assertion ended the test early, so a time scale of 0 set by a test does
    // not freeze the tests after it.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::Log::SetEcho(true);
    }

    static Rect On(GameObject* o) { return RequireRect(o)->WorldRect(); }
    static Rect On(engine::Component* c) { return On(c->gameObject()); }
    static bool Inside(const Rect& inner, const Rect& outer) {
        const float e = 0.01f;
        return inner.xMin() >= outer.xMin() - e && inner.yMin() >= outer.yMin() - e && inner.xMax() <= outer.xMax() + e &&
               inner.yMax() <= outer.yMax() + e;
    }
    // Strict comparisons let neighbouring rows share an edge without counting as overlapping.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
    // At a fraction of a control's width, at its vertical middle.
    static Vector2 Across(engine::Component* c, float fraction) {
        // For a control starting at x = 400 with a width of 200, a fraction of 0.25 gives x = 450.
        const Rect r = On(c);
        return {r.xMin() + r.width * fraction, r.center().y};
    }

    // Press and release get a frame each, so the UI sees the finger down before it sees it lifted.
    // Finger 3 is kept for taps; the drag below uses finger 4.
    void Tap(Vector2 p) {
        sim.PressFinger(3, p);
        app.RunFrame();
        sim.ReleaseFinger(3);
        app.RunFrame();
    }
    // Waits for the opening animation, because rectangles read earlier would belong to a window
    // that is still growing. A failed ASSERT leaves only this helper, and the calling test carries
    // on.
    void OpenWithTheGear() {
        Tap(On(gear).center());
        ASSERT_TRUE(panel->gameObject()->activeSelf());
        ASSERT_TRUE(app.RunUntil([this] { return panel->AnimationsCompleted(); }, 60));
    }
    // Reads the file anew on each call, so the tests see what was really written and not what the
    // controller holds in memory. With no file the result is a null json, on which value() throws,
    // so the calling test fails.
    nlohmann::json StoredSettings() const {
        auto text = engine::Storage::ReadAllText(GameSettingsController::SETTINGS_SAVE_PATH());
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    GameObject* Window() const { return panel->gameObject()->FindChild("Window"); }

    // Members are constructed in this order: the log capture first, so it also covers the engine's
    // own start, then the engine, then the simulator that needs it.
    engine::LogCapture log;
    engine::Headless app;
    engine::InputSimulator sim{app.engine()};
    SettingsPanel* panel = nullptr;
    SettingsButton* gear = nullptr;
    // Shares ownership with the scene's container; being declared after app, this reference is
    // released before the engine goes.
    std::shared_ptr<UI::Panel::ScenePanelContainer> panels;
};

TEST_F(SettingsPanelScene, TheGearOpensTheWindowWhoseControlsWriteTheSettingsFile) {
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panels->GetPanel<SettingsPanel>(), panel);  // found when the scene container was built
    EXPECT_FALSE(panels->IsAnyPanelActive());

    // The window springs open on unscaled time, so it opens with the game paused too.
    engine::Time::SetTimeScale(0);
    OpenWithTheGear();
    EXPECT_TRUE(panels->IsAnyPanelActive());
    EXPECT_NEAR(Window()->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(panel->_musicSlider->value(), 1.0f);

    // Pressing a quarter of the way along the music track, then dragging to three quarters.
    sim.PressFinger(4, Across(panel->_musicSlider.Get(), 0.25f));
    // The finger has not moved or lifted yet, so the press alone must set the slider and write the
    // file.
    app.RunFrame();
    EXPECT_NEAR(panel->_musicSlider->value(), 0.25f, 0.01f);
    // The fallback of -1 is far from the expected value, so a missing key fails the check and does
    // not pass unnoticed. The later reads choose their fallbacks the same way.
    EXPECT_NEAR(StoredSettings().value("Music", -1.0f), 0.25f, 0.01f);
    sim.MoveFinger(4, Across(panel->_musicSlider.Get(), 0.75f));
    app.RunFrame();
    sim.ReleaseFinger(4);
    app.RunFrame();
    EXPECT_NEAR(StoredSettings().value("Music", -1.0f), 0.75f, 0.01f);
    // Dragging the music slider must leave the sound volume as it was.
    EXPECT_NEAR(StoredSettings().value("Sound", -1.0f), 1.0f, 1e-6f);

    // The frame-rate slider stops at its steps; the shadows box switches shadows off.
    Tap(Across(panel->_fpsLimitSlider.Get(), 0.05f));
    // The touch lands at 5% of the track and the slider settles on its first step, whose stored
    // limit is 30.
    EXPECT_EQ(StoredSettings().value("FpsLimit", 0), 30);
    Tap(On(panel->_shadowsToggle.Get()).center());
    EXPECT_FALSE(panel->_shadowsToggle->isOn());
    EXPECT_EQ(StoredSettings().value("Shadows", true), false);

    // A tap on the backdrop beside the window keeps it open.
    Tap(Vector2(40, 360));
    EXPECT_TRUE(panel->gameObject()->activeSelf());

    Tap(On(panel->_closeButton.Get()).center());
    app.RunFrame();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panels->IsAnyPanelActive());

    // Opened again, it shows what was stored.
    OpenWithTheGear();
    EXPECT_NEAR(panel->_musicSlider->value(), 0.75f, 0.01f);
    // The slider holds 0 where the file holds 30, so its value is not the frame limit itself and
    // has to be mapped back when the window opens.
    EXPECT_FLOAT_EQ(panel->_fpsLimitSlider->value(), 0.0f);
    EXPECT_FALSE(panel->_shadowsToggle->isOn());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().back().text);
}

TEST_F(SettingsPanelScene, TheWindowAndTheGearSitInsideTheScreen) {
    // The loaded scene is resized, not rebuilt. Each pass opens the window and closes it again, so
    // the next one starts with the gear free to tap.
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::Screen::Current().SetSize(width, height);
        app.RunFrame();
        const Rect screen(0, 0, static_cast<float>(width), static_cast<float>(height));

        // The gear is top right, left of the shop button, clear of the level view.
        // The shop button is hidden until shop level 2; it keeps its place.
        const Rect gearRect = On(gear), shop = On(app.engine().FindFirst<PlayerModule::ShopButton>(true)->gameObject());
        EXPECT_TRUE(Inside(gearRect, screen));
        // The gear's centre must lie in the top fifth of the screen: above 576 at a height of 720,
        // above 864 at 1080.
        EXPECT_GT(gearRect.center().y, height * 0.8f);
        EXPECT_LT(gearRect.xMax(), shop.xMin());
        EXPECT_NEAR(gearRect.center().y, shop.center().y, 0.01f);
        EXPECT_FALSE(Overlap(gearRect, On(app.engine().FindObject("ShopLevelUI"))));

        OpenWithTheGear();
        const Rect window = On(Window());
        EXPECT_TRUE(Inside(window, screen));
        EXPECT_NEAR(window.center().x, width / 2.0f, 0.01f);
        EXPECT_NEAR(window.center().y, height / 2.0f, 0.01f);
        EXPECT_NEAR(On(panel).width, width, 0.01f);  // the backdrop covers the screen

        // The sound slider has to stay first, because the close button is later compared with the
        // first row as the topmost one.
        std::vector<engine::Component*> controls = {panel->_soundSlider.Get(),       panel->_musicSlider.Get(),  panel->_resolutionSlider.Get(),
                                                    panel->_fpsLimitSlider.Get(),    panel->_sensitivitySlider.Get(),
                                                    panel->_hapticToggle.Get(),      panel->_shadowsToggle.Get()};
        std::vector<Rect> rows;
        for (engine::Component* control : controls) {
            ASSERT_NE(control, nullptr);
            SCOPED_TRACE(control->gameObject()->name());
            GameObject* row = control->gameObject()->parent();
            EXPECT_TRUE(Inside(On(row), window));
            EXPECT_TRUE(Inside(On(control), On(row)));
            EXPECT_TRUE(Inside(On(row->FindChild("Label")), On(row)));
            // Each row is compared with the rows before it, so every pair is checked once: 21
            // comparisons for the seven controls.
            for (const Rect& other : rows) EXPECT_FALSE(Overlap(On(row), other));
            rows.push_back(On(row));
        }
        const Rect close = On(panel->_closeButton.Get());
        EXPECT_TRUE(Inside(close, window));
        // With y growing upwards, this puts the whole close button above the first row.
        EXPECT_GT(close.yMin(), rows.front().yMax());
        EXPECT_TRUE(Inside(On(Window()->FindChild("Title")), window));

        Tap(close.center());
        app.RunFrame();
        ASSERT_FALSE(panel->gameObject()->activeSelf());
    }
}

}  // namespace
