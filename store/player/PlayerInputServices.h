#pragma once
#include <memory>

#include "framework/injection/TypeInfo.h"
#include "store/player/IPlayerInputService.h"
#include "store/player/PlayerControls.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// The bound input: the on-screen sticks and jump button, with the desktop's keys and
// mouse beside them (engine::Controls: W A S D or the arrows when the stick is idle,
// right-button or drag look added to the look area's drag, Space beside the button).
class MobilePlayerInputService : public IPlayerInputService {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<JoystickModule::MoveJoystick>, std::shared_ptr<RotationJoystick>,
                                        std::shared_ptr<JumpButton>>::Answers<IPlayerInputService>;

    MobilePlayerInputService(std::shared_ptr<JoystickModule::MoveJoystick> moveJoystick, std::shared_ptr<RotationJoystick> rotationJoystick,
                             std::shared_ptr<JumpButton> jumpButton);

    PlayerMoveInfo GetPlayerMoveInfo() override;
    PlayerRotationInfo GetPlayerRotationInfo() override;
    bool IsJumpPressed() override;

private:
    std::shared_ptr<JoystickModule::MoveJoystick> _moveJoystick;
    std::shared_ptr<RotationJoystick> _rotationJoystick;
    std::shared_ptr<JumpButton> _jumpButton;
};

// A keyboard alternative (not bound): A/D and S/W (A and S win), doubled while left
// Shift is held, else the move stick; Space beside the jump button.
class EditorInputService : public IPlayerInputService {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<RotationJoystick>, std::shared_ptr<JoystickModule::MoveJoystick>,
                                        std::shared_ptr<JumpButton>>::Answers<IPlayerInputService>;

    EditorInputService(std::shared_ptr<RotationJoystick> rotationJoystick, std::shared_ptr<JoystickModule::MoveJoystick> moveJoystick,
                       std::shared_ptr<JumpButton> jumpButton);

    PlayerMoveInfo GetPlayerMoveInfo() override;
    PlayerRotationInfo GetPlayerRotationInfo() override;
    bool IsJumpPressed() override;

private:
    static float GetHorizontalDirection();
    static float GetVerticalDirection();

    std::shared_ptr<RotationJoystick> _rotationJoystick;
    std::shared_ptr<JoystickModule::MoveJoystick> _moveJoystick;
    std::shared_ptr<JumpButton> _jumpButton;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
