/*
 * Builds the player's move, look and jump input out of on-screen controls, keyboard and mouse. For
 * movement the two services differ in which side wins: in one the stick overrides the keys, in the
 * other the keys override the stick. Both treat a missing control as idle. Look and jump reads use
 * up state, so they belong in one place per frame.
 */
#include "store/player/PlayerInputServices.h"

#include "platform/engine/Engine.h"
#include "platform/engine/controls/Controls.h"
#include "platform/engine/input/Input.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

namespace {

// Null when no engine is current; the callers then go on with the on-screen input alone.
engine::Controls* CurrentControls() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? &e->Service<engine::Controls>() : nullptr;
}

// Taking the click clears it, so one click gives one jump, and several clicks between two reads
// count as one.
bool TakeJumpClick(const std::shared_ptr<JumpButton>& jumpButton) {
    if (!jumpButton || !jumpButton->isClicked) return false;
    jumpButton->isClicked = false;
    return true;
}

engine::Vector2 StickDirection(const std::shared_ptr<JoystickModule::MoveJoystick>& stick) {
    return stick ? stick->Direction() : engine::Vector2(0);
}

}  // namespace

MobilePlayerInputService::MobilePlayerInputService(std::shared_ptr<JoystickModule::MoveJoystick> moveJoystick,
                                                   std::shared_ptr<RotationJoystick> rotationJoystick, std::shared_ptr<JumpButton> jumpButton)
    : _moveJoystick(std::move(moveJoystick)), _rotationJoystick(std::move(rotationJoystick)), _jumpButton(std::move(jumpButton)) {
    CurrentControls();  // starts sampling the keys from the next frame
}

PlayerMoveInfo MobilePlayerInputService::GetPlayerMoveInfo() {
    engine::Vector2 move = StickDirection(_moveJoystick);
    // Keys are a fallback and are not added, so using both at once does not add up to a faster
    // walk.
    if (move == engine::Vector2(0))
        if (engine::Controls* controls = CurrentControls()) move = controls->moveAxis();
    return PlayerMoveInfo{move};
}

PlayerRotationInfo MobilePlayerInputService::GetPlayerRotationInfo() {
    engine::Vector2 look = _rotationJoystick ? _rotationJoystick->GetDirection() : engine::Vector2(0);
    // Look is summed, unlike move: both parts are movements since an earlier read, and picking one
    // would lose the other.
    if (engine::Controls* controls = CurrentControls()) look += controls->lookDelta();
    return PlayerRotationInfo{look};
}

bool MobilePlayerInputService::IsJumpPressed() {
    // Taken before the keys are checked, so a click and a key press in the same frame make one
    // jump and leave no click behind for the next.
    const bool clicked = TakeJumpClick(_jumpButton);
    engine::Controls* controls = CurrentControls();
    return clicked || (controls && controls->jumpPressed());
}

EditorInputService::EditorInputService(std::shared_ptr<RotationJoystick> rotationJoystick,
                                       std::shared_ptr<JoystickModule::MoveJoystick> moveJoystick, std::shared_ptr<JumpButton> jumpButton)
    : _rotationJoystick(std::move(rotationJoystick)), _moveJoystick(std::move(moveJoystick)), _jumpButton(std::move(jumpButton)) {}

float EditorInputService::GetHorizontalDirection() {
    if (engine::Input::GetKey(engine::KeyCode::A)) return -1;
    if (engine::Input::GetKey(engine::KeyCode::D)) return 1;
    return 0;
}

float EditorInputService::GetVerticalDirection() {
    if (engine::Input::GetKey(engine::KeyCode::S)) return -1;
    if (engine::Input::GetKey(engine::KeyCode::W)) return 1;
    return 0;
}

PlayerMoveInfo EditorInputService::GetPlayerMoveInfo() {
    const engine::Vector2 keys(GetHorizontalDirection(), GetVerticalDirection());
    if (keys == engine::Vector2(0)) return PlayerMoveInfo{StickDirection(_moveJoystick)};
    // W with left Shift gives (0, 2). The length is not limited here, and the stick's direction
    // above is not doubled.
    return PlayerMoveInfo{engine::Input::GetKey(engine::KeyCode::LeftShift) ? keys * 2.0f : keys};
}

PlayerRotationInfo EditorInputService::GetPlayerRotationInfo() {
    return PlayerRotationInfo{_rotationJoystick ? _rotationJoystick->GetDirection() : engine::Vector2(0)};
}

bool EditorInputService::IsJumpPressed() {
    if (TakeJumpClick(_jumpButton)) return true;
    return engine::Input::GetKeyDown(engine::KeyCode::Space);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
