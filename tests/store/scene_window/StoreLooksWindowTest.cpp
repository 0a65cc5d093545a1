#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/desktop/Backend.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/store/StoreFixture.h"

namespace {

// The store drawn in a real window (hidden, 1280 x 720) after the tutorials, so that
// no tutorial tint lies over the floor.
class StoreLooksWindow : public storetest::StoreFixture {
protected:
    std::unique_ptr<desktop::Backend> backend;

    void TearDown() override {
        backend.reset();
        StoreFixture::TearDown();
    }
};

// The floor is toned so that the move stick's white ring, shown while a thumb is on
// it, stands out against the floor around it.
TEST_F(StoreLooksWindow, TheMoveStickRingShowsOnTheFloor) {
    if (!desktop::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    Launch(R"({"tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})");
    desktop::BackendOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.unpaced = true;
    o.audio = false;
    backend = std::make_unique<desktop::Backend>(engine(), o);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(backend->RunFrame());

    engine::InputSimulator input(engine());
    input.PressFinger(0, {220, 170});
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(backend->RunFrame());
    engine::GameObject* stick = Object("MoveJoystick");
    ASSERT_NE(stick, nullptr);
    engine::GameObject* ring = stick->FindChild("Background");
    ASSERT_TRUE(ring && ring->activeInHierarchy());
    backend->CaptureNextFrame();
    ASSERT_TRUE(backend->RunFrame());
    backend->SavePng((std::filesystem::temp_directory_path() / "lumaro-looks-window.png").string());
    input.ReleaseFinger(0);

    const auto& img = backend->lastCapture();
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
}

}  // namespace
