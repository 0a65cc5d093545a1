#include <gtest/gtest.h>

#include <cmath>

#include "framework/util/StateController.h"
#include "platform/engine/controls/Controls.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/EventSystem.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/player/PlayerMovementController.h"
#include "store/player/PlayerState.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::Scripts::Runtime;
using PlayerModule::PlayerMovementController;
using PlayerModule::PlayerState;
using engine::Vector2;
using engine::Vector3;

namespace {

// The new game's store with the player inside the door looking into the room,
// and drags that start on UI not counted as a look, as on the desktop.
class Movement : public storetest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Launch(AfterTheTutorials());
        engine().Service<engine::Controls>().SetPointerOverUiQuery([this](Vector2 p) {
            return !engine().Service<engine::ui::EventSystem>().RaycastAll(p).empty();
        });
        movement = Find<PlayerMovementController>();
        ASSERT_NE(movement, nullptr);
        body = movement->gameObject();
        eye = Object("PlayerCamera");
    }

    Vector3 Position() const { return body->transform().position(); }
    void HoldKey(engine::KeyCode key, double seconds) {
        engine::InputSimulator input(engine());
        input.KeyDown(key);
        RunSeconds(seconds);
        input.KeyUp(key);
        RunFrames(1);
    }
    float Pitch() const { return eye->transform().localEulerAngles().x; }

    PlayerMovementController* movement = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* eye = nullptr;
};

float Horizontal(const Vector3& v) { return std::hypot(v.x, v.z); }

}  // namespace

TEST_F(Movement, WalksAtItsSpeedAndStopsAtTheWall) {
    // From the middle of the doorway, looking straight at the back wall.
    body->transform().SetPosition({90, Position().y, Position().z});
    RunFrames(1);
    movement->ForceLook(eye->transform().position() + Vector3(0, 0, -10), 0);
    RunSeconds(PlayerMovementController::FORCE_LOOK_DURATION + 0.1);
    const Vector3 start = Position();
    HoldKey(engine::KeyCode::W, 1.0);
    const Vector3 afterOne = Position();
    EXPECT_NEAR(Horizontal(afterOne - start), movement->MoveSpeed(), 0.15f);
    EXPECT_LT(afterOne.z, start.z);  // forward is into the room
    EXPECT_NEAR(afterOne.y, start.y, 0.05f);

    // The back wall stops it; pressing on does not push it through.
    HoldKey(engine::KeyCode::W, 4.0);
    const Vector3 atWall = Position();
    HoldKey(engine::KeyCode::W, 1.0);
    EXPECT_NEAR(Horizontal(Position() - atWall), 0, 0.02f);
    EXPECT_GT(Position().z, 40.0f);
}

TEST_F(Movement, LookStopsAtFortyFiveDegreesEitherWay) {
    engine::InputSimulator input(engine());
    const Vector2 centre = ScreenCentre();
    for (const float direction : {1.0f, -1.0f}) {
        input.MouseMove(centre);
        input.MouseDown(1, centre);
        RunFrames(1);
        for (int i = 1; i <= 60; ++i) {
            input.MouseMove(centre + Vector2(0, direction * 40.0f * static_cast<float>(i)));
            RunFrames(1);
        }
        input.MouseUp(1);
        RunFrames(30);
        // Dragging up looks up (negative pitch), down looks down.
        EXPECT_FLOAT_EQ(movement->CameraPitch(), -direction * PlayerMovementController::PITCH_LIMIT);
        EXPECT_NEAR(std::remainder(Pitch() + direction * 45.0f, 360.0f), 0, 0.2f);
    }
}

TEST_F(Movement, LookAreaDragTurnsTheBodyWithoutWrapping) {
    const float startYaw = movement->CameraRotation();
    auto* look = Object("RotationJoystick");
    ASSERT_NE(look, nullptr);
    const Vector2 from = CentreOf(look);
    // 20 moves of 10 px at sensitivity 6 and 60 frames a second: 2 degrees a frame; the
    // first move only begins the drag.
    Drag(from, from + Vector2(200, 0), 20, 1);
    const float perFrame = 10.0f * 2 * 6 / 60.0f;
    EXPECT_NEAR(movement->CameraRotation() - startYaw, 19 * perFrame, 0.01f);
}

TEST_F(Movement, JumpLeavesTheFloorAndLandsAgain) {
    RunSeconds(0.5);
    const float floorY = Position().y;
    engine::InputSimulator input(engine());
    input.KeyDown(engine::KeyCode::Space);
    RunFrames(1);
    input.KeyUp(engine::KeyCode::Space);
    // The first frame starts from the pressed-down speed: -2 + jump speed - gravity's share.
    const float jumpSpeed = std::sqrt(movement->JumpHeight() * 3 * 9.81f);
    EXPECT_NEAR(movement->VerticalSpeed(), -2 + jumpSpeed - 9.81f * 1.5f / 60.0f, 0.01f);
    float top = floorY;
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        top = std::max(top, Position().y);
    }
    const float launch = -2 + jumpSpeed;
    EXPECT_NEAR(top - floorY, launch * launch / (2 * 9.81f * 1.5f), 0.06f);
    EXPECT_NEAR(Position().y, floorY, 0.02f);
}

TEST_F(Movement, CashierSeatAndLeavingIt) {
    auto state = Resolve<StateController<PlayerState>>();
    state->AddState(PlayerState::IsCashier);
    RunSeconds(1.2);
    EXPECT_NEAR(glm::length(Position() - PlayerMovementController::SEAT_POSITION), 0, 1e-3f);
    EXPECT_NEAR(std::remainder(body->transform().eulerAngles().y - (-236.53f), 360.0f), 0, 0.1f);
    EXPECT_TRUE(state->HasState(PlayerState::IsCashierCameraPositionSet));
    // The flag added at the end starts the seat move once more, to the same pose.
    RunSeconds(1.2);
    EXPECT_FALSE(movement->IsSeatAnimating());

    // Walking is ignored in the seat.
    HoldKey(engine::KeyCode::W, 0.5);
    EXPECT_NEAR(glm::length(Position() - PlayerMovementController::SEAT_POSITION), 0, 1e-3f);

    state->RemoveState(PlayerState::IsCashier);
    EXPECT_FALSE(state->HasState(PlayerState::IsCashierCameraPositionSet));
    RunSeconds(1.2);
    EXPECT_NEAR(glm::length(Position() - PlayerMovementController::SEAT_POSITION), 0, 0.05f);  // stays at the seat
    EXPECT_FLOAT_EQ(movement->CameraRotation(), -270.0f);
    EXPECT_NEAR(std::remainder(body->transform().eulerAngles().y + 270.0f, 360.0f), 0, 0.5f);
}

TEST_F(Movement, ShownArrowTurnsTheViewAndANewOneReplacesTheTurn) {
    auto arrows = Resolve<ArrowIndicator::ArrowIndicatorController>();
    const Vector3 p = Position();
    arrows->Show("Test", p + Vector3(3, 1, 0), p + Vector3(3, 0.5f, 0));  // to the player's side
    RunSeconds(0.2);
    arrows->Show("Other", p + Vector3(0, 1, 4), p + Vector3(0, 0.5f, 4));  // behind the player
    EXPECT_TRUE(movement->IsLookAnimating());
    HoldKey(engine::KeyCode::W, 0.3);  // movement waits while the view turns
    EXPECT_NEAR(Horizontal(Position() - p), 0, 0.01f);
    RunSeconds(1.0);
    EXPECT_FALSE(movement->IsLookAnimating());
    // Facing +z now, the last shown arrow's way.
    const Vector3 forward = body->transform().forward();
    EXPECT_NEAR(forward.z, 1.0f, 0.01f);
    EXPECT_NEAR(std::remainder(movement->CameraRotation() - body->transform().eulerAngles().y, 360.0f), 0, 0.01f);
    const float eyeY = eye->transform().position().y;
    const float expectedPitch = glm::degrees(std::atan2(eyeY - (p.y + 0.5f), 4.0f - 0.0f));
    EXPECT_NEAR(movement->CameraPitch(), expectedPitch, 0.5f);
}
