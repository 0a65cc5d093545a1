#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Ray.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {

class Engine;
class GameObject;

// Whether a query sees trigger colliders. UseGlobal follows
// Physics::queriesHitTriggers(), which is true unless changed.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

inline constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

// Query rules, the same for every query:
// - a collider counts when its object's layer is in the mask, it is enabled and
//   its object active, and it is not a trigger unless triggers are hit
//   (QueryTriggerInteraction above);
// - ignoreRoot, when given, hides every collider on that object and its
//   descendants (a query made on behalf of an object skips its own parts);
// - a ray that starts inside a collider does not hit that collider;
// - a box cast does not report colliders the box already overlaps at its start
//   pose (use CheckBox/OverlapBox for those); the first hit along the way counts;
// - "overlap" means the shapes interpenetrate; shapes that only touch do not.
// An infinite maximum distance is allowed.
struct QueryFilter {
    LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    const GameObject* ignoreRoot = nullptr;
};

// The physics world of one engine (an engine service). It steps in
// FramePhase::Physics at the engine's fixed delta time, as many steps as the
// scaled time accumulated (at most 8 a frame).
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity() const { return _gravity; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    // Brings every collider and body up to date with its transform. Queries and
    // steps do this themselves.
    void SyncTransforms();
    // One simulation step of dt seconds (the frame hook calls it).
    void Step(float dt);

    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, const QueryFilter& filter);
    // Up to `capacity` hits sorted by distance, nearest first; returns the count.
    int RaycastAll(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, const QueryFilter& filter);
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, const Vector3& direction,
                 RaycastHit* hit, float maxDistance, const QueryFilter& filter);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                      const QueryFilter& filter, bool firstOnly = false);

    int colliderCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void MarkShapeDirty(Collider* c);
    void UpdateBodySettings(Rigidbody* b);

    Engine& _engine;
    std::unique_ptr<Impl> _impl;
    Vector3 _gravity{0, -9.81f, 0};
    bool _queriesHitTriggers = true;
    double _accumulator = 0;
    std::uint64_t _hook = 0;
};

// Static fronts over the current engine's physics world.
struct Physics {
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static void SyncTransforms();

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal, const GameObject* ignoreRoot = nullptr);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal, const GameObject* ignoreRoot = nullptr);
    static bool Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE, LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal, const GameObject* ignoreRoot = nullptr);
    // Fills results[0..capacity) nearest first; returns how many were written.
    static int RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance = INFINITE_DISTANCE,
                               LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal, const GameObject* ignoreRoot = nullptr);
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                        const Quaternion& orientation = math::Identity(), float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal, const GameObject* ignoreRoot = nullptr);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = math::Identity(),
                         LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal, const GameObject* ignoreRoot = nullptr);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = math::Identity(),
                                             LayerMask mask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                             const GameObject* ignoreRoot = nullptr);

    static PhysicsWorld& World();
};

}  // namespace engine
