/*
 * Feeds simulated keys, mouse and fingers into a headless engine and checks what Controls makes of
 * them: a move axis, one-frame presses and a look delta. Simulated input takes effect when a frame
 * runs, so each step is an input call, a frame and then a check.
 */
#include <gtest/gtest.h>

#include "platform/engine/Headless.h"
#include "platform/engine/controls/Controls.h"
#include "platform/engine/input/Input.h"

using namespace engine;

namespace {

// Declaration order matters: sim and controls are both made from app's engine.
class ControlsTest : public ::testing::Test {
protected:
    Headless app;
    InputSimulator sim{app.engine()};
    Controls& controls = app.engine().Service<Controls>();
};

struct MoveCase {
    std::vector<KeyCode> keys;
    Vector2 expected;
};

TEST_F(ControlsTest, KeysGiveTheMoveAxis) {
    // About 0.707, the component of a diagonal of length 1.
    const float d = 1.0f / std::sqrt(2.0f);
    const std::vector<MoveCase> cases = {
        {{}, {0, 0}},
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::S}, {0, -1}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::W, KeyCode::D}, {d, d}},  // diagonals are not faster
        {{KeyCode::UpArrow, KeyCode::A}, {-d, d}},
        {{KeyCode::W, KeyCode::S}, {0, 0}},
        {{KeyCode::W, KeyCode::UpArrow}, {0, 1}},
    };
    for (const auto& c : cases) {
        for (KeyCode k : c.keys) sim.KeyDown(k);
        app.RunFrame();
        EXPECT_NEAR(controls.moveAxis().x, c.expected.x, 1e-5f) << c.keys.size();
        EXPECT_NEAR(controls.moveAxis().y, c.expected.y, 1e-5f) << c.keys.size();
        // Releasing the keys and running a frame brings the axis back to zero, so no case leaks
        // into the next.
        for (KeyCode k : c.keys) sim.KeyUp(k);
        app.RunFrame();
        EXPECT_EQ(controls.moveAxis(), Vector2(0));
    }
}

TEST_F(ControlsTest, JumpAndEscapeHoldForTheFrameOfThePressOnly) {
    sim.KeyDown(KeyCode::Space);
    sim.KeyDown(KeyCode::Escape);
    app.RunFrame();
    EXPECT_TRUE(controls.jumpPressed());
    EXPECT_TRUE(controls.escapePressed());
    // Both keys are still down here; only the frame of the press reports them.
    app.RunFrame();
    EXPECT_FALSE(controls.jumpPressed());
    EXPECT_FALSE(controls.escapePressed());
}

TEST_F(ControlsTest, RightButtonMouseMovementIsTheLookDelta) {
    sim.MouseMove({100, 100});
    app.RunFrame();
    sim.MouseMove({110, 95});
    app.RunFrame();
    EXPECT_EQ(controls.lookDelta(), Vector2(0));  // no button held
    sim.MouseDown(1, {110, 95});
    app.RunFrame();
    EXPECT_EQ(controls.lookDelta(), Vector2(0));  // the press itself does not look
    sim.MouseMove({130, 90});
    app.RunFrame();
    // The change since the previous frame: 130 - 110 = 20 and 90 - 95 = -5. It is not accumulated,
    // so a frame without movement gives zero again.
    EXPECT_EQ(controls.lookDelta(), Vector2(20, -5));
    app.RunFrame();
    EXPECT_EQ(controls.lookDelta(), Vector2(0));
    sim.MouseUp(1);
    sim.MouseMove({140, 90});
    app.RunFrame();
    app.RunFrame();
    EXPECT_EQ(controls.lookDelta(), Vector2(0));
}

TEST_F(ControlsTest, PrimaryDragLooksUnlessItStartedOverUi) {
    // Points with x below 200 count as UI. The drag from (100, 300) ends at (130, 312), still over
    // the panel, while the one from (800, 300) never comes near it.
    controls.SetPointerOverUiQuery([](Vector2 p) { return p.x < 200; });  // a panel on the left
    for (bool overUi : {false, true}) {
        Vector2 start = overUi ? Vector2(100, 300) : Vector2(800, 300);
        sim.PressFinger(1, start);
        app.RunFrame();
        sim.MoveFinger(1, start + Vector2(30, 12));
        app.RunFrame();
        EXPECT_EQ(controls.lookDelta(), overUi ? Vector2(0) : Vector2(30, 12)) << overUi;
        sim.ReleaseFinger(1);
        // Both passes use finger 1, so the release has to be processed before the next press.
        app.RunFrame();
        app.RunFrame();
        EXPECT_EQ(controls.lookDelta(), Vector2(0));
    }
}

}  // namespace
