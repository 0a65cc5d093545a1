#pragma once
#include <memory>

#include "framework/injection/TypeInfo.h"
#include "framework/ticking/ITickable.h"
#include "framework/util/StateController.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/LayerMask.h"
#include "store/interaction/TrackedRef.h"
#include "store/placement/IPlaceable.h"
#include "store/player/PlayerCamera.h"
#include "store/player/PlayerState.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

// Carries the object being placed in front of the camera: every frame it stands on
// the spot the player looks at (within 4 m, snapped down to the floor), keeps only
// its yaw, turns towards the target rotation at 500 degrees a second and learns
// whether the spot is free. Drop, cancel and sell end the placement.
class PlacementController : public TickableModule::ITickable {
public:
    using PlayerStateController = StateController<PlayerModule::PlayerState>;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<PlayerModule::PlayerCamera>,
                                        std::shared_ptr<PlayerStateController>>::Answers<TickableModule::ITickable>;

    static constexpr float MAX_PLACEMENT_DISTANCE = 4.0f;
    static constexpr float RotationSpeed = 500.0f;
    static constexpr float PROBE_HEIGHT = 10.0f;
    static constexpr float PROBE_LENGTH = 20.0f;

    PlacementController(std::shared_ptr<PlayerModule::PlayerCamera> playerCamera, std::shared_ptr<PlayerStateController> stateController);

    // Callers start only while nothing is being placed.
    void StartPlace(IPlaceable* placeable, engine::Quaternion startRotation);
    void Tick() override;
    // False (and nothing changes) when nothing is being placed or the spot is blocked.
    bool TryDrop();
    void Cancel();
    // Only for a sellable object.
    void Sell();
    // Adds the angle (degrees) to the target's yaw.
    void Turn(float angle);

    IPlaceable* Placeable() const { return _placeable.Get(); }
    bool IsPlacing() const { return Placeable() != nullptr; }
    bool IsThereAnyConflict() const { return _isThereAnyConflict; }
    engine::Quaternion TargetRotation() const { return _targetRotation; }

    engine::Event<IPlaceable*> OnPlacementStartedEvent;
    engine::Event<IPlaceable*> OnPlacementFinishedEvent;

private:
    void SetColliders(IPlaceable* placeable, bool enabled);
    engine::Vector3 FindSpot(IPlaceable* placeable, const engine::Vector3& origin, const engine::Vector3& forward) const;

    std::shared_ptr<PlayerModule::PlayerCamera> _playerCamera;
    std::shared_ptr<PlayerStateController> _stateController;
    InteractionModule::TrackedRef<IPlaceable> _placeable;
    bool _isThereAnyConflict = false;
    engine::Quaternion _targetRotation = engine::math::Identity();
    engine::LayerMask _groundLayer;
};

// The collision test of a placeable: whether any collider on the mask overlaps the
// box, never counting the placeable's own hierarchy (its shelves, its no-go area).
struct PlacementOverlap {
    // The mask defaults to every layer the placeable does not ignore.
    static bool IsBlocked(const IPlaceable& placeable, const engine::Vector3& center, const engine::Vector3& halfExtents,
                          const engine::Quaternion& rotation);
    static bool IsBlocked(const IPlaceable& placeable, const engine::Vector3& center, const engine::Vector3& halfExtents,
                          const engine::Quaternion& rotation, engine::LayerMask mask);
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
