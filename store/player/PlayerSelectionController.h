#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/tween/Tween.h"
#include "store/interaction/TrackedRef.h"
#include "store/player/IGrippable.h"
#include "store/player/ThrowCollisionChecker.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

class ThrowCollisionChecker;

// The player's hand: holds one grippable in front of the camera, throws it or lets
// it go. The throw checker's object is active exactly while something is held.
class PlayerSelectionController : public engine::Component {
public:
    static constexpr float GRIP_DURATION = 0.3f;
    static constexpr float THROW_FORWARD_IMPULSE = 8.0f;
    static constexpr float THROW_UP_IMPULSE = 4.0f;

    // Grips it: kinematic, colliders on, parented to the hand anchor and moved into
    // the hand over 0.3 s. Callers grip only with an empty hand.
    void AddBoxToPlayer(IGrippable* grippable);
    // Throws the held object with the walk's velocity and a forward and upward
    // impulse, unless nothing is held or the space in front is blocked.
    void ThrowGrippable();
    // Lets go without throwing (placement, unpacking, the bin); its physics stays as it was.
    void RemoveGrippable();

    IGrippable* Grippable() const { return _grippable.Get(); }
    bool HasGrippable() const { return Grippable() != nullptr; }

    engine::Event<IGrippable*> OnGrippedEvent;
    engine::Event<IGrippable*> OnRemovedEvent;

    // Scene references.
    void SetBoxParent(engine::GameObject* boxParent) { _boxParent = boxParent; }
    engine::GameObject* BoxParent() const { return _boxParent.Get(); }
    void SetCharacterController(engine::CharacterController* controller) { _characterController = controller; }
    void SetThrowCollisionChecker(ThrowCollisionChecker* checker) { _throwCollisionChecker = checker; }
    ThrowCollisionChecker* GetThrowCollisionChecker() const { return _throwCollisionChecker.Get(); }
    void SetCamera(engine::Camera* camera) { _camera = camera; }

    // Whether the 0.3 s move into the hand is still running.
    bool IsGripAnimating() const;

private:
    void StopGripAnimation();
    void SetCheckerActive(bool active);

    engine::Handle<engine::GameObject> _boxParent;
    engine::Handle<engine::CharacterController> _characterController;
    engine::Handle<ThrowCollisionChecker> _throwCollisionChecker;
    engine::Handle<engine::Camera> _camera;
    InteractionModule::TrackedRef<IGrippable> _grippable;
    tween::Tween _gripMove;
    tween::Tween _gripRotate;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
