/*
 * Puts box, sphere and capsule colliders into a headless engine and checks what rays, box casts
 * and overlap tests report: which collider, at what distance, in which order, and filtered by
 * layer mask, trigger setting and ignore root. Many tests change a transform, flag or layer and
 * query straight afterwards, because a query has to bring pending changes up to date by itself.
 * Destruction is the exception: it takes effect at the end of a frame, so the tests that destroy
 * something run a frame before they rely on its absence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/physics/Physics.h"

using namespace engine;

namespace {

// GoogleTest constructs a new fixture for each test, so the colliders of one test never stand in
// the way of another test's rays. Within a test they do accumulate, which is why the looped tests
// clean up after each case.
class PhysicsQueryTest : public ::testing::Test {
protected:
    Headless app;

    // The size is the full edge length, while the box queries of Physics take half extents: a box
    // of size 2 at z 5 has its front face at z 4. The returned collider belongs to its object, so
    // callers only borrow the pointer.
    BoxCollider* Box(const std::string& name, const Vector3& pos, const Vector3& size, const std::string& layer = "Default",
                     GameObject* parent = nullptr) {
        auto* o = GameObject::Create(name, parent);
        // This is a world position even when there is a parent: a child made at z 15 under a wall
        // at z 20 has to lie in front of that wall.
        o->transform().SetPosition(pos);
        // An unknown name would arrive here as layer -1, so callers must pass one of the fixed
        // layer names.
        o->SetLayer(LayerMask::NameToLayer(layer));
        return o->AddComponent<BoxCollider>(Vector3(0), size);
    }
};

TEST(LayerMaskTest, FixedNamesMasksAndInverse) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"Default", 0},        {"TransparentFX", 1},       {"Ignore Raycast", 2}, {"Water", 4},
                 {"UI", 5},             {"Rack", 6},                {"Shelf", 7},          {"InteractionBreaker", 8},
                 {"OrderBox", 9},       {"Ground", 10},             {"GroundInStore", 11}, {"ProductView", 12},
                 {"RestrictedArea", 13}, {"Grippable", 14}};
    // Each row is looked up both ways, so two names on one index or a shifted index fails with its
    // name in the message.
    for (auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.index) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.index), c.name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // Index 3 is a gap in the table above, and 32 is one past the highest bit of a 32-bit mask;
    // the lookup has to cope with both.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    // A name that is not a layer adds no bit, so the mask holds just bits 11 and 9, which is 2048
    // + 512 = 2560.
    LayerMask m = LayerMask::GetMask("GroundInStore", "OrderBox", "Nope");
    EXPECT_EQ(m.value, (1 << 11) | (1 << 9));
    EXPECT_TRUE((~m).Contains(13));
    EXPECT_FALSE((~m).Contains(11));
    EXPECT_TRUE(LayerMask(LayerMask::ALL_LAYERS).Contains(31));
    EXPECT_FALSE(LayerMask(LayerMask::DEFAULT_RAYCAST_LAYERS).Contains(2));
}

TEST_F(PhysicsQueryTest, RaycastFindsNearestWithPointNormalAndObjectAndHonoursMaskAndDistance) {
    // Size 2 puts the front faces at z 4 and z 9, so both boxes lie on the same ray and only
    // distance decides between them.
    auto* near = Box("near", {0, 0, 5}, {2, 2, 2}, "Rack");
    auto* far = Box("far", {0, 0, 10}, {2, 2, 2}, "Shelf");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.gameObject(), near->gameObject());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    // The normal is that of the face that was hit and points back against the ray.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // The mask filters during the search, not afterwards: the nearer Rack box must not hide the
    // Shelf box behind it.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, INFINITE_DISTANCE, LayerMask::GetMask("Shelf")));
    EXPECT_EQ(hit.collider, far);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, INFINITE_DISTANCE, ~LayerMask::GetMask("Rack", "Shelf")));
    // The face is at 4, so a reach of 3.9 falls just short and 4.1 just gets there.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 3.9f));
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 4.1f));

    // "Ignore Raycast" is skipped by the default mask only.
    near->gameObject()->SetLayer(2);
    // No frame runs after the layer change, so the query itself has to take the new layer into
    // account.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, far);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, INFINITE_DISTANCE, LayerMask::ALL_LAYERS));
    EXPECT_EQ(hit.collider, near);

    // A ray that starts inside a collider does not hit it.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), hit, INFINITE_DISTANCE, LayerMask::ALL_LAYERS));
    // The ray starts at the centre of the near box, and even the mask of all layers does not make
    // it report that box.
    EXPECT_EQ(hit.collider, far);
}

// Each change here except the destruction is followed directly by a query, with no frame in
// between, so stale collider data would show at once.
TEST_F(PhysicsQueryTest, DisabledInactiveAndMovedCollidersAreSeenAtOnce) {
    auto* box = Box("box", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    Ray ray({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    // Overlap tests have to agree with rays about a disabled collider.
    EXPECT_FALSE(Physics::CheckBox({0, 0, 5}, Vector3(0.2f)));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->gameObject()->SetActive(true);
    box->transform().SetPosition({3, 0, 5});
    // The box now spans x 2.5 to 3.5, so the old ray at x 0 misses and the one at x 3 hits.
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    ASSERT_TRUE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), hit));
    // Scale and size changes follow as well.
    box->transform().SetLocalScale({10, 1, 1});
    // Ten times as wide around x 3, the box spans -2 to 8 and is back in the path of the ray at x
    // 0.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(box->bounds().extents.x, 5.0f, 1e-4f);
    // The size is multiplied by the scale: 0.1 * 10 gives a width of 1, so the box shrinks back to
    // x 2.5 to 3.5.
    box->SetSize({0.1f, 1, 1});
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    // A destroyed collider leaves at the end of the frame.
    GameObject::Destroy(box->gameObject());
    app.RunFrame();
    // This ray passes through the middle of the resized box, so a miss can only mean that the box
    // is gone.
    EXPECT_FALSE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), hit));
}

// A collider deep in a hierarchy: whatever changes its world box (any ancestor
// moving, turning or scaling, a new parent, a change while it was disabled) is
// seen by the next frame's rays, and the old place is empty unless the box still covers it.
TEST_F(PhysicsQueryTest, CollidersFollowEveryChangeAboveThemAndWhileDisabled) {
    // Each case starts from top, mid and box nested in that order, with the box at world (0, 2,
    // 5). The change edits that hierarchy, and the numbers say where the box must be found
    // afterwards. Turning top 90 degrees about Z, for example, carries (0, 2) to (-2, 0).
    struct Case {
        const char* what;
        std::function<void(GameObject* top, GameObject* mid, BoxCollider* box, GameObject* other)> change;
        float x, y;      // a ray from (x, y, 0) along +z now finds the box
        // A unit box centred at z 5 has its front face at 4.5. Scaling mid by 2 along z moves the
        // centre to 10 and makes the half depth 1, which gives 9.
        float distance;  // at this distance
        // False where the changed box still crosses the ray at x 0, y 2: the one stretched along z
        // and the one widened to 6.
        bool oldSpotEmpty;
    } cases[] = {
        {"top moved", [](GameObject* top, GameObject*, BoxCollider*, GameObject*) { top->transform().SetPosition({4, 0, 0}); }, 4, 2, 4.5f, true},
        {"mid moved", [](GameObject*, GameObject* mid, BoxCollider*, GameObject*) { mid->transform().SetLocalPosition({0, 3, 0}); }, 0, 5, 4.5f, true},
        {"top turned",
         [](GameObject* top, GameObject*, BoxCollider*, GameObject*) { top->transform().SetRotation(math::FromEuler({0, 0, 90})); },
         -2, 0, 4.5f, true},
        {"mid scaled", [](GameObject*, GameObject* mid, BoxCollider*, GameObject*) { mid->transform().SetLocalScale({1, 1, 2}); }, 0, 2, 9.0f, false},
        {"reparented",
         [](GameObject*, GameObject*, BoxCollider* box, GameObject* other) { box->gameObject()->SetParent(other, false); },
         -5, 2, 4.5f, true},
        {"moved while disabled",
         [](GameObject* top, GameObject*, BoxCollider* box, GameObject*) {
             box->SetEnabled(false);
             // Syncing while the box is disabled settles whatever was pending, so the move on the
             // next line happens to a collider that is out of the world. Enabling it again must
             // then pick up the new place, y -4 + 2 = -2.
             Engine::Current().Service<PhysicsWorld>().SyncTransforms();
             top->transform().SetPosition({0, -4, 0});
             box->SetEnabled(true);
         },
         0, -2, 4.5f, true},
        {"mid given a new parent", [](GameObject*, GameObject* mid, BoxCollider*, GameObject* other) { mid->SetParent(other, false); },
         -5, 2, 4.5f, true},
        {"top moved again after a query",
         [](GameObject* top, GameObject*, BoxCollider*, GameObject*) {
             top->transform().SetPosition({1, 0, 0});
             RaycastHit seen;
             // This query consumes the first move. The second move must mark the collider as
             // changed again, or the box would stay at x 1.
             EXPECT_TRUE(Physics::Raycast(Ray({1, 2, 0}, {0, 0, 1}), seen));
             top->transform().SetPosition({3, 0, 0});
         },
         3, 2, 4.5f, true},
        {"resized while inactive",
         [](GameObject*, GameObject* mid, BoxCollider* box, GameObject*) {
             mid->SetActive(false);
             // A width of 6 covers x -3 to 3. The ray at 2.8 finds the box only if the size set
             // while inactive was kept.
             box->SetSize({6, 1, 1});
             mid->SetActive(true);
         },
         2.8f, 2, 4.5f, false},
    };
    for (auto& c : cases) {
        auto* top = GameObject::Create("top");
        auto* mid = GameObject::Create("mid", top);
        auto* other = GameObject::Create("other");
        other->transform().SetPosition({-5, 0, 0});
        auto* box = Box("box", {0, 0, 0}, {1, 1, 1}, "Default", mid);
        // Replaces the world position given above by an offset from mid, so that the box follows
        // its ancestors in a known way.
        box->transform().SetLocalPosition({0, 2, 5});
        // Settles the new objects first, so the change under test is applied to a collider the
        // world already knows.
        app.RunFrame();
        RaycastHit hit;
        // Proves the starting place; without it, an empty old spot at the end would mean nothing.
        ASSERT_TRUE(Physics::Raycast(Ray({0, 2, 0}, {0, 0, 1}), hit)) << c.what;
        c.change(top, mid, box, other);
        app.RunFrame();
        ASSERT_TRUE(Physics::Raycast(Ray({c.x, c.y, 0}, {0, 0, 1}), hit)) << c.what;
        EXPECT_EQ(hit.collider, box) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        // Looks along the original ray once more, to catch a collider that was added at its new
        // place but left behind at the old one.
        EXPECT_EQ(Physics::Raycast(Ray({0, 2, 0}, {0, 0, 1}), hit), !c.oldSpotEmpty) << c.what;
        // The box may hang under either root by now, so both are destroyed. The frame that follows
        // carries this out; otherwise the leftover box could answer the next case's first ray.
        GameObject::Destroy(top);
        GameObject::Destroy(other);
        app.RunFrame();
    }
}

// Rays keep finding the nearest of many colliders while some of them keep moving
// (the ray structure is refitted and now and then rebuilt along the way).
TEST_F(PhysicsQueryTest, RaysFollowCollidersThatMoveEveryFrame) {
    std::vector<BoxCollider*> row;
    // The unit boxes stand 2 apart, at x 0 to 38, so a ray at an even x meets exactly one box of
    // the row.
    for (int i = 0; i < 20; ++i) row.push_back(Box("row", {static_cast<float>(i) * 2.0f, 0, 10}, {1, 1, 1}));
    auto* mover = Box("mover", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    for (int step = 0; step < 80; ++step) {
        // Four passes over the row: at each step the mover stands in front of one column, while
        // that column's own box shifts between z 10, 11 and 12. No frame runs in the loop, so the
        // queries alone have to keep up.
        float x = static_cast<float>(step % 20) * 2.0f;
        mover->transform().SetPosition({x, 0, 5});
        row[static_cast<std::size_t>(step % 20)]->transform().SetPosition({x, 0, 10 + static_cast<float>(step % 3)});
        ASSERT_TRUE(Physics::Raycast(Ray({x, 0, 0}, {0, 0, 1}), hit)) << step;
        EXPECT_EQ(hit.collider, mover) << step;
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        // Seven columns on, modulo 20, is never the mover's column, so only a row box can be hit
        // there. A hit on the mover would come from an outdated position.
        float other = static_cast<float>((step + 7) % 20) * 2.0f;
        ASSERT_TRUE(Physics::Raycast(Ray({other, 0, 0}, {0, 0, 1}), hit)) << step;
        EXPECT_NE(hit.collider, mover) << step;
        // There is room for one hit more than expected, so a stale or doubled collider would raise
        // the count to 3 instead of being cut off.
        RaycastHit all[3];
        EXPECT_EQ(Physics::RaycastNonAlloc(Ray({x, 0, 0}, {0, 0, 1}), all, 3), 2) << step;
    }
}

// A collider that moved waits to be synced until a query or step that can meet it
// comes; each of these must see where it is now.
TEST_F(PhysicsQueryTest, AMovedColliderIsSeenByTheFirstQueryThatCanMeetIt) {
    // The loop below moves a box from x 0 to x 4, runs the meanwhile step and then looks. The
    // danger is that an unrelated query marks the move as handled without having synced this box.
    struct Case {
        const char* what;
        bool trigger;
        std::function<void(BoxCollider* box)> meanwhile;  // queries and steps that cannot meet it
        std::function<bool(RaycastHit& hit)> look;       // one that can, along x = 4
    } cases[] = {
        {"a trigger, after a step and a query that ignores triggers", true,
         [this](BoxCollider*) {
             app.RunFrame();
             RaycastHit h;
             // The result does not matter. A query that ignores triggers has no need of this box,
             // but it must leave the move pending for the next query, which does see triggers.
             Physics::Raycast(Ray({4, 0, 0}, {0, 0, 1}), h, INFINITE_DISTANCE, LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore);
         },
         [](RaycastHit& h) { return Physics::Raycast(Ray({4, 0, 0}, {0, 0, 1}), h); }},
        {"after a query of other layers, then moved to a layer it sees", false,
         [](BoxCollider* box) {
             RaycastHit h;
             // The box is still on Default here, so a Rack query cannot meet it. The layer change
             // then brings it into the mask with its move possibly still pending.
             Physics::Raycast(Ray({4, 0, 0}, {0, 0, 1}), h, INFINITE_DISTANCE, LayerMask::GetMask("Rack"));
             box->gameObject()->SetLayer(LayerMask::NameToLayer("Rack"));
         },
         [](RaycastHit& h) { return Physics::Raycast(Ray({4, 0, 0}, {0, 0, 1}), h, INFINITE_DISTANCE, LayerMask::GetMask("Rack")); }},
        {"after a query made on its behalf", false,
         [](BoxCollider* box) { Physics::CheckBox({4, 0, 5}, Vector3(0.2f), math::Identity(), LayerMask::ALL_LAYERS,
                                                  QueryTriggerInteraction::UseGlobal, box->gameObject()); },
         [](RaycastHit& h) { return Physics::Raycast(Ray({4, 0, 0}, {0, 0, 1}), h); }},
        {"seen by an overlap", true, [this](BoxCollider*) { app.RunFrame(); },
         [](RaycastHit& h) {
             auto found = Physics::OverlapBox({4, 0, 5}, Vector3(0.2f));
             // An overlap has no distance, so the expected 4.5 is filled in to pass the shared
             // check below; only the collider is really tested in this case.
             h.distance = 4.5f;
             h.collider = found.empty() ? nullptr : found[0];
             return !found.empty();
         }},
    };
    for (auto& c : cases) {
        auto* box = Box("box", {0, 0, 5}, {1, 1, 1});
        box->SetIsTrigger(c.trigger);
        RaycastHit hit;
        // This first query syncs the box at x 0, so the move that follows is the only change left
        // pending.
        ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit)) << c.what;
        box->transform().SetPosition({4, 0, 5});
        c.meanwhile(box);
        ASSERT_TRUE(c.look(hit)) << c.what;
        EXPECT_EQ(hit.collider, box) << c.what;
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << c.what;
        // Removed before the next case, whose own box also moves to x 4 and would otherwise share
        // the ray with this one.
        GameObject::Destroy(box->gameObject());
        app.RunFrame();
    }
}

// Hits at the same distance come in the order their colliders joined, whatever
// shape the ray structure has at the time.
TEST_F(PhysicsQueryTest, HitsAtTheSameDistanceComeInJoiningOrder) {
    std::vector<BoxCollider*> twins;
    // Three identical boxes in one place, so their hit distances are equal and only the joining
    // order can separate them.
    for (int i = 0; i < 3; ++i) twins.push_back(Box("twin", {0, 0, 5}, {1, 1, 1}));
    std::vector<BoxCollider*> movers;
    // These lie around y 3, far off the ray along y 0. They are there only to keep the ray
    // structure changing.
    for (int i = 0; i < 40; ++i) movers.push_back(Box("mover", {static_cast<float>(i), 3, 5}, {0.5f, 0.5f, 0.5f}));
    for (int frame = 0; frame < 70; ++frame) {  // refits and rebuilds along the way
        for (auto* m : movers) m->transform().SetPosition(m->transform().position() + Vector3(0, 0, 0.1f));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
        // The single-hit query must break the tie the same way as the sorted one below: the first
        // to join wins.
        EXPECT_EQ(hit.collider, twins[0]) << frame;
        RaycastHit all[3];
        ASSERT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), all, 3), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(all[i].collider, twins[static_cast<std::size_t>(i)]) << frame;
        app.RunFrame();
    }
}

// The trigger stands in front of the solid box, so the collider that is hit shows whether triggers
// were counted.
TEST_F(PhysicsQueryTest, TriggersFollowTheInteractionAndTheProjectDefault) {
    auto* trigger = Box("trigger", {0, 0, 3}, {1, 1, 1});
    trigger->SetIsTrigger(true);
    auto* solid = Box("solid", {0, 0, 6}, {1, 1, 1});
    Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    EXPECT_TRUE(Physics::queriesHitTriggers());  // the project default
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, trigger);
    // Ignore overrides the project setting for one call, and the trigger does not block the way to
    // the solid box behind it.
    ASSERT_TRUE(Physics::Raycast(ray, hit, INFINITE_DISTANCE, LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, solid);
    EXPECT_FALSE(Physics::CheckBox({0, 0, 3}, Vector3(0.1f), math::Identity(), LayerMask::ALL_LAYERS, QueryTriggerInteraction::Ignore));
    Physics::SetQueriesHitTriggers(false);
    // A call that names no interaction follows the project setting, so the same ray now passes
    // through the trigger.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, solid);
    // Collide works in the other direction and finds triggers although the project setting is off.
    ASSERT_TRUE(Physics::Raycast(ray, hit, INFINITE_DISTANCE, LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, trigger);
}

TEST_F(PhysicsQueryTest, RaycastNonAllocSortsByDistanceAndStopsAtCapacity) {
    // Created from the farthest to the nearest, so results left in creation order would come out
    // reversed and fail.
    for (int i = 5; i >= 1; --i) Box("b" + std::to_string(i), {0, 0, i * 2.0f}, {1, 1, 0.5f});
    RaycastHit hits[5];
    int n = Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), hits, 5);
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(hits[i].gameObject()->name(), "b" + std::to_string(i + 1));
        // The boxes are 0.5 deep, so each front face lies 0.25 before its centre: 1.75 for b1 up
        // to 9.75 for b5.
        EXPECT_NEAR(hits[i].distance, (i + 1) * 2.0f - 0.25f, 1e-3f);
    }
    // With room for three, the nearest three must be kept, not just any three; the last one is
    // therefore b3.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), hits, 3), 3);
    EXPECT_EQ(hits[2].gameObject()->name(), "b3");
    // Front faces lie at 1.75, 3.75 and 5.75, so a reach of 5 takes in two of them.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), hits, 5, 5.0f), 2);
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, -1}), hits, 5), 0);
}

TEST_F(PhysicsQueryTest, BoxCastReportsTheFirstHitAlongTheWayAndSkipsWhatItStartsIn) {
    // The product spans x 0.15 to 0.35: beside a ray at x 0, but within the 0.3 half width of the
    // cast box.
    auto* product = Box("product", {0.25f, 0, 10}, {0.2f, 0.2f, 0.2f}, "ProductView");
    auto* wall = Box("wall", {0, 0, 20}, {4, 4, 0.2f});
    RaycastHit hit;
    LayerMask view = LayerMask::GetMask("ProductView");
    // A ray straight ahead misses the product, the 0.3 box does not.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, INFINITE_DISTANCE, view));
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, Vector3(0.3f), {0, 0, 1}, hit, math::Identity(), INFINITE_DISTANCE, view));
    EXPECT_EQ(hit.collider, product);
    // The distance is how far the centre of the cast box travels until its front touches: 10 less
    // the product's half depth 0.1 and its own 0.3, so 9.6. A limit of 9 is therefore too short.
    EXPECT_NEAR(hit.distance, 10 - 0.1f - 0.3f, 1e-2f);
    EXPECT_FALSE(Physics::BoxCast({0, 0, 0}, Vector3(0.3f), {0, 0, 1}, hit, math::Identity(), 9.0f, view));
    // Rotation matters: a thin box turned 90 degrees about Z no longer reaches sideways.
    Vector3 thin(0.5f, 0.01f, 0.01f);
    // Unturned, the box reaches 0.5 along x and touches the product. Turned, the long side points
    // along y and the reach along x is only 0.01.
    EXPECT_TRUE(Physics::BoxCast({0, 0, 0}, thin, {0, 0, 1}, hit, math::Identity(), 15.0f, view));
    EXPECT_FALSE(Physics::BoxCast({0, 0, 0}, thin, {0, 0, 1}, hit, math::FromEuler(0, 0, 90), 15.0f, view));
    // Starting inside the product: it is not reported, the wall behind is.
    ASSERT_TRUE(Physics::BoxCast({0.25f, 0, 10}, Vector3(0.3f), {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, wall);
    // From z 10 to the wall's face at 19.9, less the 0.3 half depth, is again 9.6.
    EXPECT_NEAR(hit.distance, 10 - 0.1f - 0.3f, 1e-2f);
    // The own-hierarchy rule: an ignore root hides that object and its children.
    auto* child = Box("child", {0, 0, 15}, {1, 1, 1}, "Default", wall->gameObject());
    // The inverted mask takes the product out, so the child at z 15 comes before its parent wall
    // at z 20.
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, Vector3(0.3f), {0, 0, 1}, hit, math::Identity(), INFINITE_DISTANCE, ~view));
    EXPECT_EQ(hit.collider, child);
    EXPECT_FALSE(Physics::BoxCast({0, 0, 0}, Vector3(0.3f), {0, 0, 1}, hit, math::Identity(), INFINITE_DISTANCE, ~view,
                                  QueryTriggerInteraction::UseGlobal, wall->gameObject()));
}

TEST_F(PhysicsQueryTest, OverlapBoxWithZeroThicknessRotationMasksAndOwnHierarchy) {
    // A restricted floor area: w x h x 0 lying flat (turned 90 degrees about X).
    auto* area = Box("area", {0, 0, 0}, {2, 3, 0}, "RestrictedArea");
    // The height of 3 now runs along z, so the area covers x -1 to 1 and z -1.5 to 1.5 at y 0.
    area->transform().SetEulerAngles({90, 0, 0});
    LayerMask all = LayerMask::ALL_LAYERS;
    // The sideways cases follow from the area's edge at x 1: 1.3 - 0.2 = 1.1 stays outside, 1.3 -
    // 0.5 = 0.8 reaches in, and the long box turned about Y reaches only to 1.2. Touching at
    // exactly 0 counts as no overlap.
    struct Case {
        Vector3 centre;
        Vector3 half;
        Vector3 euler;
        bool overlaps;
    } cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true},      // the flat area inside the box
        {{0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, false},  // just above it
        {{0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, false},  // resting on it (touching, not overlapping)
        {{0.9f, 0, 1.4f}, {0.2f, 0.2f, 0.2f}, {0, 0, 0}, true},  // at a corner
        {{1.3f, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 0}, false},  // beside the 2 m side
        {{1.3f, 0, 0}, {0.5f, 0.1f, 0.1f}, {0, 0, 0}, true},   // long box reaches in
        {{1.3f, 0, 0}, {0.5f, 0.1f, 0.1f}, {0, 90, 0}, false},  // turned away
    };
    for (auto& c : cases) {
        EXPECT_EQ(Physics::CheckBox(c.centre, c.half, math::FromEuler(c.euler), all), c.overlaps)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " euler y " << c.euler.y;
    }
    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, Vector3(0.5f), math::Identity(), ~LayerMask::GetMask("RestrictedArea")));

    // The moving rack's own parts (its no-go area, its body) do not block it when it passes itself as ignore root.
    auto* rackBody = Box("rack", {5, 0.5f, 0}, {1, 1, 1}, "Rack");
    auto* ownArea = Box("ownArea", {5, 0, 0}, {1.5f, 1.5f, 0}, "RestrictedArea", rackBody->gameObject());
    ownArea->transform().SetEulerAngles({90, 0, 0});
    // The query box covers x 4.4 to 5.6 and y -0.1 to 1.1. That takes in the rack and its floor
    // area, while the first area ends at x 1.
    auto found = Physics::OverlapBox({5, 0.5f, 0}, Vector3(0.6f), math::Identity(), all);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(Physics::CheckBox({5, 0.5f, 0}, Vector3(0.6f), math::Identity(), all, QueryTriggerInteraction::UseGlobal,
                                   rackBody->gameObject()));
    // A second rack pushed in shows through the ignore root.
    auto* other = Box("other", {5.7f, 0.5f, 0}, {0.5f, 1, 0.5f}, "Rack");
    // The other rack begins at x 5.45, inside the reach of 5.6. It is no child of the ignore root,
    // so it alone remains.
    found = Physics::OverlapBox({5, 0.5f, 0}, Vector3(0.6f), math::Identity(), all, QueryTriggerInteraction::UseGlobal, rackBody->gameObject());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], other);
}

TEST_F(PhysicsQueryTest, SphereAndCapsuleShapesAndBounds) {
    auto* s = GameObject::Create("s");
    s->transform().SetPosition({0, 0, 5});
    auto* sphere = s->AddComponent<SphereCollider>(Vector3(0), 1.0f);
    auto* c = GameObject::Create("c");
    c->transform().SetPosition({3, 0, 5});
    // The height of 2 includes both round caps. With the centre raised by 1, the capsule runs from
    // y 0 to y 2, so the ray at 1.9 hits and the one at 2.1 misses.
    auto* capsule = c->AddComponent<CapsuleCollider>(Vector3(0, 1, 0), 0.5f, 2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Ray({3, 1.9f, 0}, {0, 0, 1}), hit));  // near the top cap
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_FALSE(Physics::Raycast(Ray({3, 2.1f, 0}, {0, 0, 1}), hit));
    Bounds b = capsule->bounds();
    EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
    // Scale multiplies the radius: 1 becomes 2, and the front moves from z 4 to z 3 for bounds and
    // rays alike.
    s->transform().SetLocalScale(Vector3(2));
    EXPECT_NEAR(sphere->bounds().extents.x, 2.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

}  // namespace
