/*
 * Defines what a walking figure needs to know about a destination: its kind, where to stand and
 * what to face. Derived targets fix their kind through the protected constructor, while the base
 * works out both positions from scene objects. Since positions are read on each request, a target
 * that is moved gives its new place to the next caller, but a figure already under way keeps the
 * data it received.
 */
#pragma once
#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "store/customers/CustomerTypes.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// Lets callers treat the entrance, racks and other targets alike. The virtual destructor allows
// deletion through this interface.
class INpcTarget {
public:
    virtual ~INpcTarget() = default;
    virtual NpcTargetViewType TargetViewType() const = 0;
    virtual TargetPositionData GetTargetPositionData() const = 0;
};

// A scene point figures walk to. The stand and look points are objects in the
// scene (their world positions are read each time).
class NpcTargetViewBase : public engine::Component, public INpcTarget {
public:
    NpcTargetViewType TargetViewType() const override { return _targetViewType; }
    TargetPositionData GetTargetPositionData() const override;

    // Either point may be left out, because GetTargetPositionData has a fallback for each.
    void SetTargetPoints(engine::GameObject* standPoint, engine::GameObject* lookPoint) {
        _targetPoint = standPoint;
        _lookPoint = lookPoint;
    }

protected:
    // Protected, so a target is created through a derived class that names its kind, and that kind
    // has no setter afterwards.
    explicit NpcTargetViewBase(NpcTargetViewType type) : _targetViewType(type) {}

private:
    NpcTargetViewType _targetViewType;
    engine::Handle<engine::GameObject> _targetPoint;
    engine::Handle<engine::GameObject> _lookPoint;
};

inline TargetPositionData NpcTargetViewBase::GetTargetPositionData() const {
    TargetPositionData data;
    auto* self = gameObject();
    // Falls back from the stand point to this component's own object, then to the origin if there
    // is no object either.
    data.TargetPosition = _targetPoint ? _targetPoint->transform().position() : (self ? self->transform().position() : engine::Vector3(0));
    // Without a look point the figure gets its own standing position to look at, so both fields
    // are equal and give no direction: a stand point at (3, 0, 5) yields (3, 0, 5) twice.
    data.LookAtPosition = _lookPoint ? _lookPoint->transform().position() : data.TargetPosition;
    return data;
}

// The store entrance.
class ShopNpcTargetView : public NpcTargetViewBase {
public:
    ShopNpcTargetView() : NpcTargetViewBase(NpcTargetViewType::Shop) {}
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
