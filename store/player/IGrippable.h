#pragma once
#include "store/placement/IPlaceable.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// What the player can hold in the hand (order boxes). The hand makes its body
// kinematic while held and reparents its Transform's object under the hand anchor.
class IGrippable : public virtual PlacementModule::IPhysicalObject, public virtual PlacementModule::IEngineObject {
public:
    virtual void OnGripped() = 0;
    // Told when it leaves the hand by any way (throw, let go, placement, the bin).
    virtual void OnThrowed() = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
