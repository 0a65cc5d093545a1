/*
 * Moves one object at a time along the player's line of sight until it is dropped, cancelled or
 * sold. StartPlace switches its colliders off and stores the target rotation; each Tick then finds
 * a spot by ray casts, moves and turns the object, and keeps the collision result that TryDrop
 * reads later. The three endings switch the colliders back on, tell the object, raise the finished
 * event and only then clear the reference.
 */
#include "store/placement/PlacementController.h"

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/physics/Physics.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

using PlayerModule::PlayerState;

namespace {

const engine::GameObject* RootOf(const IPlaceable& placeable) {
    engine::Transform* t = placeable.Transform();
    return t ? t->gameObject() : nullptr;
}

}  // namespace

PlacementController::PlacementController(std::shared_ptr<PlayerModule::PlayerCamera> playerCamera,
                                         std::shared_ptr<PlayerStateController> stateController)
    : _playerCamera(std::move(playerCamera)), _stateController(std::move(stateController)), _groundLayer(engine::LayerMask::GetMask("Ground")) {}

void PlacementController::SetColliders(IPlaceable* placeable, bool enabled) {
    for (engine::Collider* c : placeable->Colliders())
        if (c) c->SetEnabled(enabled);
}

void PlacementController::StartPlace(IPlaceable* placeable, engine::Quaternion startRotation) {
    if (!placeable) return;
    // Raised before the reference is stored, so handlers get the object as their argument while
    // Placeable() does not return it yet.
    OnPlacementStartedEvent.Invoke(placeable);
    if (_stateController) _stateController->AddState(PlayerState::PlacingObject);
    _placeable = placeable;
    SetColliders(placeable, false);
    _targetRotation = startRotation;
}

// Rays and probe skip the object's own hierarchy: parts of it that stay solid while
// it moves (its no-go area) must not catch the ray and pull it towards the camera.
engine::Vector3 PlacementController::FindSpot(IPlaceable* placeable, const engine::Vector3& p, const engine::Vector3& f) const {
    const engine::GameObject* self = RootOf(*placeable);
    const auto triggers = engine::QueryTriggerInteraction::UseGlobal;
    const engine::LayerMask placeableLayer = placeable->GetPlaceableLayer();
    engine::RaycastHit a, b;
    const bool hitA = engine::Physics::Raycast(p, f, a, MAX_PLACEMENT_DISTANCE, placeableLayer, triggers, self);
    const bool hitB = engine::Physics::Raycast(p, f, b, MAX_PLACEMENT_DISTANCE, engine::LayerMask::GetMask("Default", "InteractionBreaker"),
                                               triggers, self);
    // The surface point counts only if the Default and InteractionBreaker layers give no hit
    // within reach, even one farther away than the surface.
    if (hitA && !hitB) return a.point;

    const engine::Vector3 base = hitB ? b.point : p + f * MAX_PLACEMENT_DISTANCE;
    engine::RaycastHit probe;
    const engine::LayerMask probeMask = placeableLayer | _groundLayer;
    // The probe runs from 10 above the base to 10 below it: for a base at y 1.5, from 11.5 down to
    // -8.5. Without a hit the base itself is the spot, which may be in mid-air.
    if (engine::Physics::Raycast(base + engine::Vector3(0, PROBE_HEIGHT, 0), engine::Vector3(0, -1, 0), probe, PROBE_LENGTH, probeMask,
                                 triggers, self))
        return probe.point;
    return base;
}

void PlacementController::Tick() {
    IPlaceable* placeable = _placeable.Get();
    if (!placeable) return;
    engine::Camera* camera = _playerCamera ? _playerCamera->Camera() : nullptr;
    engine::Transform* t = placeable->Transform();
    if (!camera || !t) return;

    const engine::Vector3 p = camera->transform().position();
    const engine::Vector3 f = engine::math::Normalized(camera->transform().forward());
    const engine::Vector3 spot = FindSpot(placeable, p, f);

    engine::Transform* pivot = placeable->BottomPivot();
    // Height of the object's origin above its bottom, measured before the move. With the origin at
    // y 1.2 and the pivot at 0.7 the lift is 0.5, so a spot at y 0 puts the origin at 0.5 and the
    // bottom on the floor.
    const float lift = pivot ? t->position().y - pivot->position().y : 0.0f;
    t->SetPosition(spot + engine::Vector3(0, lift, 0));

    const float yaw = t->eulerAngles().y;
    const engine::Quaternion level = engine::math::FromEuler(0, yaw, 0);
    // Starts from the current yaw without pitch or roll. A frame of 0.02 s allows 10 degrees, so a
    // quarter turn takes 9 such frames.
    t->SetRotation(engine::math::RotateTowards(level, _targetRotation, RotationSpeed * engine::Time::deltaTime()));

    // Must follow the move and the turn, so that the result describes the pose the player now
    // sees.
    _isThereAnyConflict = placeable->CheckPlacementCollision();
    placeable->OnPlaceableCollisionChanged(_isThereAnyConflict);
}

bool PlacementController::TryDrop() {
    IPlaceable* placeable = _placeable.Get();
    if (!placeable || _isThereAnyConflict) return false;
    _targetRotation = engine::math::Identity();
    if (_stateController) _stateController->RemoveState(PlayerState::PlacingObject);
    SetColliders(placeable, true);
    placeable->OnDropped();
    // Handlers run while the reference is still set; a placement started from one would be cleared
    // by the reset below.
    OnPlacementFinishedEvent.Invoke(placeable);
    _placeable.Reset();
    _isThereAnyConflict = false;
    return true;
}

void PlacementController::Cancel() {
    IPlaceable* placeable = _placeable.Get();
    if (!placeable) return;
    SetColliders(placeable, true);
    if (_stateController) _stateController->RemoveState(PlayerState::PlacingObject);
    placeable->OnCanceled();
    OnPlacementFinishedEvent.Invoke(placeable);
    _placeable.Reset();
    // Otherwise the next placement would start with this one's blocked result until its first
    // Tick.
    _isThereAnyConflict = false;
}

void PlacementController::Sell() {
    // The cast gives null both when nothing is being placed and when the object cannot be sold.
    auto* sellable = dynamic_cast<ISellablePlaceable*>(_placeable.Get());
    if (!sellable) return;
    SetColliders(sellable, true);
    sellable->Sell();
    OnPlacementFinishedEvent.Invoke(sellable);
    _placeable.Reset();
    _isThereAnyConflict = false;
    if (_stateController) _stateController->RemoveState(PlayerState::PlacingObject);
}

void PlacementController::Turn(float angle) {
    const engine::Vector3 e = engine::math::ToEuler(_targetRotation);
    _targetRotation = engine::math::FromEuler(e.x, e.y + angle, e.z);
}

bool PlacementOverlap::IsBlocked(const IPlaceable& placeable, const engine::Vector3& center, const engine::Vector3& halfExtents,
                                 const engine::Quaternion& rotation) {
    return IsBlocked(placeable, center, halfExtents, rotation, ~placeable.GetIgnoredLayers());
}

bool PlacementOverlap::IsBlocked(const IPlaceable& placeable, const engine::Vector3& center, const engine::Vector3& halfExtents,
                                 const engine::Quaternion& rotation, engine::LayerMask mask) {
    return engine::Physics::CheckBox(center, halfExtents, rotation, mask, engine::QueryTriggerInteraction::UseGlobal, RootOf(placeable));
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
