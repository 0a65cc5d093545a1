#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/physics/Physics.h"

using namespace engine;

namespace {

class PhysicsBodyTest : public ::testing::Test {
protected:
    Headless app;

    BoxCollider* Static(const std::string& name, const Vector3& pos, const Vector3& size) {
        auto* o = GameObject::Create(name);
        o->transform().SetPosition(pos);
        return o->AddComponent<BoxCollider>(Vector3(0), size);
    }
    Rigidbody* Crate(const Vector3& pos, float mass = 1) {
        auto* o = GameObject::Create("crate");
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>(Vector3(0), Vector3(0.5f));
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(PhysicsBodyTest, ThrownBoxFallsComesToRestWithZeroVelocityAndRaisesCollisionEnterOnce) {
    auto* floor = Static("floor", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* box = Crate({0, 1.5f, 0}, 2.0f);
    int enters = 0;
    Collision last;
    box->onCollisionEnter.Subscribe([&](const Collision& c) {
        ++enters;
        last = c;
    });
    box->AddForce({0, 0, 8}, ForceMode::Impulse);
    box->AddForce({0, 4, 0}, ForceMode::Impulse);
    EXPECT_NEAR(box->velocity().z, 4.0f, 1e-5f);  // impulse / mass
    EXPECT_NEAR(box->velocity().y, 2.0f, 1e-5f);

    app.RunFrames(10);
    EXPECT_GT(box->transform().position().z, 0.3f);  // the pose is written back
    EXPECT_EQ(enters, 0);
    bool rested = app.RunUntil([&] { return box->velocity() == Vector3(0); }, 60 * 15);
    ASSERT_TRUE(rested);
    EXPECT_EQ(box->velocity(), Vector3(0));
    EXPECT_EQ(box->angularVelocity(), Vector3(0));
    EXPECT_NEAR(box->transform().position().y, 0.25f, 0.03f);
    EXPECT_GT(box->transform().position().z, 1.0f);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(last.collider, floor);
    EXPECT_EQ(last.gameObject, floor->gameObject());
    EXPECT_GT(last.normal.y, 0.9f);
    app.RunFrames(60);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(box->velocity(), Vector3(0));

    // Lifted and dropped again: a new contact begins.
    box->transform().SetPosition({0, 2, 0});
    app.RunUntil([&] { return enters == 2; }, 120);
    EXPECT_EQ(enters, 2);
}

TEST_F(PhysicsBodyTest, GravityKinematicAndTeleport) {
    Rigidbody* a = Crate({0, 10, 0});
    Physics::SetGravity({0, 0, 0});
    app.RunFrames(30);
    EXPECT_FLOAT_EQ(a->transform().position().y, 10.0f);
    Physics::SetGravity({0, -9.81f, 0});
    app.RunFrames(30);  // half a second: about 1.2 m
    EXPECT_NEAR(a->transform().position().y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);

    // Writing a dynamic body's transform teleports it.
    a->transform().SetPosition({5, 20, 0});
    app.RunFrame();
    EXPECT_NEAR(a->transform().position().x, 5.0f, 1e-4f);
    EXPECT_GT(a->transform().position().y, 19.5f);

    // A kinematic body stays where its transform puts it and pushes dynamic ones.
    Rigidbody* k = Crate({0, 0, 0});
    k->SetIsKinematic(true);
    k->transform().SetLocalScale({4, 1, 4});
    Rigidbody* rider = Crate({0, 0.6f, 0});
    app.RunFrames(30);
    EXPECT_FLOAT_EQ(k->transform().position().y, 0.0f);
    EXPECT_EQ(k->velocity(), Vector3(0));
    EXPECT_NEAR(rider->transform().position().y, 0.5f, 0.05f);
    for (int i = 0; i < 30; ++i) {
        k->transform().SetPosition({0, (i + 1) * 0.02f, 0});
        app.RunFrame();
    }
    EXPECT_NEAR(rider->transform().position().y, 1.1f, 0.05f);
    // Disabling a body leaves its collider in the world as a static one.
    RaycastHit hit;
    a->SetEnabled(false);
    Vector3 parked = a->transform().position();
    app.RunFrames(10);
    EXPECT_EQ(a->transform().position(), parked);
    EXPECT_TRUE(Physics::Raycast(Ray(parked + Vector3(0, 0, -3), {0, 0, 1}), hit));
}

TEST_F(PhysicsBodyTest, FixedStepFollowsScaledTime) {
    Rigidbody* a = Crate({0, 10, 0});
    app.engine().SetTimeScale(0);
    app.RunFrames(20);
    EXPECT_FLOAT_EQ(a->transform().position().y, 10.0f);
    app.engine().SetTimeScale(1);
    // One frame of 1/20 s runs three steps of 1/60 s, the same as three frames of 1/60 s.
    Rigidbody* b = Crate({3, 10, 0});
    app.engine().Step(1.0f / 20.0f);
    float big = b->transform().position().y;
    Rigidbody* c = Crate({6, 10, 0});
    a->SetEnabled(false);
    b->SetEnabled(false);
    app.RunFrames(3);
    EXPECT_NEAR(c->transform().position().y, big, 1e-5f);
    EXPECT_LT(big, 10.0f);
}

TEST_F(PhysicsBodyTest, CharacterControllerStandsOnTheFloorAndSlidesAlongAWall) {
    Static("floor", {0, -0.5f, 0}, {40, 1, 40});
    auto* wall = Static("wall", {2, 1, 0}, {0.2f, 2, 40});
    auto* player = GameObject::Create("player");
    player->transform().SetPosition({0, 1, 0});
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetHeight(1.8f);
    cc->SetRadius(0.4f);
    cc->SetCenter({0, 0.9f, 0});
    EXPECT_FALSE(cc->isGrounded());
    float dt = app.fixedDelta();
    for (int i = 0; i < 60; ++i) {
        app.RunFrame();
        cc->Move(Vector3(0, -5 * dt, 0));
    }
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(cc->velocity().y, 0.0f, 0.05f);

    // Walk diagonally into the wall: x stops at the wall, z keeps going.
    for (int i = 0; i < 120; ++i) {
        app.RunFrame();
        cc->Move(Vector3(2 * dt, -1 * dt, 2 * dt));
    }
    Vector3 p = player->transform().position();
    EXPECT_LE(p.x, 2 - 0.1f - 0.4f + 1e-3f);
    EXPECT_GT(p.x, 2 - 0.1f - 0.4f - 0.1f);
    EXPECT_GT(p.z, 3.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & COLLIDED_SIDES);
    EXPECT_NEAR(cc->velocity().z, 2.0f, 0.1f);
    EXPECT_NEAR(cc->velocity().x, 0.0f, 0.1f);

    // A small step is climbed; a wall is not.
    Static("step", {-2, 0.1f, p.z}, {1, 0.2f, 4});
    player->transform().SetPosition({-1, 0, p.z});  // writing the transform teleports
    for (int i = 0; i < 30; ++i) {
        app.RunFrame();
        cc->Move(Vector3(-2 * dt, -1 * dt, 0));
    }
    EXPECT_NEAR(player->transform().position().y, 0.2f, 0.05f);
    EXPECT_LT(player->transform().position().x, -1.8f);  // the climb slows it a little

    // Teleported into the wall: pushed out on the next move.
    player->transform().SetPosition({2, 0, 0});
    cc->Move(Vector3(0, -0.01f, 0));
    float x = player->transform().position().x;
    EXPECT_TRUE(x < 2 - 0.1f - 0.39f || x > 2 + 0.1f + 0.39f) << x;
    (void)wall;
}

// Static colliders and resting bodies sleep; whatever takes away or moves what a
// sleeping box rests on must wake it.
TEST_F(PhysicsBodyTest, ABoxAtRestWakesWhenWhatItRestsOnGoesMovesOrShrinks) {
    using Change = std::function<void(BoxCollider* slab, Rigidbody* below)>;
    constexpr float ON_FLOOR = 0.25f, ON_SLAB = 1.35f;
    struct Case {
        const char* what;
        bool onABox;  // resting on another box on the slab
        Change change;
        float endsAt;  // the box's height once it fell
    } cases[] = {
        {"the slab is disabled", false, [](BoxCollider* slab, Rigidbody*) { slab->SetEnabled(false); }, ON_FLOOR},
        {"the slab's object is deactivated", false, [](BoxCollider* slab, Rigidbody*) { slab->gameObject()->SetActive(false); }, ON_FLOOR},
        {"the slab is destroyed", false, [](BoxCollider* slab, Rigidbody*) { GameObject::Destroy(slab->gameObject()); }, ON_FLOOR},
        {"the slab jumps away", false, [](BoxCollider* slab, Rigidbody*) { slab->transform().SetPosition({6, 1, 0}); }, ON_FLOOR},
        {"the slab is lowered", false, [](BoxCollider* slab, Rigidbody*) { slab->transform().SetPosition({0, 0.5f, 0}); }, ON_SLAB - 0.5f},
        {"the slab thins", false, [](BoxCollider* slab, Rigidbody*) { slab->SetSize({2, 0.02f, 2}); }, ON_SLAB - 0.09f},
        {"the slab's shape moves off", false, [](BoxCollider* slab, Rigidbody*) { slab->SetCenter({4, 0, 0}); }, ON_FLOOR},
        {"the slab turns into a trigger", false, [](BoxCollider* slab, Rigidbody*) { slab->SetIsTrigger(true); }, ON_FLOOR},
        {"the box below is deactivated", true, [](BoxCollider*, Rigidbody* below) { below->gameObject()->SetActive(false); }, ON_SLAB},
        {"the box below loses its body and jumps away", true, [](BoxCollider*, Rigidbody* below) {
             below->SetEnabled(false);
             below->transform().SetPosition({6, 0, 0});
         }, ON_SLAB},
    };
    Static("floor", {0, -0.5f, 0}, {40, 1, 40});
    for (auto& c : cases) {
        BoxCollider* slab = Static("slab", {0, 1, 0}, {2, 0.2f, 2});
        Handle<GameObject> slabObject(slab->gameObject());
        Rigidbody* below = c.onABox ? Crate({0, 1.35f, 0}) : nullptr;
        Rigidbody* box = Crate({0, c.onABox ? 1.9f : 1.4f, 0});
        ASSERT_TRUE(app.RunUntil([&] { return box->IsSleeping() && (!below || below->IsSleeping()); }, 60 * 10)) << c.what;
        const float rest = box->transform().position().y;
        app.RunFrames(30);
        EXPECT_EQ(box->transform().position().y, rest) << c.what;
        c.change(slab, below);
        app.RunFrames(90);
        EXPECT_NEAR(box->transform().position().y, c.endsAt, 0.03f) << c.what;
        GameObject::Destroy(box->gameObject());
        if (below) GameObject::Destroy(below->gameObject());
        if (slabObject) GameObject::Destroy(slabObject.Get());
        app.RunFrame();
    }
}

TEST_F(PhysicsBodyTest, AKinematicBodyThatRestedCarriesWhatLiesOnItWhenItMoves) {
    Static("floor", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* shelf = Crate({0, 1, 0});
    shelf->SetIsKinematic(true);
    shelf->SetUseGravity(false);
    shelf->transform().SetLocalScale({3, 0.2f, 3});
    Rigidbody* box = Crate({0, 1.4f, 0});
    ASSERT_TRUE(app.RunUntil([&] { return box->IsSleeping(); }, 60 * 10));
    app.RunFrames(60 * 3);  // long enough for the still shelf to rest too
    EXPECT_NEAR(box->transform().position().y, 1.3f, 0.03f);

    for (int i = 0; i < 30; ++i) {  // lifted 0.6 m over half a second
        shelf->transform().SetPosition({0, 1 + (i + 1) * 0.02f, 0});
        app.RunFrame();
    }
    EXPECT_NEAR(box->transform().position().y, 1.9f, 0.05f);
    EXPECT_FALSE(box->IsSleeping());

    // Rested again, then taken away sideways in one jump: the box falls.
    ASSERT_TRUE(app.RunUntil([&] { return box->IsSleeping(); }, 60 * 10));
    app.RunFrames(60 * 3);
    shelf->transform().SetPosition({8, 1.6f, 0});
    app.RunFrames(90);
    EXPECT_NEAR(box->transform().position().y, 0.25f, 0.05f);

    // A part taken off a still kinematic body: what lay on that part falls, what lies
    // on the rest stays.
    auto* frame = GameObject::Create("frame");
    frame->transform().SetPosition({-5, 0, 0});
    frame->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* board = GameObject::Create("board", frame);
    board->transform().SetLocalPosition({0, 1, 0});
    auto* boardCollider = board->AddComponent<BoxCollider>(Vector3(0), Vector3(1, 0.2f, 1));
    auto* step = GameObject::Create("step", frame);
    step->transform().SetLocalPosition({2, 0.5f, 0});
    step->AddComponent<BoxCollider>(Vector3(0), Vector3(1, 0.2f, 1));
    Rigidbody* onBoard = Crate({-5, 1.4f, 0});
    Rigidbody* onStep = Crate({-3, 0.9f, 0});
    ASSERT_TRUE(app.RunUntil([&] { return onBoard->IsSleeping() && onStep->IsSleeping(); }, 60 * 10));
    app.RunFrames(60 * 3);
    boardCollider->SetEnabled(false);
    app.RunFrames(90);
    EXPECT_NEAR(onBoard->transform().position().y, 0.25f, 0.05f);
    EXPECT_NEAR(onStep->transform().position().y, 0.85f, 0.03f);
}

TEST_F(PhysicsBodyTest, CollisionEnterFiresOnceOnStaticsThatHaveLongBeenStill) {
    auto* floor = Static("floor", {0, -0.5f, 0}, {40, 1, 40});
    auto* wall = Static("wall", {3, 1, 0}, {0.2f, 2, 4});
    app.RunFrames(60 * 3);
    Rigidbody* box = Crate({0, 2, 0});
    std::vector<Collider*> hits;
    box->onCollisionEnter.Subscribe([&](const Collision& c) { hits.push_back(c.collider); });
    ASSERT_TRUE(app.RunUntil([&] { return box->IsSleeping(); }, 60 * 10));
    app.RunFrames(60);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], floor);

    // Slid into the wall, it meets the wall once and keeps its floor contact.
    box->SetVelocity({6, 0, 0});
    ASSERT_TRUE(app.RunUntil([&] { return box->IsSleeping(); }, 60 * 10));
    app.RunFrames(60);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1], wall);

    // Queries still see the sleeping box and the still statics.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(box->transform().position() + Vector3(0, 3, 0), {0, -1, 0}), hit));
    EXPECT_EQ(hit.rigidbody(), box);
    ASSERT_TRUE(Physics::Raycast(Ray({-3, 0.25f, 0}, {1, 0, 0}), hit, 10));
    EXPECT_EQ(hit.rigidbody(), box);
    ASSERT_TRUE(Physics::Raycast(Ray({3, 5, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, wall);
}

// Which body a collider moves with: the one on its object or the nearest ancestor,
// followed as bodies come and go and as the collider changes places.
TEST_F(PhysicsBodyTest, ColliderBelongsToTheNearestBodyAboveItAsBodiesComeAndGo) {
    auto* outer = GameObject::Create("outer");
    Rigidbody* outerBody = outer->AddComponent<Rigidbody>();
    outerBody->SetIsKinematic(true);
    auto* middle = GameObject::Create("middle", outer);
    auto* leaf = GameObject::Create("leaf", middle);
    auto* part = leaf->AddComponent<BoxCollider>(Vector3(0), Vector3(0.5f));
    auto* other = GameObject::Create("other");
    Rigidbody* otherBody = other->AddComponent<Rigidbody>();
    otherBody->SetIsKinematic(true);
    // A crate dropped on the part comes to rest on it only if the simulation has it.
    auto holds = [&] {
        Rigidbody* crate = Crate(part->transform().position() + Vector3(0, 0.6f, 0));
        app.RunUntil([&] { return crate->IsSleeping(); }, 60 * 4);
        const float above = crate->transform().position().y - part->transform().position().y;
        GameObject::Destroy(crate->gameObject());
        app.RunFrame();
        return std::abs(above - 0.5f) < 0.05f;
    };
    app.RunFrame();
    EXPECT_EQ(part->attachedRigidbody(), outerBody);
    EXPECT_TRUE(holds());

    Rigidbody* middleBody = middle->AddComponent<Rigidbody>();
    middleBody->SetIsKinematic(true);
    app.RunFrame();
    EXPECT_EQ(part->attachedRigidbody(), middleBody);
    EXPECT_TRUE(holds());

    middleBody->SetEnabled(false);
    app.RunFrame();
    EXPECT_EQ(part->attachedRigidbody(), outerBody);
    EXPECT_TRUE(holds());

    // Moved under another body: it goes with that one once the world's colliders
    // or bodies change next.
    leaf->SetParent(other);
    Static("newcomer", {9, 0, 0}, {1, 1, 1});
    app.RunFrame();
    EXPECT_EQ(part->attachedRigidbody(), otherBody);
    middleBody->SetEnabled(true);
    app.RunFrame();
    EXPECT_EQ(part->attachedRigidbody(), otherBody);
    EXPECT_TRUE(holds());

    // Moved out from under every body: a static collider again, where it was left.
    leaf->SetParent(nullptr);
    leaf->transform().SetPosition({0, 0, 5});
    GameObject::Destroy(other);
    app.RunFrames(2);
    EXPECT_EQ(part->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, part);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    EXPECT_TRUE(holds());
}

// A move repeated from the same pose is not swept again while nothing it could
// meet changed; every kind of change in its way must still stop the next one.
TEST_F(PhysicsBodyTest, ARepeatedMoveSeesEveryChangeInItsWay) {
    using Change = std::function<void(GameObject* wall, BoxCollider* box)>;
    struct Case {
        const char* what;
        Change before;  // the wall out of the way
        Change change;  // now in it
    } cases[] = {
        {"a wall joins", [](GameObject* wall, BoxCollider*) { wall->SetActive(false); },
         [](GameObject* wall, BoxCollider*) { wall->SetActive(true); }},
        {"a wall moves in", [](GameObject* wall, BoxCollider*) { wall->transform().SetPosition({3, 1, 0}); },
         [](GameObject* wall, BoxCollider*) { wall->transform().SetPosition({1.2f, 1, 0}); }},
        {"its parent moves in",
         [](GameObject* wall, BoxCollider*) {
             auto* holder = GameObject::Create("holder");
             holder->transform().SetPosition({2, 0, 0});
             wall->SetParent(holder, false);
         },
         [](GameObject* wall, BoxCollider*) { wall->parent()->transform().SetPosition({0, 0, 0}); }},
        {"a wall grows into the way", [](GameObject* wall, BoxCollider*) { wall->transform().SetPosition({2.5f, 1, 0}); },
         [](GameObject*, BoxCollider* box) { box->SetSize({2.8f, 2, 40}); }},
        {"a trigger turns solid", [](GameObject*, BoxCollider* box) { box->SetIsTrigger(true); },
         [](GameObject*, BoxCollider* box) { box->SetIsTrigger(false); }},
        {"a loose body turns kinematic", [](GameObject* wall, BoxCollider*) { wall->AddComponent<Rigidbody>()->SetUseGravity(false); },
         [](GameObject* wall, BoxCollider*) { wall->GetComponent<Rigidbody>()->SetIsKinematic(true); }},
    };
    Static("floor", {0, -0.5f, 0}, {40, 1, 40});
    auto* player = GameObject::Create("player");
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetHeight(1.8f);
    cc->SetRadius(0.4f);
    cc->SetCenter({0, 0.9f, 0});
    const Vector3 step(0.8f, -0.01f, 0);
    for (auto& c : cases) {
        auto* box = Static("wall", {1.2f, 1, 0}, {0.2f, 2, 40});
        GameObject* wall = box->gameObject();
        c.before(wall, box);
        for (int i = 0; i < 3; ++i) {  // the same move, unhindered, each time
            player->transform().SetPosition({0, 0, 0});
            cc->Move(step);
            EXPECT_NEAR(player->transform().position().x, 0.8f, 1e-4f) << c.what;
        }
        c.change(wall, box);
        player->transform().SetPosition({0, 0, 0});
        cc->Move(step);
        EXPECT_LT(player->transform().position().x, 1.2f - 0.1f - 0.4f + 1e-3f) << c.what;
        EXPECT_TRUE(cc->collisionFlags() & COLLIDED_SIDES) << c.what;
        GameObject::Destroy(wall->parent() ? wall->parent() : wall);
        app.RunFrame();
    }
}

}  // namespace
