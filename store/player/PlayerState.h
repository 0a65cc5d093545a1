#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// The player's state flags, held by the scene's StateController<PlayerState>.
//   HasBox                      set by nothing (holding is read from PlayerSelectionController)
//   PlacingObject               from PlacementController.StartPlace to its drop, cancel or sell;
//                               blocks the crosshair interaction
//   IsCashier                   from using the checkout counter to LeaveCheckOutButton; the
//                               body goes to the checkout seat, movement and look stop,
//                               interaction is blocked
//   IsCashierCameraPositionSet  added when the seat animation ends, removed on leaving the
//                               seat; products and customers can then be tapped
//   IsInteractionBlocked        the mask PlacingObject | IsCashier (tested with HasState)
enum class PlayerState : std::int32_t {
    Free = 0,
    HasBox = 1,
    PlacingObject = 2,
    IsCashier = 4,
    IsCashierCameraPositionSet = 8,
    IsInteractionBlocked = 6,
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
