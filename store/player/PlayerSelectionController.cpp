/*
 * Moves one grippable into and out of the player's hand. A grip makes the body kinematic, parents
 * the object to the hand anchor and starts two tweens towards the anchor's pose; a throw or a
 * plain release unparents it, and only the throw hands the body back to physics with a velocity.
 * These paths share _grippable, the two tweens and the checker's active state. Each settles that
 * state before it invokes its event, so listeners already see the new hand.
 */
#include "store/player/PlayerSelectionController.h"

#include "platform/engine/physics/Rigidbody.h"
#include "platform/tween/Targets.h"
#include "store/player/ThrowCollisionChecker.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

namespace {

engine::GameObject* ObjectOf(IGrippable* grippable) {
    engine::Transform* t = grippable ? grippable->Transform() : nullptr;
    return t ? t->gameObject() : nullptr;
}

void EnableColliders(IGrippable* grippable) {
    for (engine::Collider* c : grippable->Colliders())
        if (c) c->SetEnabled(true);
}

}  // namespace

void PlayerSelectionController::AddBoxToPlayer(IGrippable* grippable) {
    if (!grippable) return;
    StopGripAnimation();
    _grippable = grippable;
    // A kinematic body is not pulled away by gravity or contacts while the hand carries its
    // transform.
    if (engine::Rigidbody* body = grippable->Rigidbody()) body->SetIsKinematic(true);
    EnableColliders(grippable);
    grippable->OnGripped();

    if (engine::GameObject* object = ObjectOf(grippable)) {
        object->SetParent(_boxParent.Get(), true);
        // Local zero is the anchor's own position and rotation, so the object still ends in the
        // hand when the player walks during the tween.
        _gripMove = tween::LocalMoveTo(object, engine::Vector3(0), GRIP_DURATION);
        _gripRotate = tween::LocalRotateTo(object, engine::Vector3(0), GRIP_DURATION);
    }
    SetCheckerActive(true);
    OnGrippedEvent.Invoke(grippable);
}

void PlayerSelectionController::ThrowGrippable() {
    ThrowCollisionChecker* checker = _throwCollisionChecker.Get();
    if ((checker && checker->Restricted()) || !HasGrippable()) return;
    // Kept in a local because _grippable is already reset when OnRemovedEvent passes the object
    // on.
    IGrippable* grippable = _grippable.Get();
    StopGripAnimation();
    grippable->OnThrowed();
    if (engine::GameObject* object = ObjectOf(grippable)) object->SetParent(nullptr, true);

    if (engine::Rigidbody* body = grippable->Rigidbody()) {
        // Kinematic mode has to end first, since a kinematic body does not respond to impulses.
        body->SetIsKinematic(false);
        EnableColliders(grippable);
        engine::CharacterController* controller = _characterController.Get();
        body->SetVelocity(controller ? controller->velocity() : engine::Vector3(0));
        engine::Camera* camera = _camera.Get();
        const engine::Vector3 forward = camera ? camera->transform().forward() : transform().forward();
        const engine::Vector3 up = camera ? camera->transform().up() : transform().up();
        // The two impulses add up: 8 along the view and 4 along its up axis make about 8.9 in
        // total, tilted some 27 degrees above the view.
        body->AddForce(forward * THROW_FORWARD_IMPULSE, engine::ForceMode::Impulse);
        body->AddForce(up * THROW_UP_IMPULSE, engine::ForceMode::Impulse);
    } else {
        EnableColliders(grippable);
    }

    _grippable.Reset();
    SetCheckerActive(false);
    OnRemovedEvent.Invoke(grippable);
}

// Letting go of an empty hand does nothing.
void PlayerSelectionController::RemoveGrippable() {
    if (!HasGrippable()) return;
    IGrippable* grippable = _grippable.Get();
    StopGripAnimation();
    grippable->OnThrowed();
    if (engine::GameObject* object = ObjectOf(grippable)) object->SetParent(nullptr, true);
    // Cleared before the event, so a listener that grips another object at once does not have its
    // new grip wiped here.
    _grippable.Reset();
    SetCheckerActive(false);
    OnRemovedEvent.Invoke(grippable);
}

bool PlayerSelectionController::IsGripAnimating() const { return _gripMove.IsActive() || _gripRotate.IsActive(); }

// The move into the hand writes local values: once the object has left the hand
// they would be world values near the origin, so it is stopped where it is.
void PlayerSelectionController::StopGripAnimation() {
    if (_gripMove) _gripMove.Kill();
    if (_gripRotate) _gripRotate.Kill();
    // Empty tweens replace the killed ones, so a later call finds nothing to kill.
    _gripMove = tween::Tween();
    _gripRotate = tween::Tween();
}

void PlayerSelectionController::SetCheckerActive(bool active) {
    if (ThrowCollisionChecker* checker = _throwCollisionChecker.Get()) checker->gameObject()->SetActive(active);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
