#pragma once
#include "platform/engine/Math.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// Move input: x strafes (right positive), y walks forward.
struct PlayerMoveInfo {
    engine::Vector2 MoveInput{0};
};

// Look input in screen pixels: x turns the body, y pitches the camera.
struct PlayerRotationInfo {
    engine::Vector2 LookInput{0};
};

class IPlayerInputService {
public:
    virtual ~IPlayerInputService() = default;
    virtual PlayerMoveInfo GetPlayerMoveInfo() = 0;
    virtual PlayerRotationInfo GetPlayerRotationInfo() = 0;
    // Cleared when read.
    virtual bool IsJumpPressed() = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
