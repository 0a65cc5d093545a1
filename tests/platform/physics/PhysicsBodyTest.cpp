#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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
