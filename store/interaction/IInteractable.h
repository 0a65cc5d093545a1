#pragma once
#include <cstdint>

#include "platform/engine/Math.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// How a usable object is used: once on release, at the start of a hold and then
// every 0.15 s while held, or once held for more than 0.35 s.
enum class InteractionType : std::int32_t {
    DefaultClick = 0,
    ClickAndHold = 1,
    LongPress = 2,
};

// What the use is given: where the crosshair ray met the object.
struct InteractionInfo {
    engine::Vector3 HitPosition{0};
};

// A world object the crosshair can focus and the player can use. Implemented by
// scene components; the pick finds the nearest one on the hit collider's object or
// its ancestors, so the component may sit on the object's root with the colliders
// below it (on the layers of InteractionConfig).
class IInteractable {
public:
    virtual ~IInteractable() = default;
    // Constant per class.
    virtual InteractionType GetInteractionType() const = 0;
    // False: the object is skipped by the pick as if it were not there.
    virtual bool CanInteract() = 0;
    virtual void Interact(InteractionInfo interactionInfo) = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
