#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/desktop/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/sdk/Simulation.h"
#include "store/boot/SplashCanvas.h"
#include "store/boot/StoreScene.h"

namespace {

namespace fs = std::filesystem;

// The store in a real window: the floor is toned so that the move stick's white ring,
// shown while a thumb is on it, stands out against the floor around it.
TEST(StoreLooksWindow, TheMoveStickRingShowsOnTheFloor) {
    if (!desktop::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("lumaro-looks-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "preferences.json") << R"({"PrivacyPolicy": 1})";
    // The tutorials are done, so no tutorial tint lies over the floor.
    std::ofstream(dir / "UserData") << R"({"tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})";

    engine::Log::SetEcho(false);
    engine::EngineConfig cfg;
    cfg.dataDir = dir.string();
    engine::Engine eng(cfg);
    eng.Service<sdk::Simulation>().Configure(sdk::SimOptions::Parse({"--sim-ram-mb", "4096"}));
    PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
    desktop::BackendOptions bo;
    bo.width = 1280;
    bo.height = 720;
    bo.hidden = true;
    bo.fixedDelta = 1.0f / 30.0f;
    bo.unpaced = true;
    bo.audio = false;
    desktop::Backend backend(eng, bo);
    LumaroSimulator::Scripts::Runtime::StoreScene::LoadStoreScene(eng);
    auto* splash = eng.FindFirst<LumaroSimulator::Scripts::Runtime::SplashModule::SplashCanvas>(true);
    ASSERT_NE(splash, nullptr);
    for (int i = 0; i < 30 * 12 && splash->gameObject()->activeInHierarchy(); ++i) backend.RunFrame();
    ASSERT_FALSE(splash->gameObject()->activeInHierarchy());
    for (int i = 0; i < 15; ++i) backend.RunFrame();

    // A thumb rests on the left of the screen, where the move stick appears.
    engine::InputSimulator input(eng);
    input.PressFinger(0, {220, 170});
    for (int i = 0; i < 6; ++i) backend.RunFrame();
    engine::GameObject* stick = eng.FindObject("MoveJoystick");
    ASSERT_NE(stick, nullptr);
    engine::GameObject* ring = stick->FindChild("Background");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->activeInHierarchy());
    backend.CaptureNextFrame();
    backend.RunFrame();
    ASSERT_TRUE(backend.SavePng((fs::temp_directory_path() / "lumaro-looks-window.png").string()));
    input.ReleaseFinger(0);

    const auto& img = backend.lastCapture();
    ASSERT_EQ(img.width, 1280);
    auto luminance = [&](float x, float y) {  // y from the bottom, as screen points are
        const int px = static_cast<int>(x), py = img.height - 1 - static_cast<int>(y);
        const std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(py) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(px)) * 4;
        return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
    };
    const engine::Rect r = ring->GetComponent<engine::ui::RectTransform>()->WorldRect();
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2, half = r.width / 2;
    float onRing = 0, floor = 0;
    constexpr int SAMPLES = 48;
    for (int i = 0; i < SAMPLES; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / SAMPLES;
        onRing += luminance(cx + std::cos(a) * half * 0.92f, cy + std::sin(a) * half * 0.92f);
        floor += luminance(cx + std::cos(a) * half * 1.2f, cy + std::sin(a) * half * 1.2f);
    }
    onRing /= SAMPLES;
    floor /= SAMPLES;
    EXPECT_LT(floor, 0.85f) << "the floor is blown out";
    EXPECT_GT(onRing - floor, 0.12f) << "ring " << onRing << " on floor " << floor;
    engine::Log::SetEcho(true);
    fs::remove_all(dir);
}

}  // namespace
