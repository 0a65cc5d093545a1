#pragma once
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Rigidbody.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

// An object with a place in the world.
class IEngineObject {
public:
    virtual ~IEngineObject() = default;
    virtual engine::Transform* Transform() const = 0;
};

// An object with a body and colliders that placement and carrying switch on and off.
class IPhysicalObject {
public:
    virtual ~IPhysicalObject() = default;
    virtual engine::Rigidbody* Rigidbody() const = 0;
    virtual std::vector<engine::Collider*> Colliders() const = 0;
};

// An object the player puts down by carrying a ghost of it in front of the camera
// (racks and order boxes). While it is placed its Colliders are disabled; every
// other collider of its own hierarchy (no-go area, shelves) must be left out of its
// collision test, which PlacementOverlap::IsBlocked does for it.
class IPlaceable : public virtual IPhysicalObject, public virtual IEngineObject {
public:
    // The surfaces the object may stand on.
    virtual engine::LayerMask GetPlaceableLayer() const = 0;
    // Layers its own collision test ignores; containing "RestrictedArea" means the
    // restricted areas do not apply to it.
    virtual engine::LayerMask GetIgnoredLayers() const = 0;
    // Marks the object's bottom.
    virtual engine::Transform* BottomPivot() const = 0;
    // Told every placement frame whether the spot is blocked.
    virtual void OnPlaceableCollisionChanged(bool collision) = 0;
    virtual void OnDropped() = 0;
    virtual void OnCanceled() = 0;
    // True when the current spot is blocked.
    virtual bool CheckPlacementCollision() = 0;
};

// A placeable that can be sold back while it is being placed (racks).
class ISellablePlaceable : public IPlaceable {
public:
    virtual void Sell() = 0;
};

// A no-placement area shown on the floor while a restricted object is placed.
class IRestrictedArea {
public:
    virtual ~IRestrictedArea() = default;
    virtual void ToggleRestrictedArea(bool value) = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
