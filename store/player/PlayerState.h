#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// The player's state flags; IsInteractionBlocked is the mask of PlacingObject and IsCashier.
enum class PlayerState : std::int32_t {
    Free = 0,
    HasBox = 1,
    PlacingObject = 2,
    IsCashier = 4,
    IsCashierCameraPositionSet = 8,
    IsInteractionBlocked = 6,
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
