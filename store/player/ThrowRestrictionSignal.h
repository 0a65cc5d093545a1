#pragma once

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// Fired when the space in front of the player becomes blocked or free again while
// something is held; a blocked space refuses the throw.
struct ThrowRestrictionSignal {
    bool Restricted = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
