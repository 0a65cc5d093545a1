/*
 * Runs rigid-body simulation and scene queries for the engine's colliders on top of Bullet. Two
 * Bullet worlds are kept: one is stepped and holds bodies and solid bodiless colliders, the other
 * is only queried and holds one object per synced collider, triggers included. Components join
 * when enabled and queue themselves when their transforms change; Sync then brings shapes, poses
 * and body ownership up to date, in that order, before a step, query or character move reads them.
 * Step writes body poses back to the transforms and raises collision events last, once its own
 * bookkeeping is finished. Rays walk a separate tree built from the query world's boxes, while box
 * casts, overlaps and character sweeps use Bullet's tests.
 */
#include "platform/engine/physics/Physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/RayTree.h"

namespace engine {

namespace {

constexpr float FAR_DISTANCE = 10000.0f;      // stands in for an infinite query distance
constexpr float MIN_HALF_EXTENT = 1e-5f;       // zero-thickness boxes become 0.02 mm thick
constexpr int QUERY_TREE_PASSES = 64;         // incremental passes over the overlap tree after objects join or leave
constexpr float OVERLAP_DEPTH = 1e-4f;         // deeper than this counts as an overlap
// Bullet also keeps contact points for objects that are merely close, so a new pair counts as
// touching only when a point's gap is at most this.
constexpr float CONTACT_BEGIN_DISTANCE = 1e-3f;
// With a fixed step of 0.02 s, at most 0.16 s is simulated in one frame.
constexpr int MAX_STEPS_PER_FRAME = 8;
// The user index says what the user pointer holds: a ColliderEntry for TAG_COLLIDER, a BodyEntry
// for TAG_BODY. Code that casts the pointer relies on the two being set together.
constexpr int TAG_COLLIDER = 1;
constexpr int TAG_BODY = 2;

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// The component order differs: Bullet's constructor takes w last, this one takes it first.
// Normalizing removes the drift that integration leaves in the rotation.
Quaternion FromBt(const btQuaternion& q) { return glm::normalize(Quaternion(q.w(), q.x(), q.y(), q.z())); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// The absolute value of the dot product is compared because q and -q are the same rotation: a dot
// of -1 counts as equal, just like 1.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f && std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// The dynamics world, minus the motion prediction of sleeping bodies: they do not
// move, and a body woken during the step is integrated from its pose as it is.
struct SimulationWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
            body->applyDamping(timeStep);
            // The prediction is written to the interpolation transform, so the world transform the
            // step starts from is left as it is.
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

using ContactKey = std::pair<const void*, const void*>;

// The point lies inside one of Bullet's manifolds, so it holds good only until the manifolds
// change. Step copies what it needs from it before any event handler runs.
struct ContactBegin {
    const btCollisionObject* a;
    const btCollisionObject* b;
    const btManifoldPoint* point;
};

}  // namespace

struct BodyEntry;

// What a sync must bring up to date. A moved collider that no query or step has
// needed yet keeps its old pose, still queued: queries never report it (their
// filter refuses it) and the simulation never meets it (triggers and colliders
// outside the simulation), so it can wait until one that sees it comes.
struct SyncScope {
    enum Kind { Everything, Simulation, Query } kind = Everything;
    // Must be set for a Query scope, where Needed dereferences it without a check. It is borrowed
    // from the caller for the length of the sync.
    const QueryFilter* filter = nullptr;
    bool hitTriggers = false;
};

// A character controller's move: its inputs, the state of the world it met, and
// where it ended.
struct RecentMove {
    // Stays false in a slot that was never written, so an empty slot cannot match a move.
    bool valid = false;
    Vector3 start{0}, delta{0}, center{0};
    float radius = 0, height = 0, stepOffset = 0, skinWidth = 0, slopeLimit = 0;
    bool grounded = false;
    // Counters stand in for a copy of the world: if both are equal, nothing the move could meet
    // has been synced to a new state in between.
    std::uint64_t worldChanges = 0, otherCharacterSyncs = 0;
    // The centre of the capsule, not the object's position; the controller's centre offset is
    // taken off again when the move is finished.
    Vector3 end{0};
    int flags = 0;
};

// Each entry watches its collider's transform and queues itself for the next sync
// when that transform, an ancestor or the parent changes.
struct ColliderEntry final : TransformWatcher {
    Collider* collider = nullptr;
    // This pointer and the next two lead to lists and a flag owned by PhysicsWorld::Impl, so a
    // transform callback can queue the entry without going through the world.
    std::vector<ColliderEntry*>* queue = nullptr;
    bool* queueGrew = nullptr;
    std::vector<ColliderEntry*>* ownerChecks = nullptr;
    std::uint64_t order = 0;  // joining order: syncs run in the order colliders joined
    // Keeps the entry from being queued twice. It stays set while a sync leaves the entry waiting,
    // and is cleared just before the entry is synced.
    bool queued = false;
    bool ownerCheck = false;  // its body may have changed (it joined, moved or was re-parented)
    bool character = false;
    // The query object, the fixed object and the body's compound all point at this shape without
    // owning it. Whoever replaces it has to point them at the new one.
    std::unique_ptr<btCollisionShape> shape;
    // A Bullet collision object has one broadphase handle and so can be in one world at a time,
    // which is why the simulation gets a second object.
    btCollisionObject query;                 // in the query world
    std::unique_ptr<btCollisionObject> fixed;  // in the simulation, when not part of a body
    BodyEntry* body = nullptr;
    // Stays -1 while the collider has no place in a compound: it has no body, is a trigger or has
    // no shape yet.
    int childIndex = -1;
    btTransform relPose = btTransform::getIdentity();  // relative to the body
    btTransform pose = btTransform::getIdentity();
    // NaN is unequal to everything, itself included, so the first comparison with a real scale
    // finds a change and a shape is built.
    Vector3 scale{std::nanf("")};
    // The starting value stands for "not synced yet", so that the first sync sees a different
    // version.
    unsigned long version = ULONG_MAX;
    bool shapeDirty = true;
    bool inQuery = false;
    bool inSim = false;
    bool stirred = false;  // awake for the next step: it joined or moved
    int rayItem = -1;  // index among the ray tree's items
    // A character controller's syncs and last moves: a player standing still moves
    // twice a frame (walk, then fall), each the same every frame.
    std::uint64_t syncs = 0;
    RecentMove recent[2];
    // The slot the next swept move overwrites. It alternates between 0 and 1, so the older of the
    // two moves is the one that goes.
    int nextRecent = 0;

    void Queue() {
        if (queued) return;
        queued = true;
        // Appending can break the joining order, so the flag set next tells Sync to sort before it
        // works through the list.
        queue->push_back(this);
        *queueGrew = true;
    }
    // Only notes the request. SyncTopology works through the list the next time a sync finds
    // topologyDirty set.
    void CheckOwner() {
        if (ownerCheck) return;
        ownerCheck = true;
        ownerChecks->push_back(this);
    }
    void OnWorldPoseChanged() override {
        Queue();
        // A character controller is never part of a body, see OwnerBody, so there is no owner to
        // look up.
        if (!character) CheckOwner();
    }
};

struct RayHit {  // one hit of a ray query
    float distance;
    btVector3 normal;
    const ColliderEntry* entry;
};

// The world's record of one Rigidbody. Its colliders hang together in one compound shape, which is
// replaced as a whole when the set of colliders, a shape or a body setting changes.
struct BodyEntry {
    Rigidbody* rb = nullptr;
    // Declared before the body that points at it, so the body is destroyed first.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // Bullet reads the pose of a kinematic body from here during a step, so writing the
    // transform's pose into it is what moves such a body.
    btDefaultMotionState motion;
    // Includes triggers, which belong to the body but get no child in the compound. Hence this
    // list can be longer than byChild, and the indexes of the two do not match.
    std::vector<ColliderEntry*> members;
    std::vector<ColliderEntry*> byChild;  // compound child index -> collider
    unsigned long version = ULONG_MAX;
    bool rebuild = true;
    // False while the body has no solid collider: it then stays out of the simulation and does not
    // fall.
    bool inSim = false;
    bool restingBox = false;  // its broadphase box was refreshed once it fell asleep
    bool stirred = false;     // its transform was written since the last step
};

struct PhysicsWorld::Impl {
    // The order of these members matters: each Bullet object is built from ones declared above it
    // and is destroyed before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SimulationWorld sim{&dispatcher, &broadphase, &solver, &config};

    // The query world is never stepped. Its null pair cache stores no overlapping pairs, since
    // queries look up boxes directly.
    btCollisionDispatcher queryDispatcher{&config};
    btNullPairCache queryPairs;
    btDbvtBroadphase queryBroadphase{&queryPairs};
    btCollisionWorld query{&queryDispatcher, &queryBroadphase, &config};

    // Owns the entries. They are held by pointer, so the raw pointers in the lists below and in
    // Bullet's user pointers stay valid when this vector grows.
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<ColliderEntry*> queued;  // colliders to sync: moved, new or reshaped
    bool queuedGrew = false;
    // Scratch list of Sync: entries the current scope cannot see are collected here, then the list
    // is swapped with the queue.
    std::vector<ColliderEntry*> waiting;
    std::uint64_t nextOrder = 0;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    // The first body in the world on each object, in component order: a collider's
    // body is the one on its object or its nearest ancestor.
    std::unordered_map<const GameObject*, BodyEntry*> bodyObjects;
    // Colliders whose body a topology sync must look up again; all of them once a
    // body joined.
    std::vector<ColliderEntry*> ownerChecks;
    bool bodyJoined = false;
    bool topologyDirty = true;
    bool anyShapeDirty = true;
    // The transform change count at the end of the last sync; while it stays equal, no transform
    // has changed since.
    unsigned long lastChangeCount = ULONG_MAX;
    // Pairs of simulation objects in contact, sorted; the scratch lists of a step.
    std::vector<ContactKey> contacts;
    std::vector<ContactKey> nowContacts;
    std::vector<ContactBegin> begins;
    // Static colliders sleep: the narrow phase skips their pairs with sleeping bodies.
    // One that joined or moved is awake for the next step, so its pairs are looked at
    // then, and a sleeping body it touches wakes.
    std::vector<ColliderEntry*> stirred;
    std::vector<BodyEntry*> stirredBodies;
    // Ray queries walk their own tree over the query objects' broadphase boxes:
    // rebuilt when objects join or leave, refitted when they move.
    RayTree rays;
    // The tree works with item numbers, and this maps a number back to its collision object. A
    // slot is null once its collider has left, until the next rebuild.
    std::vector<const btCollisionObject*> rayItems;
    std::vector<RayTree::Box> rayBoxes;
    std::vector<int> rayMoved;  // items whose boxes changed since the tree was fitted
    std::vector<RayHit> rayHits;
    // What a character controller's move can meet changed (any collider but a
    // character controller moved, joined, left or changed shape, or a body changed).
    std::uint64_t worldChanges = 0;
    // Syncs of all character controllers together. A controller subtracts its own share to learn
    // whether another one moved.
    std::uint64_t characterSyncs = 0;
    std::vector<ColliderEntry*> characters;
    bool rayItemsChanged = true;
    int rayRefits = 0;

    // Reads the box from the object's broadphase proxy, so the object must be in the query world
    // and its box must have been refreshed after its last move.
    static RayTree::Box BoxOf(const btCollisionObject* o) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        RayTree::Box b;
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = p->m_aabbMin[k];
            b.hi[k] = p->m_aabbMax[k];
        }
        return b;
    }

    // Brings the ray tree up to date; it has to run after Sync and before the walk. If objects
    // joined, left or were reshaped the tree is rebuilt, if some only moved it is refitted,
    // otherwise it is kept. After 31 refits the next one becomes a rebuild, which starts the count
    // again.
    void PrepareRays() {
        // A refitted tree loosens as things move; it is rebuilt now and then.
        if (!rayMoved.empty() && ++rayRefits >= 32) rayItemsChanged = true;
        if (rayItemsChanged) {
            // The old numbers are wiped first, because an object that is no longer in the world
            // would otherwise keep one. Null slots are colliders whose entries are already gone.
            for (const btCollisionObject* o : rayItems)
                if (o) EntryOf(o)->rayItem = -1;
            const btCollisionObjectArray& all = query.getCollisionObjectArray();
            rayItems.resize(static_cast<std::size_t>(all.size()));
            rayBoxes.resize(rayItems.size());
            for (int i = 0; i < all.size(); ++i) {
                rayItems[static_cast<std::size_t>(i)] = all[i];
                rayBoxes[static_cast<std::size_t>(i)] = BoxOf(all[i]);
                EntryOf(all[i])->rayItem = i;
            }
            rays.Build(rayBoxes);
            rayRefits = 0;
            rayItemsChanged = false;
        } else if (!rayMoved.empty()) {
            // The stored boxes are replaced only here, so until then a moved item is still
            // compared with the box the tree was fitted to.
            for (int item : rayMoved) rayBoxes[static_cast<std::size_t>(item)] = BoxOf(rayItems[static_cast<std::size_t>(item)]);
            rays.Refit(rayBoxes, rayMoved);
        }
        rayMoved.clear();
    }

    // A collider synced in place (a character controller is, every time it is moved).
    void RayBoxMaybeChanged(ColliderEntry& e) {
        // With a rebuild pending there is nothing to note, since it reads all the boxes anew.
        if (rayItemsChanged || e.rayItem < 0) return;
        RayTree::Box now = BoxOf(&e.query);
        const RayTree::Box& was = rayBoxes[static_cast<std::size_t>(e.rayItem)];
        if (std::equal(now.lo, now.lo + 3, was.lo) && std::equal(now.hi, now.hi + 3, was.hi)) return;
        // The same item can be added more than once between two ray queries, as its stored box
        // stays the old one until PrepareRays.
        rayMoved.push_back(e.rayItem);
    }

    // Valid only for objects tagged TAG_COLLIDER; on a body's object the pointer is a BodyEntry.
    static ColliderEntry* EntryOf(const btCollisionObject* o) { return static_cast<ColliderEntry*>(o->getUserPointer()); }

    // New or reshaped colliders and parts of bodies are always synced; a collider
    // that only moved waits for a sync that can see it.
    static bool Needed(const ColliderEntry& e, const SyncScope& scope) {
        // Parts of a body are not left waiting, because a collider that moved relative to its body
        // changes the compound the simulation uses.
        if (scope.kind == SyncScope::Everything || e.shapeDirty || !e.shape || e.body) return true;
        if (scope.kind == SyncScope::Simulation) return e.inSim;
        // These tests mirror FilterState::Accept. They must not refuse a collider that Accept
        // would let through, or a query would test it at its old pose.
        const Collider* c = e.collider;
        if (c->isTrigger() && !scope.hitTriggers) return false;
        const GameObject* go = c->gameObject();
        if (!scope.filter->mask.Contains(go->layer())) return false;
        return !scope.filter->ignoreRoot || !go->IsChildOf(scope.filter->ignoreRoot);
    }

    // Needs a fixed object, which it uses unchecked. The object stays awake until Settle puts it
    // back to sleep at the end of the step.
    void Stir(ColliderEntry& e) {
        if (e.stirred) return;
        e.stirred = true;
        e.fixed->setActivationState(ACTIVE_TAG);
        stirred.push_back(&e);
    }

    // Only marks the body as moved; SyncBody does the waking.
    void Stir(BodyEntry& b) {
        if (b.stirred) return;
        b.stirred = true;
        stirredBodies.push_back(&b);
    }

    // Ends the "moved since the last step" state. Step calls it after both wake passes have read
    // the marks and before event handlers run, so what a handler moves is marked for the next
    // step.
    void Settle() {
        for (ColliderEntry* e : stirred) {
            e->stirred = false;
            if (e->fixed) e->fixed->setActivationState(ISLAND_SLEEPING);
        }
        stirred.clear();
        for (BodyEntry* b : stirredBodies) b->stirred = false;
        stirredBodies.clear();
    }

    // Every body asleep and no static collider awake.
    bool Quiet() const {
        if (!stirred.empty()) return false;
        for (const auto& b : bodies)
            if (b->inSim && b->body->getActivationState() != ISLAND_SLEEPING) return false;
        return true;
    }

    static bool Stirred(const btCollisionObject* o) {
        if (o->getUserIndex() == TAG_COLLIDER) return EntryOf(o)->stirred;
        return static_cast<const BodyEntry*>(o->getUserPointer())->stirred;
    }

    // Wakes the sleeping bodies in contact with anything that moved, joined or was
    // reshaped since the last step: before the step, so contacts the move breaks still
    // count, and after it (a static collider that moved against a body).
    void WakeWhatMovedThingsTouch() {
        if (stirred.empty() && stirredBodies.empty()) return;
        // The manifolds are those the last step left behind, so they show what touched before the
        // move.
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            // A sleeping body wakes only if the other side was stirred. Static and kinematic
            // objects are passed over, as they do not move by simulation.
            if (!a->isActive() && !a->isStaticOrKinematicObject() && Stirred(b)) const_cast<btCollisionObject*>(a)->activate(true);
            if (!b->isActive() && !b->isStaticOrKinematicObject() && Stirred(a)) const_cast<btCollisionObject*>(b)->activate(true);
        }
    }

    // Wakes the bodies in contact with a collision object about to leave the
    // simulation or change its shape, so nothing is left resting on air.
    void WakeTouching(const btCollisionObject* o) {
        // Has to run before the object is taken out of the world, because Bullet drops the
        // object's manifolds at that point and the touching bodies could no longer be found.
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            // Null when the object is on neither side of this manifold.
            const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
            if (other && other->getUserIndex() == TAG_BODY && !other->isStaticOrKinematicObject())
                const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    // Leaves inSim set on purpose: SyncCollider adds the object back right after giving it a new
    // shape, while SetFixed clears the flag itself and Remove destroys the entry.
    void LeaveSimulation(ColliderEntry& e) {
        WakeTouching(e.fixed.get());
        sim.removeCollisionObject(e.fixed.get());
        ForgetContacts(e.fixed.get());
        if (e.stirred) {
            e.stirred = false;
            // The entry may be destroyed next, and Settle would then follow a dangling pointer.
            stirred.erase(std::find(stirred.begin(), stirred.end(), &e));
        }
    }

    // Called before a body's entry is destroyed, so that Settle does not meet it.
    void ForgetStirred(BodyEntry& b) {
        if (!b.stirred) return;
        b.stirred = false;
        stirredBodies.erase(std::find(stirredBodies.begin(), stirredBodies.end(), &b));
    }

    // Step casts the stored keys back to collision objects and reads them, so keys of an object
    // that may be freed have to go. An object that rejoins after this begins its contacts anew and
    // raises their events again.
    void ForgetContacts(const void* obj) {
        std::erase_if(contacts, [obj](const ContactKey& k) { return k.first == obj || k.second == obj; });
    }

    void BuildShape(ColliderEntry& e, const Vector3& scale) {
        Collider* c = e.collider;
        // A mirrored object has negative scale; a shape's size needs the absolute value.
        Vector3 s = glm::abs(scale);
        Vector3 h = c->localHalfExtents();
        switch (c->shape()) {
            case Collider::Shape::Box:
                e.shape = std::make_unique<btBoxShape>(ToBt(glm::max(h * s, Vector3(MIN_HALF_EXTENT))));
                break;
            case Collider::Shape::Sphere:
                // A sphere cannot be stretched, so the largest axis decides: radius 0.5 with scale
                // (1, 3, 2) gives 1.5.
                e.shape = std::make_unique<btSphereShape>(std::max(h.x * MaxComponent(s), 1e-4f));
                break;
            case Collider::Shape::Capsule: {
                // A character controller's capsule ignores the object's scale, as Move does when
                // it sweeps.
                bool scaled = !e.character;
                float r = std::max(h.x * (scaled ? std::max(s.x, s.z) : 1.0f), 1e-4f);
                float half = std::max(h.y * (scaled ? s.y : 1.0f), r);
                // Bullet's capsule height leaves out the two caps. Radius 0.5 and half height 1
                // give a middle part of 2 * (1 - 0.5) = 1, so the whole is 2 tall. A half height
                // below the radius was raised to it, which leaves a sphere.
                e.shape = std::make_unique<btCapsuleShape>(r, 2.0f * (half - r));
                break;
            }
        }
        // The signed scale is kept, because it is compared with lossyScale on the next sync.
        e.scale = scale;
    }

    // A character's centre offset is added along the world axes, without rotation or scale, to
    // agree with Move. Other colliders take theirs through the full transform.
    static btTransform ColliderPose(const ColliderEntry& e) {
        const Collider& c = *e.collider;
        const Transform& t = c.gameObject()->transform();
        Vector3 centre = e.character ? t.position() + c.localCenter() : t.TransformPoint(c.localCenter());
        return Pose(centre, t.rotation());
    }

    // Brings one collider up to date in both worlds. A new or changed shape, or a new scale, means
    // leaving the worlds and joining again; a plain move only updates pose and box. Neither path
    // decides whether the collider belongs in the simulation, which is SetFixed's task.
    void SyncCollider(ColliderEntry& e) {
        Transform& t = e.collider->transform();
        unsigned long v = t.Version();
        if (v == e.version && !e.shapeDirty) return;
        Vector3 scale = t.lossyScale();
        if (e.shapeDirty || scale != e.scale) {
            if (e.inQuery) query.removeCollisionObject(&e.query);
            rayItemsChanged = true;
            // The pending rebuild reads all the boxes, so the list of moved items is no longer
            // needed.
            rayMoved.clear();
            // Comes before BuildShape, which frees the old shape that the fixed object still
            // points at.
            if (e.inSim) LeaveSimulation(e);
            BuildShape(e, scale);
            e.query.setCollisionShape(e.shape.get());
            if (e.fixed) e.fixed->setCollisionShape(e.shape.get());
            e.pose = ColliderPose(e);
            e.query.setWorldTransform(e.pose);
            query.addCollisionObject(&e.query);
            e.inQuery = true;
            if (e.fixed && e.inSim) {
                e.fixed->setWorldTransform(e.pose);
                sim.addCollisionObject(e.fixed.get());
                Stir(e);
            }
            // The compound still holds the shape just replaced. Sync rebuilds flagged bodies after
            // the colliders, before anything is stepped.
            if (e.body) e.body->rebuild = true;
        } else {
            e.pose = ColliderPose(e);
            e.query.setWorldTransform(e.pose);
            // Forced box updates are switched off for both worlds, so a moved object's box has to
            // be refreshed by hand.
            query.updateSingleAabb(&e.query);
            RayBoxMaybeChanged(e);
            if (e.fixed && e.inSim) {
                e.fixed->setWorldTransform(e.pose);
                sim.updateSingleAabb(e.fixed.get());
                Stir(e);
            }
        }
        // With a rebuild pending this is skipped, because RebuildBody works out the relative poses
        // itself.
        if (e.body && !e.body->rebuild) {
            // When body and collider move together the relative pose stays the same and the
            // compound is left alone: a body at x = 5 with a collider at x = 6 that both move by 3
            // still give 1.
            btTransform rel = BodyPose(*e.body).inverse() * e.pose;
            if (!SamePose(rel, e.relPose) && e.childIndex >= 0) {
                e.relPose = rel;
                e.body->compound->updateChildTransform(e.childIndex, rel);
                if (e.body->inSim) sim.updateSingleAabb(e.body->body.get());
            }
        }
        e.version = v;
        e.shapeDirty = false;
        // Character syncs are counted apart from world changes; otherwise a controller's own
        // movement would make its remembered moves useless.
        if (e.character) {
            ++e.syncs;
            ++characterSyncs;
        } else {
            ++worldChanges;
        }
    }

    // Bullet transforms carry no scale. An object's scale goes into the collider shapes and into
    // the colliders' world poses instead.
    static btTransform BodyPose(const BodyEntry& b) {
        const Transform& t = b.rb->transform();
        return Pose(t.position(), t.rotation());
    }

    BodyEntry* OwnerBody(const ColliderEntry& e) const {
        if (e.character) return nullptr;
        // The search starts at the collider's own object, so a body there wins over one further
        // up.
        for (const GameObject* o = e.collider->gameObject(); o; o = o->parent())
            if (auto it = bodyObjects.find(o); it != bodyObjects.end()) return it->second;
        return nullptr;
    }

    // Scans the object's components again instead of just adding or erasing, so that when one of
    // two bodies leaves, the other takes its place. Only bodies with an entry count, so callers
    // must set or clear _entry first.
    void BodiesOnObjectChanged(const GameObject* o) {
        for (const auto& component : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->_entry) {
                bodyObjects[o] = rb->_entry;
                return;
            }
        bodyObjects.erase(o);
    }

    // Adds or removes the collider as a static object of its own. The entry must have its shape
    // and pose by now, which is why Sync handles colliders before topology. Asking for the state
    // it is already in does nothing.
    void SetFixed(ColliderEntry& e, bool wanted) {
        if (wanted && !e.inSim) {
            if (!e.fixed) {
                e.fixed = std::make_unique<btCollisionObject>();
                e.fixed->setUserPointer(&e);
                e.fixed->setUserIndex(TAG_COLLIDER);
                e.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            }
            e.fixed->setCollisionShape(e.shape.get());
            e.fixed->setWorldTransform(e.pose);
            // The static group is masked out, so fixed colliders added here form no pairs with
            // other objects of that group.
            sim.addCollisionObject(e.fixed.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            e.inSim = true;
            Stir(e);
        } else if (!wanted && e.inSim) {
            LeaveSimulation(e);
            e.inSim = false;
        }
    }

    // Builds the compound from the current members and applies the body's settings anew. The body
    // leaves the simulation for this, because Bullet picks collision groups and applies world
    // gravity when a body is added. Velocities are carried over, except for kinematic bodies,
    // which get zero.
    void RebuildBody(BodyEntry& b, const Vector3& gravity) {
        btRigidBody* body = b.body.get();
        Rigidbody* rb = b.rb;
        btVector3 lin = body->getLinearVelocity(), ang = body->getAngularVelocity();
        if (b.inSim) {
            WakeTouching(body);
            sim.removeRigidBody(body);
            ForgetContacts(body);
            b.inSim = false;
        }
        auto compound = std::make_unique<btCompoundShape>();
        b.byChild.clear();
        btTransform bodyPose = BodyPose(b);
        for (ColliderEntry* m : b.members) {
            m->childIndex = -1;
            // Triggers must not push anything, so they stay out of the compound and are found by
            // queries only.
            if (m->collider->isTrigger() || !m->shape) continue;
            m->relPose = bodyPose.inverse() * m->pose;
            m->childIndex = compound->getNumChildShapes();
            compound->addChildShape(m->relPose, m->shape.get());
            b.byChild.push_back(m);
        }
        // The body is pointed at the new compound before the next line frees the old one.
        body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        if (rb->isKinematic()) {
            body->setMassProps(0, btVector3(0, 0, 0));
            // Setting a mass of zero makes Bullet flag the body as static, so that flag is cleared
            // again and the kinematic one set.
            body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT);
            // Asleep until it moves: what touched it was woken before it was rebuilt, and
            // moving it wakes it and what it touches.
            body->forceActivationState(ISLAND_SLEEPING);
            lin = ang = btVector3(0, 0, 0);
        } else {
            btVector3 inertia(0, 0, 0);
            // An empty compound has no extents to derive inertia from, so it stays zero.
            if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(rb->mass(), inertia);
            body->setMassProps(rb->mass(), inertia);
            body->setCollisionFlags(body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        }
        body->updateInertiaTensor();
        if (rb->useGravity()) {
            // The flag has to be right before addRigidBody, which otherwise gives the body the
            // world's gravity.
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }
        body->setGravity(rb->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
        body->setWorldTransform(bodyPose);
        // The interpolation pose and the motion state are set along with the world pose, so no old
        // pose is left for the next step to work from.
        body->setInterpolationWorldTransform(bodyPose);
        b.motion.setWorldTransform(bodyPose);
        // Marks the transform as taken over, so the next SyncBody does not treat it as a move.
        b.version = rb->transform().Version();
        if (b.compound->getNumChildShapes() > 0) {
            sim.addRigidBody(body);
            b.inSim = true;
            body->setLinearVelocity(lin);
            body->setAngularVelocity(ang);
        }
        b.rebuild = false;
    }

    // Carries a transform written by game code over to the body. Poses written by Step do not
    // count, because Step stores the version it produced.
    void SyncBody(BodyEntry& b) {
        const Transform& t = b.rb->transform();
        unsigned long v = t.Version();
        if (v == b.version) return;
        btTransform pose = BodyPose(b);
        b.motion.setWorldTransform(pose);
        // A kinematic body gets its pose only through the motion state. Bullet reads it in the
        // step and derives the body's velocity from the difference to the previous pose.
        if (!b.rb->isKinematic()) {
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
        }
        b.body->activate(true);
        if (b.inSim) sim.updateSingleAabb(b.body.get());
        Stir(b);
        b.version = v;
    }

    // Makes the physics side match the scene as far as the scope needs. The order is fixed:
    // colliders get shapes and poses, then topology assigns them to bodies, then bodies build
    // compounds from those members. Colliders left waiting keep the queue filled, so a later sync
    // with a wider scope still reaches them.
    void Sync(const SyncScope& scope, const Vector3& gravity) {
        bool moved = Transform::ChangeCount() != lastChangeCount;
        if (!topologyDirty && !anyShapeDirty && !moved && queued.empty()) return;
        // Shapes first (a new collider needs one before it can join the simulation, so
        // then everything is synced).
        if (!queued.empty()) {
            const SyncScope everything{};
            const SyncScope& now = topologyDirty ? everything : scope;
            // Sorting is needed only if something was appended: what is left over from the last
            // sync is already in order.
            if (queuedGrew)
                std::sort(queued.begin(), queued.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
            queuedGrew = false;
            waiting.clear();
            for (ColliderEntry* e : queued) {
                if (!Needed(*e, now)) {
                    waiting.push_back(e);
                    continue;
                }
                // Cleared first, so that a later change of the transform can queue the entry
                // again.
                e->queued = false;
                SyncCollider(*e);
            }
            queued.swap(waiting);
        }
        if (topologyDirty) {
            SyncTopology();
            // A few incremental passes keep the overlap tree in shape after adds; a full
            // top-down rebuild takes tens of milliseconds once a store holds thousands of
            // products, and rays walk their own tree.
            queryBroadphase.m_sets[0].optimizeIncremental(QUERY_TREE_PASSES);
        }
        for (auto& b : bodies) {
            if (b->rebuild)
                RebuildBody(*b, gravity);
            else
                SyncBody(*b);
        }
        anyShapeDirty = false;
        lastChangeCount = Transform::ChangeCount();
    }

    // Colliders are looked at in joining order, so bodies list their members in the
    // same order however they came to be looked at.
    void SyncTopology() {
        // A new body can take over colliders that have not moved themselves, so they are all
        // looked up again.
        if (bodyJoined) {
            for (auto& e : colliders) SyncOwner(*e);
        } else {
            std::sort(ownerChecks.begin(), ownerChecks.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
            for (ColliderEntry* e : ownerChecks) SyncOwner(*e);
        }
        // Runs after the full pass too, since the requests in the list have been answered by it.
        for (ColliderEntry* e : ownerChecks) e->ownerCheck = false;
        ownerChecks.clear();
        bodyJoined = false;
        topologyDirty = false;
        ++worldChanges;
    }

    // Moves the collider between bodies when its nearest one changed. Both the old and the new
    // body need a rebuild, as each compound has the wrong set of children.
    void SyncOwner(ColliderEntry& e) {
        BodyEntry* owner = OwnerBody(e);
        if (owner != e.body) {
            if (e.body) {
                auto& m = e.body->members;
                m.erase(std::remove(m.begin(), m.end(), &e), m.end());
                e.body->rebuild = true;
            }
            e.body = owner;
            e.childIndex = -1;
            if (owner) {
                owner->members.push_back(&e);
                owner->rebuild = true;
            }
        }
        // Only a solid collider without a body stands in the simulation by itself. A character
        // controller has no body, so a non-trigger one is a static obstacle to the bodies.
        SetFixed(e, !e.body && !e.collider->isTrigger() && e.shape);
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine), _impl(std::make_unique<Impl>()) {
    _impl->sim.setGravity(ToBt(_gravity));
    _impl->sim.setForceUpdateAllAabbs(false);  // sleeping and static objects keep their boxes until they move
    _impl->query.setForceUpdateAllAabbs(false);
    _impl->queryBroadphase.m_deferedcollide = true;  // the query world keeps no pairs: skip looking for them on every move
    // Turns frame time into fixed steps and carries the rest over: a 0.05 s frame with a 0.02 s
    // step runs two steps and keeps 0.01 s.
    _hook = engine.AddFrameHook(FramePhase::Physics, [this] {
        float fixed = _engine.fixedDeltaTime();
        if (fixed <= 0) return;
        _accumulator += _engine.deltaTime();
        int steps = 0;
        // The small slack lets a step run when rounding leaves the sum a hair short of a full
        // step.
        while (_accumulator + 1e-6 >= fixed && steps < MAX_STEPS_PER_FRAME) {
            _accumulator -= fixed;
            ++steps;
            Step(fixed);
        }
        // A backlog beyond the step limit is dropped instead of being caught up in later frames.
        // With a 0.02 s step, a 0.5 s frame simulates 0.16 s and discards the remaining 0.34 s.
        if (steps == MAX_STEPS_PER_FRAME && _accumulator >= fixed) _accumulator = 0;
    });
}

// Objects are taken out of the Bullet worlds by hand, since the entries that own them are
// destroyed before the worlds are. The components' links are cleared too, so one that outlives
// this world does not call back into it.
PhysicsWorld::~PhysicsWorld() {
    _engine.RemoveFrameHook(_hook);
    auto& im = *_impl;
    for (auto& b : im.bodies) {
        if (b->inSim) im.sim.removeRigidBody(b->body.get());
        b->rb->_entry = nullptr;
        b->rb->_world = nullptr;
    }
    for (auto& e : im.colliders) {
        if (e->inSim) im.sim.removeCollisionObject(e->fixed.get());
        if (e->inQuery) im.query.removeCollisionObject(&e->query);
        e->collider->transform().RemoveWatcher(e.get());
        e->collider->_entry = nullptr;
        e->collider->_world = nullptr;
    }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    _gravity = g;
    _impl->sim.setGravity(ToBt(g));
    // Bullet's own call passes the new gravity on only to active bodies in its world, so sleeping
    // ones and those outside are set here. Waking them lets them respond to it.
    for (auto& b : _impl->bodies)
        if (b->rb->useGravity()) {
            b->body->setGravity(ToBt(g));
            if (b->inSim && !b->rb->isKinematic()) b->body->activate(true);
        }
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(_impl->colliders.size()); }

// Only registers the collider; its shape and its place in both worlds come with the next sync.
// Adding it a second time does nothing.
void PhysicsWorld::Add(Collider* c) {
    if (c->_entry) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = c;
    e->queue = &_impl->queued;
    e->queueGrew = &_impl->queuedGrew;
    e->ownerChecks = &_impl->ownerChecks;
    e->order = _impl->nextOrder++;
    e->character = dynamic_cast<CharacterController*>(c) != nullptr;
    e->query.setUserPointer(e.get());
    e->query.setUserIndex(TAG_COLLIDER);
    c->_entry = e.get();
    c->_world = this;
    // The entry's list pointers must be set by now, because the watcher callback uses them.
    c->transform().AddWatcher(e.get());
    e->Queue();
    e->CheckOwner();
    ++_impl->worldChanges;
    if (e->character) _impl->characters.push_back(e.get());
    _impl->colliders.push_back(std::move(e));
    _impl->topologyDirty = true;
    _impl->anyShapeDirty = true;
}

// Takes out all references to the entry before it is freed: watcher, lists, ray item, both worlds
// and the body's member list. A collider that is not in the world is ignored.
void PhysicsWorld::Remove(Collider* c) {
    ColliderEntry* e = c->_entry;
    if (!e) return;
    auto& im = *_impl;
    c->transform().RemoveWatcher(e);
    ++im.worldChanges;
    if (e->character) im.characters.erase(std::find(im.characters.begin(), im.characters.end(), e));
    if (e->queued) im.queued.erase(std::find(im.queued.begin(), im.queued.end(), e));
    if (e->ownerCheck) im.ownerChecks.erase(std::find(im.ownerChecks.begin(), im.ownerChecks.end(), e));
    if (e->inQuery) im.query.removeCollisionObject(&e->query);
    // PrepareRays writes to the entries behind the old items, so this one must be gone from there.
    if (e->rayItem >= 0) im.rayItems[static_cast<std::size_t>(e->rayItem)] = nullptr;
    im.rayItemsChanged = true;
    im.rayMoved.clear();
    if (e->inSim) im.LeaveSimulation(*e);
    if (e->body) {
        auto& m = e->body->members;
        m.erase(std::remove(m.begin(), m.end(), e), m.end());
        // The compound still points at this collider's shape: rebuild it now.
        im.RebuildBody(*e->body, _gravity);
    }
    c->_entry = nullptr;
    c->_world = nullptr;
    im.colliders.erase(std::remove_if(im.colliders.begin(), im.colliders.end(),
                                      [e](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; }),
                       im.colliders.end());
    im.topologyDirty = true;
}

// The body starts without a shape and outside the simulation. The next sync finds its colliders,
// and RebuildBody adds it if one of them is solid.
void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->_entry) return;
    auto b = std::make_unique<BodyEntry>();
    b->rb = rb;
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), &b->motion, nullptr);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(TAG_BODY);
    b->body->setSleepingThresholds(0.2f, 0.2f);
    // Velocities set while the component was outside the world, or saved when it last left, take
    // effect again here.
    b->body->setLinearVelocity(ToBt(rb->_velocity));
    b->body->setAngularVelocity(ToBt(rb->_angularVelocity));
    rb->_entry = b.get();
    rb->_world = this;
    _impl->bodies.push_back(std::move(b));
    // Needs _entry to be set already, as only bodies with an entry are considered.
    _impl->BodiesOnObjectChanged(rb->gameObject());
    _impl->bodyJoined = true;
    _impl->topologyDirty = true;
}

// Saves the velocities in the component, so that adding it again goes on with them. Its colliders
// are released and looked up anew by the next sync: they go to a body further up or become fixed.
void PhysicsWorld::Remove(Rigidbody* rb) {
    BodyEntry* b = rb->_entry;
    if (!b) return;
    auto& im = *_impl;
    rb->_velocity = FromBt(b->body->getLinearVelocity());
    rb->_angularVelocity = FromBt(b->body->getAngularVelocity());
    if (b->inSim) {
        im.WakeTouching(b->body.get());
        im.sim.removeRigidBody(b->body.get());
        im.ForgetContacts(b->body.get());
    }
    for (ColliderEntry* m : b->members) {
        // Cleared here so that SyncOwner does not reach for the entry freed below.
        m->body = nullptr;
        m->childIndex = -1;
        m->CheckOwner();
    }
    im.ForgetStirred(*b);
    rb->_entry = nullptr;
    rb->_world = nullptr;
    // Comes after _entry is cleared, so that this body is not picked again.
    im.BodiesOnObjectChanged(rb->gameObject());
    im.bodies.erase(std::remove_if(im.bodies.begin(), im.bodies.end(), [b](const std::unique_ptr<BodyEntry>& p) { return p.get() == b; }),
                    im.bodies.end());
    im.topologyDirty = true;
}

void PhysicsWorld::MarkShapeDirty(Collider* c) {
    if (!c->_entry) return;
    c->_entry->shapeDirty = true;
    c->_entry->Queue();
    c->_entry->CheckOwner();
    _impl->anyShapeDirty = true;
    _impl->topologyDirty = true;  // a trigger change moves it in or out of the simulation
}

void PhysicsWorld::UpdateBodySettings(Rigidbody* rb) {
    if (!rb->_entry) return;
    rb->_entry->rebuild = true;
    // Not a shape change: the flag keeps Sync from returning early, so that the rebuild takes
    // place.
    _impl->anyShapeDirty = true;
    ++_impl->worldChanges;
}

void PhysicsWorld::SyncTransforms() { _impl->Sync(SyncScope{}, _gravity); }

// Advances the simulation by one fixed step: sync, wake, simulate, write poses back, compare
// contacts with those of the last step, then raise events. Handlers run at the very end, because
// they may move, add or destroy things that the earlier parts still read.
void PhysicsWorld::Step(float dt) {
    auto& im = *_impl;
    im.Sync(SyncScope{SyncScope::Simulation}, _gravity);
    im.WakeWhatMovedThingsTouch();
    if (im.Quiet()) {
        // Nothing is awake: a step would move nothing, look at no pair and change no
        // contact. Only the broadphase goes on tidying its tree and pairs, as every
        // step does, so the steps after this one meet the same pairs in the same order.
        im.broadphase.calculateOverlappingPairs(&im.dispatcher);
        return;
    }
    // Zero substeps make Bullet take exactly one step of length dt, without its own accumulator or
    // interpolation.
    im.sim.stepSimulation(dt, 0, dt);

    for (auto& b : im.bodies) {
        // A kinematic body follows its transform, so nothing is written back for it.
        if (!b->inSim || b->rb->isKinematic()) continue;
        btRigidBody* body = b->body.get();
        if (body->getActivationState() == ISLAND_SLEEPING) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            // Its box was last swept along its motion: fit it to the body at rest.
            if (!b->restingBox) {
                im.sim.updateSingleAabb(body);
                b->restingBox = true;
            }
            continue;
        }
        b->restingBox = false;
        const btTransform& p = body->getWorldTransform();
        Transform& t = b->rb->transform();
        // Notifies the watchers of the colliders on this object and below it, so they are queued
        // and the query world follows at the next sync.
        t.SetPositionAndRotation(FromBt(p.getOrigin()), FromBt(p.getRotation()));
        // Stored after the write; otherwise SyncBody would take the simulated pose for a teleport
        // and wake the body.
        b->version = t.Version();
    }

    // Contact begins.
    auto& begins = im.begins;
    auto& now = im.nowContacts;
    begins.clear();
    now.clear();
    int n = im.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getUserIndex() != TAG_BODY && b->getUserIndex() != TAG_BODY) continue;
        if (!a->isActive() && !a->isStaticOrKinematicObject() && Impl::Stirred(b)) const_cast<btCollisionObject*>(a)->activate(true);
        if (!b->isActive() && !b->isStaticOrKinematicObject() && Impl::Stirred(a)) const_cast<btCollisionObject*>(b)->activate(true);
        const void* pa = a;
        const void* pb = b;
        // Ordered by address, so a pair has one key whichever way round Bullet lists it.
        ContactKey key = pa < pb ? std::make_pair(pa, pb) : std::make_pair(pb, pa);
        bool had = std::binary_search(im.contacts.begin(), im.contacts.end(), key);
        const btManifoldPoint* touching = nullptr;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= CONTACT_BEGIN_DISTANCE) {
                touching = &m->getContactPoint(k);
                break;
            }
        // Beginning is stricter than continuing. At a gap of 5 mm a new pair is ignored, but a
        // known pair is kept while its manifold has a point, so a body that jitters does not raise
        // the event again and again.
        if (!had && !touching) continue;
        now.push_back(key);
        if (!had) begins.push_back({a, b, touching});
    }
    std::sort(now.begin(), now.end());
    // A pair with more than one manifold leaves its key here several times.
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Pairs whose objects both sleep keep their contact.
    const auto fresh = static_cast<std::ptrdiff_t>(now.size());
    for (auto& key : im.contacts) {
        auto* a = static_cast<const btCollisionObject*>(key.first);
        auto* b = static_cast<const btCollisionObject*>(key.second);
        // Without this a sleeping pair would be forgotten and raise a begin event on waking,
        // though it never came apart.
        if (!a->isActive() && !b->isActive() && !std::binary_search(now.begin(), now.begin() + fresh, key)) now.push_back(key);
    }
    std::inplace_merge(now.begin(), now.begin() + fresh, now.end());
    // Swapping keeps the storage of both lists for the next step.
    im.contacts.swap(now);

    // One event waiting to be raised. The handle yields null if an earlier handler has destroyed
    // the body, and the event is then skipped.
    struct Raise {
        Handle<Rigidbody> target;
        Collision info;
    };
    std::vector<Raise> raises;
    if (!begins.empty()) raises.reserve(2 * begins.size());
    // Finds the collider on one side of a contact. For a body, the child index of the contact
    // point selects it; if the index is out of range, the first child is used. Null for a body
    // without solid colliders.
    auto colliderOf = [](const btCollisionObject* o, int childIndex) -> Collider* {
        if (o->getUserIndex() == TAG_COLLIDER) return static_cast<ColliderEntry*>(o->getUserPointer())->collider;
        auto* be = static_cast<BodyEntry*>(o->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(be->byChild.size()) && be->byChild[static_cast<std::size_t>(childIndex)])
            return be->byChild[static_cast<std::size_t>(childIndex)]->collider;
        for (auto* m : be->byChild)
            if (m) return m->collider;
        return nullptr;
    };
    for (auto& bg : begins) {
        // The pair is seen from both sides: two bodies each get an event naming the other, while a
        // fixed collider gets none.
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* self = side == 0 ? bg.a : bg.b;
            const btCollisionObject* other = side == 0 ? bg.b : bg.a;
            if (self->getUserIndex() != TAG_BODY) continue;
            auto* selfBody = static_cast<BodyEntry*>(self->getUserPointer());
            Collision c;
            // Index 0 belongs to object a and index 1 to object b, and the one wanted is that of
            // the other object.
            int otherIndex = bg.point ? (side == 0 ? bg.point->m_index1 : bg.point->m_index0) : -1;
            c.collider = colliderOf(other, otherIndex);
            if (!c.collider) continue;
            c.gameObject = c.collider->gameObject();
            c.rigidbody = other->getUserIndex() == TAG_BODY ? static_cast<BodyEntry*>(other->getUserPointer())->rb : nullptr;
            if (bg.point) {
                c.point = FromBt(side == 0 ? bg.point->getPositionWorldOnA() : bg.point->getPositionWorldOnB());
                // Bullet's normal points from B towards A. Flipping it for side B makes the normal
                // point towards the body that receives the event in both cases.
                c.normal = FromBt(side == 0 ? bg.point->m_normalWorldOnB : -bg.point->m_normalWorldOnB);
            }
            // Read after the step, so the solver's response to the contact is already included. An
            // object that is not a body counts as standing still.
            Vector3 vs = FromBt(static_cast<const btRigidBody*>(self)->getLinearVelocity());
            Vector3 vo = other->getUserIndex() == TAG_BODY ? FromBt(static_cast<const btRigidBody*>(other)->getLinearVelocity()) : Vector3(0);
            c.relativeVelocity = vs - vo;
            raises.push_back({Handle<Rigidbody>(selfBody->rb), c});
        }
    }
    // Comes before the handlers: a query or move in one of them can sync and stir objects, and
    // those marks have to last until the next step.
    im.Settle();
    for (auto& r : raises)
        if (Rigidbody* rb = r.target.Get()) Guarded("collision enter", [&] { rb->onCollisionEnter.Invoke(r.info); });
}

// ---------------------------------------------------------------- queries

namespace {

// Decides which colliders a query may see. Needed applies the same mask, trigger and root rules
// before the query runs, so a change here has to be made there as well.
struct FilterState {
    const QueryFilter* filter;
    bool hitTriggers;
    const std::unordered_set<const ColliderEntry*>* exclude = nullptr;

    bool Accept(const btCollisionObject* o) const {
        if (o->getUserIndex() != TAG_COLLIDER) return false;
        const ColliderEntry* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        const Collider* c = e->collider;
        const GameObject* go = c->gameObject();
        if (!filter->mask.Contains(go->layer())) return false;
        if (c->isTrigger() && !hitTriggers) return false;
        if (filter->ignoreRoot && go->IsChildOf(filter->ignoreRoot)) return false;
        if (exclude && exclude->count(e)) return false;
        return true;
    }
};

// Exact ray tests against our three shapes (faster than the generic convex cast).
// Returns the entry distance along the unit direction, or a negative value when
// the ray misses or starts inside.
float RayShape(const btCollisionObject* o, const btVector3& from, const btVector3& dir, float maxT, btVector3* normal) {
    const btTransform& t = o->getWorldTransform();
    // The ray is taken into the shape's own space. The transform has no scale, so distances found
    // there hold in the world too.
    btVector3 lo = t.invXform(from);
    btVector3 ld = t.getBasis().transpose() * dir;
    const btCollisionShape* shape = o->getCollisionShape();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            float tmin = -INFINITY, tmax = INFINITY;
            int axis = -1;
            float sign = 0;
            for (int i = 0; i < 3; ++i) {
                // The ray runs parallel to these two faces: it misses if it starts outside them,
                // otherwise this axis sets no limit. It also avoids dividing by nearly zero.
                if (std::abs(ld[i]) < 1e-12f) {
                    if (lo[i] < -h[i] || lo[i] > h[i]) return -1;
                    continue;
                }
                float inv = 1.0f / ld[i];
                // Distances to the two faces of this axis. From x = -5 along +x with half extent 1
                // they are 4 and 6, and the normal of the entered face is -x. From x = 5 along -x
                // they come out as 6 and 4, are swapped, and the sign turns to +.
                float t1 = (-h[i] - lo[i]) * inv, t2 = (h[i] - lo[i]) * inv;
                float s = -1;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    s = 1;
                }
                // The box is entered at the last of the entry faces and left at the first of the
                // exit faces. Once entry lies beyond exit, the ray misses.
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    sign = s;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return -1;
            }
            if (axis < 0 || tmin <= 0 || tmin > maxT) return -1;
            btVector3 n(0, 0, 0);
            n[axis] = sign;
            *normal = t.getBasis() * n;
            return tmin;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            // The direction has length 1, so the quadratic needs no leading factor. Starting 5 in
            // front of a sphere of radius 1: b = -5, c = 24, disc = 1, and the hit is at 5 - 1 =
            // 4.
            float b = lo.dot(ld), c = lo.length2() - r * r;
            if (c <= 0) return -1;  // inside
            float disc = b * b - c;
            if (disc < 0) return -1;
            float hit = -b - std::sqrt(disc);
            if (hit <= 0 || hit > maxT) return -1;
            *normal = t.getBasis() * ((lo + ld * hit) / r);
            return hit;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            float r = cap->getRadius(), hh = cap->getHalfHeight();
            // Inside test: distance to the core segment.
            auto segDist2 = [&](const btVector3& p) {
                float y = std::clamp(p.y(), -hh, hh);
                return (p - btVector3(0, y, 0)).length2();
            };
            if (segDist2(lo) <= r * r) return -1;
            float best = INFINITY;
            btVector3 bestN(0, 1, 0);
            // Cylinder side.
            float a = ld.x() * ld.x() + ld.z() * ld.z();
            // A ray along the axis cannot enter through the side, so only the caps are left to
            // test.
            if (a > 1e-12f) {
                float b = lo.x() * ld.x() + lo.z() * ld.z();
                float c = lo.x() * lo.x() + lo.z() * lo.z() - r * r;
                float disc = b * b - a * c;
                if (disc >= 0) {
                    float hit = (-b - std::sqrt(disc)) / a;
                    btVector3 p = lo + ld * hit;
                    // Counts only between the two cap centres; beyond them the surface belongs to
                    // the caps.
                    if (hit > 0 && std::abs(p.y()) <= hh) {
                        best = hit;
                        bestN = btVector3(p.x(), 0, p.z()) / r;
                    }
                }
            }
            // Caps.
            for (float cy : {hh, -hh}) {
                // Each cap is tested as a whole sphere. Its inner half lies inside the capsule, so
                // a ray from outside meets another part of the surface first and the smaller
                // distance wins.
                btVector3 oc = lo - btVector3(0, cy, 0);
                float b = oc.dot(ld), c = oc.length2() - r * r;
                float disc = b * b - c;
                if (disc < 0) continue;
                float hit = -b - std::sqrt(disc);
                if (hit > 0 && hit < best) {
                    best = hit;
                    bestN = (oc + ld * hit) / r;
                }
            }
            if (best > maxT || best == INFINITY) return -1;
            *normal = t.getBasis() * bestN;
            return best;
        }
        default:
            return -1;
    }
}

// Nearest first; at the same distance the collider that joined the world first.
bool NearerHit(const RayHit& a, const RayHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.entry->order < b.entry->order;
}

// Gathers the hits of one ray while the tree is walked. For a single hit the limit shrinks to the
// nearest one so far, which lets the walk skip farther boxes; when all hits are wanted it stays at
// the query length.
struct RayCallback {
    FilterState state;
    btVector3 from, dir, inverse;
    unsigned signs[3];
    float limit;  // the query length, then the nearest hit so far unless all hits are wanted
    bool all = false;
    std::vector<RayHit>& hits;

    RayCallback(FilterState s, const btVector3& f, const btVector3& d, float len, std::vector<RayHit>& scratch)
        : state(s), from(f), dir(d), limit(len), hits(scratch) {
        hits.clear();
        for (int i = 0; i < 3; ++i) {
            // A zero component has no inverse, so a very large number takes its place in the box
            // tests.
            inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
            signs[i] = inverse[i] < 0;
        }
    }
    void Process(const btCollisionObject* o) {
        if (!state.Accept(o)) return;
        btVector3 n(0, 0, 0);
        // A hit exactly at the limit is still returned, so colliders at equal distance reach
        // NearerHit and the joining order decides, not the order of the walk.
        float d = RayShape(o, from, dir, limit, &n);
        if (d < 0) return;
        RayHit h{d, n.normalized(), static_cast<const ColliderEntry*>(o->getUserPointer())};
        if (all) {
            hits.push_back(h);
        } else if (hits.empty()) {
            hits.push_back(h);
            limit = d;
        } else if (NearerHit(h, hits[0])) {
            hits[0] = h;
            limit = d;
        }
    }
    // Boxes entered a hair beyond the nearest hit are still visited, so rounding in
    // the box test never hides a shape hit at that same distance.
    float Bound() const { return limit + 1e-4f * (1.0f + limit); }
};

// Keeps the nearest hit of a swept shape. The returned fraction tells Bullet how much of the sweep
// is still of interest.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    FilterState state;
    const ColliderEntry* entry = nullptr;
    btVector3 point, normal;

    explicit SweepCallback(FilterState s) : state(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return state.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        entry = static_cast<const ColliderEntry*>(r.m_hitCollisionObject->getUserPointer());
        point = r.m_hitPointLocal;
        // The normal may come in the hit object's own space and is then turned into world space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects the colliders a probe shape overlaps and the push that frees it from the deepest
// contact.
struct ContactCallback : btCollisionWorld::ContactResultCallback {
    FilterState state;
    const btCollisionObject* self;
    std::vector<const ColliderEntry*> found;
    // Deepest push-out for the querying shape (character controller recovery).
    btVector3 push{0, 0, 0};
    float deepest = 0;

    ContactCallback(FilterState s, const btCollisionObject* me) : state(s), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return state.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                             int) override {
        // Distance is negative where shapes overlap. Mere touching, or less than 0.1 mm of depth,
        // does not count.
        if (cp.getDistance() >= -OVERLAP_DEPTH) return 0;
        bool selfIsA = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfIsA ? w1->getCollisionObject() : w0->getCollisionObject();
        const auto* e = static_cast<const ColliderEntry*>(other->getUserPointer());
        // One collider can report several contact points but is listed once.
        if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
        float depth = -cp.getDistance();
        if (depth > deepest) {
            deepest = depth;
            // The normal points towards A, so it is flipped when the probe is B. The push then
            // leads the probe out in both cases.
            push = (selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
        }
        return 0;
    }
};

RaycastHit MakeHit(const ColliderEntry* e, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    h.normal = FromBt(normal);
    h.distance = distance;
    h.collider = e->collider;
    return h;
}

float QueryLength(float maxDistance) {
    // Written as a negated test so that NaN gives 0 as well. An infinite distance is cut to
    // FAR_DISTANCE.
    if (!(maxDistance > 0)) return 0;
    return std::min(maxDistance, FAR_DISTANCE);
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, const QueryFilter& filter) {
    RaycastHit tmp;
    // With room for one result, RaycastAll keeps just the nearest hit. On a miss the caller's hit
    // is left as it was.
    int n = RaycastAll(ray, &tmp, 1, maxDistance, filter);
    if (n && hit) *hit = tmp;
    return n > 0;
}

// Fills results nearest first and returns how many were written. With a capacity above 1, hits
// along the whole length are gathered and sorted before the farthest are cut off, so the ones kept
// are the nearest. A zero direction or length finds nothing.
int PhysicsWorld::RaycastAll(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, const QueryFilter& filter) {
    if (capacity <= 0 || !results) return 0;
    float len = QueryLength(maxDistance);
    Vector3 dir = math::Normalized(ray.direction);
    if (len <= 0 || dir == Vector3(0)) return 0;
    bool triggers = filter.triggers == QueryTriggerInteraction::UseGlobal ? _queriesHitTriggers : filter.triggers == QueryTriggerInteraction::Collide;
    _impl->Sync(SyncScope{SyncScope::Query, &filter, triggers}, _gravity);
    btVector3 from = ToBt(ray.origin), unit = ToBt(dir);
    auto& im = *_impl;
    RayCallback cb(FilterState{&filter, triggers}, from, unit, len, im.rayHits);
    cb.all = capacity > 1;
    im.PrepareRays();
    // The bound is passed as a function because it shrinks during the walk.
    im.rays.Walk(cb.from.m_floats, cb.inverse.m_floats, [&cb] { return cb.Bound(); },
                 [&](int item) { cb.Process(im.rayItems[static_cast<std::size_t>(item)]); });
    std::sort(cb.hits.begin(), cb.hits.end(), NearerHit);
    int n = std::min(capacity, static_cast<int>(cb.hits.size()));
    for (int i = 0; i < n; ++i) {
        auto& h = cb.hits[static_cast<std::size_t>(i)];
        results[i] = MakeHit(h.entry, from + unit * h.distance, h.normal, h.distance);
    }
    return n;
}

bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, const Vector3& direction,
                           RaycastHit* hit, float maxDistance, const QueryFilter& filter) {
    float len = QueryLength(maxDistance);
    Vector3 dir = math::Normalized(direction);
    if (len <= 0 || dir == Vector3(0)) return false;
    bool triggers = filter.triggers == QueryTriggerInteraction::UseGlobal ? _queriesHitTriggers : filter.triggers == QueryTriggerInteraction::Collide;
    _impl->Sync(SyncScope{SyncScope::Query, &filter, triggers}, _gravity);
    // What the box touches where it starts is left out.
    std::unordered_set<const ColliderEntry*> start;
    // Syncs once more with the same filter, after which the entries stay valid for the sweep
    // below.
    for (Collider* c : OverlapBox(center, halfExtents, orientation, filter)) start.insert(c->_entry);
    SweepCallback cb(FilterState{&filter, triggers, &start});
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vector3(MIN_HALF_EXTENT))));
    btTransform from = Pose(center, orientation), to = Pose(center + dir * len, orientation);
    _impl->query.convexSweepTest(&box, from, to, cb, 0);
    if (!cb.entry) return false;
    // The hit fraction refers to the whole sweep: 0.25 of a length of 8 is a distance of 2.
    if (hit) *hit = MakeHit(cb.entry, cb.point, cb.normal.normalized(), cb.m_closestHitFraction * len);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                                const QueryFilter& filter, bool) {
    bool triggers = filter.triggers == QueryTriggerInteraction::UseGlobal ? _queriesHitTriggers : filter.triggers == QueryTriggerInteraction::Collide;
    _impl->Sync(SyncScope{SyncScope::Query, &filter, triggers}, _gravity);
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vector3(MIN_HALF_EXTENT))));
    // The probe is never added to a world; Bullet tests it against the objects whose boxes it
    // meets.
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(Pose(center, orientation));
    ContactCallback cb(FilterState{&filter, triggers}, &probe);
    _impl->query.contactTest(&probe, cb);
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (auto* e : cb.found) out.push_back(e->collider);
    return out;
}

// ---------------------------------------------------------------- character controller

namespace {

// Bit for bit: the same inputs give the same sweep.
bool SameMove(const RecentMove& a, const RecentMove& b) {
    // Comparing the bits tells 0 from -0 and lets a NaN match itself, which == would not do.
    auto same = [](float x, float y) { return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y); };
    auto same3 = [&](const Vector3& x, const Vector3& y) { return same(x.x, y.x) && same(x.y, y.y) && same(x.z, y.z); };
    return a.valid && b.valid && a.worldChanges == b.worldChanges && a.otherCharacterSyncs == b.otherCharacterSyncs &&
           a.grounded == b.grounded && same3(a.start, b.start) && same3(a.delta, b.delta) && same3(a.center, b.center) &&
           same(a.radius, b.radius) && same(a.height, b.height) && same(a.stepOffset, b.stepOffset) &&
           same(a.skinWidth, b.skinWidth) && same(a.slopeLimit, b.slopeLimit);
}

}  // namespace

// Moves the capsule by sweeping it through the query world instead of simulating it. The stages
// are: look for a remembered identical move, push out of overlaps, lift by the step offset, move
// horizontally, then move vertically, taking the lift back. Returns the collision flags; grounded
// and velocity are updated as well.
int CharacterController::Move(const Vector3& delta) {
    PhysicsWorld* physics = world();
    Transform& t = transform();
    Vector3 startPos = t.position();
    if (!physics) {
        // Outside a world there is nothing to collide with, so the move is carried out in full.
        t.SetPosition(startPos + delta);
        _flags = COLLIDED_NONE;
        _grounded = false;
        float dt = Engine::Current().deltaTime();
        _velocity = dt > 0 ? delta / dt : Vector3(0);
        return _flags;
    }
    QueryFilter filter;
    filter.mask = LayerMask::ALL_LAYERS;
    filter.triggers = QueryTriggerInteraction::Ignore;
    // Leaves out the controller's own capsule and colliders on its children, which it would
    // otherwise always be stuck in.
    filter.ignoreRoot = gameObject();
    physics->_impl->Sync(SyncScope{SyncScope::Query, &filter, false}, physics->gravity());
    auto& im = *physics->_impl;

    // The same move from the same pose through a world where nothing it could meet
    // changed ends the same way: it is not swept again.
    ColliderEntry* self = nullptr;
    for (ColliderEntry* e : im.characters)
        if (e->collider == this) self = e;
    // Shared end of swept and remembered moves. Velocity comes from the distance really covered,
    // push-out and blocked parts included, and is zero when no time passes.
    auto finish = [&](const Vector3& pos, int flags) {
        _flags = flags;
        _grounded = (flags & COLLIDED_BELOW) != 0;
        t.SetPosition(pos - _center);
        float dt = Engine::Current().deltaTime();
        _velocity = dt > 0 ? (pos - _center - startPos) / dt : Vector3(0);
        return _flags;
    };
    // Taking off its own syncs leaves a number this controller cannot change: 12 in total with 5
    // of its own gives 7, and after one more of its own 13 - 6 is still 7.
    const std::uint64_t otherCharacters = im.characterSyncs - (self ? self->syncs : 0);
    RecentMove key;
    key.valid = true;
    key.start = startPos;
    key.delta = delta;
    key.center = _center;
    key.radius = _radius;
    key.height = _height;
    key.stepOffset = _stepOffset;
    key.skinWidth = _skinWidth;
    key.slopeLimit = _slopeLimit;
    key.grounded = _grounded;
    // Read after the sync above, so changes that were still queued are already counted.
    key.worldChanges = im.worldChanges;
    key.otherCharacterSyncs = otherCharacters;
    if (self)
        for (const RecentMove& m : self->recent)
            if (SameMove(m, key)) return finish(m.end, m.flags);

    float r = std::max(_radius, 0.01f);
    float half = std::max(_height * 0.5f, r);
    btCapsuleShape capsule(r, 2.0f * (half - r));
    struct MoverFilter : FilterState {
        bool AcceptSolid(const btCollisionObject* o) const {
            if (!Accept(o)) return false;
            const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
            // Bodies moved by the simulation do not block the controller; bodiless colliders and
            // kinematic bodies do.
            return !e->body || e->body->rb->isKinematic();
        }
    };
    MoverFilter mf;
    mf.filter = &filter;
    mf.hitTriggers = false;

    // The sweep and the overlap test below share AcceptSolid, so the capsule is pushed out of the
    // same things that stop it.
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        const MoverFilter* f;
        Sweep(const MoverFilter* mf, const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b), f(mf) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return f->AcceptSolid(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    };
    struct Overlap : ContactCallback {
        const MoverFilter* f;
        Overlap(const MoverFilter* mf, const btCollisionObject* me) : ContactCallback(*mf, me), f(mf) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return f->AcceptSolid(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    };

    const btQuaternion upright = btQuaternion::getIdentity();
    Vector3 pos = startPos + _center;

    // Push out of anything the capsule already sits in (a teleport into a wall).
    for (int i = 0; i < 4; ++i) {
        btCollisionObject probe;
        probe.setCollisionShape(&capsule);
        probe.setWorldTransform(btTransform(upright, ToBt(pos)));
        Overlap cb(&mf, &probe);
        im.query.contactTest(&probe, cb);
        if (cb.deepest <= 0) break;
        // Goes one percent further than the depth, 0.101 for 0.1, so the next pass does not find
        // the same contact again. After four passes the capsule stays where it is.
        pos += FromBt(cb.push) * 1.01f;
    }

    // The limit on the normal's y for ground that can be walked on: a slope limit of 45 degrees
    // gives about 0.707, and flatter ground lies above it.
    float cosSlope = std::cos(_slopeLimit * math::DEG2RAD);
    int flags = COLLIDED_NONE;
    // Moves along `move`, sliding on what it meets; vertical moves stop on ground.
    auto slide = [&](Vector3 move, bool vertical) {
        // In a corner each slide can meet another wall. After four rounds the rest of the move is
        // dropped.
        for (int iter = 0; iter < 4; ++iter) {
            float dist = glm::length(move);
            if (dist < 1e-6f) return;
            Vector3 dir = move / dist;
            // The sweep looks ahead by the skin width, and travel stops short by the same amount.
            // For a move of 1 with skin 0.1, a hit at fraction 0.5 of 1.1 allows 0.55 - 0.1 =
            // 0.45.
            float sweepLen = dist + _skinWidth;
            btVector3 a = ToBt(pos), b = ToBt(pos + dir * sweepLen);
            Sweep cb(&mf, a, b);
            im.query.convexSweepTest(&capsule, btTransform(upright, a), btTransform(upright, b), cb, 0);
            if (!cb.hasHit()) {
                pos += move;
                return;
            }
            Vector3 n = math::Normalized(FromBt(cb.m_hitNormalWorld));
            // Already closer than the skin width, the capsule does not move at all rather than
            // going backwards.
            float travel = std::max(0.0f, cb.m_closestHitFraction * sweepLen - _skinWidth);
            travel = std::min(travel, dist);
            pos += dir * travel;
            if (n.y >= cosSlope)
                flags |= COLLIDED_BELOW;
            else if (n.y < -0.7f)
                flags |= COLLIDED_ABOVE;
            else
                flags |= COLLIDED_SIDES;
            // Landing on walkable ground ends a downward move; otherwise standing on a gentle
            // slope would make the capsule creep downhill.
            if (vertical && n.y >= cosSlope && dir.y < 0) return;
            Vector3 left = dir * (dist - travel);
            // Takes away the part of the remaining move that points into the surface. (1, 0, 0)
            // against a wall with normal (-0.707, 0, 0.707) becomes (0.5, 0, 0.5).
            left -= n * glm::dot(left, n);
            // A vertical move keeps only its height, so falling against a steep surface does not
            // drift sideways.
            if (vertical) left = Vector3(0, left.y, 0);
            move = left;
        }
    };

    Vector3 horizontal(delta.x, 0, delta.z);
    Vector3 vertical(0, delta.y, 0);
    float raised = 0;
    // Steps are climbed only while walking on the ground: not in the air, when rising or when
    // standing still.
    bool stepping = _grounded && _stepOffset > 0 && glm::length(horizontal) > 1e-6f && delta.y <= 0;
    if (stepping) {
        float before = pos.y;
        // A ceiling met by the lift is no collision of the requested move, so the flags are
        // restored after it.
        int keep = flags;
        slide(Vector3(0, _stepOffset, 0), true);
        flags = keep;
        // Under a low ceiling the lift can be less than the step offset, so the real height is
        // what gets taken back.
        raised = pos.y - before;
    }
    slide(horizontal, false);
    // Fall and lift are undone in one sweep: with delta.y = -0.1 and a lift of 0.3 it goes down by
    // 0.4 and lands on the step if there is one.
    slide(vertical - Vector3(0, raised, 0), true);

    if (self) {
        key.end = pos;
        key.flags = flags;
        // Only swept moves are stored. A move answered from memory keeps its slot, so two
        // alternating moves do not push each other out.
        self->recent[self->nextRecent] = key;
        self->nextRecent = (self->nextRecent + 1) % static_cast<int>(std::size(self->recent));
    }
    return finish(pos, flags);
}

// ---------------------------------------------------------------- components

Collider::~Collider() {
    // Removal clears _world, so a collider that was disabled first does nothing here.
    if (_world) _world->Remove(this);
}

void Collider::OnEnable() { Engine::Current().Service<PhysicsWorld>().Add(this); }
void Collider::OnDisable() {
    if (_world) _world->Remove(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    // A trigger has to leave the simulation and the body's compound, so the change goes the same
    // way as a new shape.
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_world) _world->MarkShapeDirty(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The entry knows the body as of the last topology sync. Without one the hierarchy is
    // searched, except for character controllers, which have no body.
    if (_entry && _entry->body) return _entry->body->rb;
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

// Worked out from the transform as it is now, not from the last synced pose, so it is right even
// while the collider is still queued.
Bounds Collider::bounds() const {
    const Transform& t = gameObject()->transform();
    Vector3 s = glm::abs(t.lossyScale());
    Vector3 h = localHalfExtents();
    bool cc = dynamic_cast<const CharacterController*>(this) != nullptr;
    Bounds b;
    switch (shape()) {
        case Shape::Box: {
            b.center = t.TransformPoint(localCenter());
            glm::mat3 r = glm::mat3_cast(t.rotation());
            Vector3 e = h * s;
            // The axis-aligned half size is the sum of what the three rotated box axes reach along
            // world axis i. Half extents (1, 2, 3) turned 90 degrees about y become (3, 2, 1).
            for (int i = 0; i < 3; ++i)
                b.extents[i] = std::abs(r[0][i]) * e.x + std::abs(r[1][i]) * e.y + std::abs(r[2][i]) * e.z;
            break;
        }
        case Shape::Sphere:
            b.center = t.TransformPoint(localCenter());
            b.extents = Vector3(h.x * MaxComponent(s));
            break;
        case Shape::Capsule: {
            float rad = h.x * (cc ? 1.0f : std::max(s.x, s.z));
            float half = std::max(h.y * (cc ? 1.0f : s.y), rad);
            b.center = cc ? t.position() + localCenter() : t.TransformPoint(localCenter());
            // The vector from the middle to a cap's centre. The box reaches its absolute value
            // plus the radius on each axis.
            Vector3 axis = (cc ? Vector3(0, 1, 0) : t.rotation() * Vector3(0, 1, 0)) * (half - rad);
            b.extents = glm::abs(axis) + Vector3(rad);
            break;
        }
    }
    return b;
}

Rigidbody::~Rigidbody() {
    if (_world) _world->Remove(this);
}

void Rigidbody::OnEnable() { Engine::Current().Service<PhysicsWorld>().Add(this); }
void Rigidbody::OnDisable() {
    if (_world) _world->Remove(this);
}

void Rigidbody::SetMass(float m) {
    // Zero, negative and NaN masses become this minimum, because Bullet takes a mass of zero to
    // mean a static body.
    _mass = m > 1e-6f ? m : 1e-6f;
    if (_world) _world->UpdateBodySettings(this);
}
void Rigidbody::SetIsKinematic(bool k) {
    if (_isKinematic == k) return;
    _isKinematic = k;
    if (_world) _world->UpdateBodySettings(this);
}
void Rigidbody::SetUseGravity(bool g) {
    if (_useGravity == g) return;
    _useGravity = g;
    if (_world) _world->UpdateBodySettings(this);
}

// Outside a world this is the stored value, which takes effect once the body joins. Kinematic and
// sleeping bodies report zero, whatever Bullet still holds for them.
Vector3 Rigidbody::velocity() const {
    if (!_entry) return _velocity;
    if (_isKinematic || IsSleeping()) return Vector3(0);
    return FromBt(_entry->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v) {
    _velocity = v;
    if (!_entry) return;
    _entry->body->setLinearVelocity(ToBt(v));
    // Setting a zero velocity does not wake a sleeping body.
    if (v != Vector3(0)) _entry->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    if (!_entry) return _angularVelocity;
    if (_isKinematic || IsSleeping()) return Vector3(0);
    return FromBt(_entry->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    _angularVelocity = w;
    if (!_entry) return;
    _entry->body->setAngularVelocity(ToBt(w));
    if (w != Vector3(0)) _entry->body->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (_isKinematic) return;
    // Without a body there is no step for a force or acceleration to act over, so those two are
    // dropped. Impulses and velocity changes go into the stored velocity.
    if (!_entry) {
        if (mode == ForceMode::Impulse) _velocity += force / _mass;
        if (mode == ForceMode::VelocityChange) _velocity += force;
        return;
    }
    _world->SyncTransforms();  // a pending rebuild would reset the velocity
    btRigidBody* b = _entry->body.get();
    switch (mode) {
        // Forces add up in Bullet until the next step uses them, while the two modes below change
        // the velocity at once: an impulse of 10 on a mass of 2 adds 5.
        case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(force * _mass)); break;
        case ForceMode::Impulse: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force / _mass)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force)); break;
    }
    b->activate(true);
}

// False for a body outside the simulation, for example one without a solid collider.
bool Rigidbody::IsSleeping() const { return _entry && _entry->inSim && _entry->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    if (_entry) _entry->body->activate(true);
}

// ---------------------------------------------------------------- fronts

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->gameObject()->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// The static functions below look up the current engine's world on each call and pass their
// arguments on as a QueryFilter.
PhysicsWorld& Physics::World() { return Engine::Current().Service<PhysicsWorld>(); }
Vector3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(const Vector3& g) { World().SetGravity(g); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { World().SetQueriesHitTriggers(hit); }
void Physics::SyncTransforms() { World().SyncTransforms(); }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction q, const GameObject* ignoreRoot) {
    return World().Raycast(ray, &hit, maxDistance, QueryFilter{mask, q, ignoreRoot});
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction q, const GameObject* ignoreRoot) {
    return World().Raycast(Ray(origin, direction), &hit, maxDistance, QueryFilter{mask, q, ignoreRoot});
}
bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggerInteraction q, const GameObject* ignoreRoot) {
    return World().Raycast(ray, nullptr, maxDistance, QueryFilter{mask, q, ignoreRoot});
}
// The caller provides the array, and no more than capacity hits are written to it. The return
// value is the number written, not the number of colliders along the ray.
int Physics::RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                             const GameObject* ignoreRoot) {
    return World().RaycastAll(ray, results, capacity, maxDistance, QueryFilter{mask, q, ignoreRoot});
}
bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit, const Quaternion& orientation,
                      float maxDistance, LayerMask mask, QueryTriggerInteraction q, const GameObject* ignoreRoot) {
    return World().BoxCast(center, halfExtents, orientation, direction, &hit, maxDistance, QueryFilter{mask, q, ignoreRoot});
}
bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, LayerMask mask, QueryTriggerInteraction q,
                       const GameObject* ignoreRoot) {
    // Runs the full overlap test and only asks whether something was found.
    return !World().OverlapBox(center, halfExtents, orientation, QueryFilter{mask, q, ignoreRoot}, true).empty();
}
std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, LayerMask mask,
                                           QueryTriggerInteraction q, const GameObject* ignoreRoot) {
    return World().OverlapBox(center, halfExtents, orientation, QueryFilter{mask, q, ignoreRoot});
}

}  // namespace engine
