/*
 * Feeds simulated touches, mouse events and keys to a headless engine and checks what the static
 * input queries report frame by frame. Simulator calls only queue events; running a frame applies
 * them, and the queries then describe that frame until the next one runs. A test therefore
 * alternates between queueing and running a frame, and the number of frames between two checks is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Headless.h"
#include "platform/engine/input/Input.h"

using namespace engine;

namespace {

// What the queries say about button 0 after one frame, copied so that later frames do not change
// it.
struct PointerState {
    bool down, held, up;
    Vector2 pos;
};

class InputTest : public ::testing::Test {
protected:
    Headless app;
    // Declared after app because it is built from app's engine; members are constructed in this
    // order.
    InputSimulator sim{app.engine()};

    PointerState Frame() {
        // The frame has to run before the queries, or they would still describe the previous one.
        app.RunFrame();
        return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), Input::mousePosition()};
    }
};

TEST_F(InputTest, PrimaryPointerPressedHeldReleasedFramesFromTheFirstTouch) {
    // Finger id 3 rather than 0: the primary pointer is the first finger to touch, whatever its
    // id.
    sim.PressFinger(3, {10, 20});
    EXPECT_FALSE(Input::GetMouseButton(0));  // takes effect at the next frame
    auto f1 = Frame();
    EXPECT_TRUE(f1.down && f1.held && !f1.up);
    EXPECT_EQ(f1.pos, Vector2(10, 20));

    sim.MoveFinger(3, {15, 20});
    sim.PressFinger(4, {500, 500});  // a second finger is not the primary pointer
    auto f2 = Frame();
    EXPECT_TRUE(!f2.down && f2.held && !f2.up);
    EXPECT_EQ(f2.pos, Vector2(15, 20));
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (10, 20) to (15, 20) since the last frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    // Nothing was queued, so the finger turns Stationary while the button stays held.
    auto f3 = Frame();
    EXPECT_TRUE(!f3.down && f3.held && !f3.up);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    sim.ReleaseFinger(3);
    auto f4 = Frame();
    // In the release frame held is already false; the finger stays listed once more, as Ended,
    // with its last position.
    EXPECT_TRUE(!f4.down && !f4.held && f4.up);
    EXPECT_EQ(f4.pos, Vector2(15, 20));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    auto f5 = Frame();
    // Finger 4 is still down and moves up to index 0, but it does not take over as primary
    // pointer.
    EXPECT_TRUE(!f5.down && !f5.held && !f5.up);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
}

TEST_F(InputTest, TapQueuedWithinOneFrameIsSpreadOverTwoFrames) {
    sim.PressFinger(0, {1, 1});
    sim.ReleaseFinger(0);
    auto f1 = Frame();
    EXPECT_TRUE(f1.down && f1.held && !f1.up);
    // The release waits a frame; applied together with the press, it would leave no frame in which
    // the button reads as held.
    auto f2 = Frame();
    EXPECT_TRUE(!f2.down && !f2.held && f2.up);
}

TEST_F(InputTest, MouseButtonZeroIsThePrimaryPointerToo) {
    sim.MouseDown(0, {40, 50});
    auto f1 = Frame();
    EXPECT_TRUE(f1.down && f1.held);
    EXPECT_EQ(f1.pos, Vector2(40, 50));
    sim.MouseMove({60, 50});
    sim.MouseUp(0);
    auto f2 = Frame();
    EXPECT_TRUE(!f2.down && !f2.held && f2.up);
    // Unlike a press and its release, a move and a release share one frame, so the release is seen
    // at the new position.
    EXPECT_EQ(f2.pos, Vector2(60, 50));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, KeysHeldAndPressedThisFrame) {
    sim.KeyDown(KeyCode::W);
    sim.KeyDown(KeyCode::LeftShift);
    app.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    app.RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    sim.KeyUp(KeyCode::W);
    // The up is applied in the next frame and this down in the one after, so both edges can be
    // seen.
    sim.KeyDown(KeyCode::W);  // a second change of the same key waits a frame
    app.RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    app.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    // Time scale 0 does not stop sampling.
    app.engine().SetTimeScale(0);
    sim.KeyDown(KeyCode::Space);
    app.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

}  // namespace
