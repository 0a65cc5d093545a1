/*
 * Tests how the PlayerSelectionController takes a box into the hand and lets it go again, by a
 * throw or by a plain release, and how the ThrowCollisionChecker holds a throw back. A grip
 * parents the box to the hand, starts a short move into place and wakes the checker; leaving the
 * hand undoes this. The checker reports changes as signals on the bus, which the fixture collects
 * next to the controller's own events, so the tests can compare complete sequences.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/ThrowCollisionChecker.h"
#include "store/player/ThrowRestrictionSignal.h"

using namespace LumaroSimulator::Scripts::Runtime;
using namespace LumaroSimulator::Scripts::Runtime::PlayerModule;
using engine::GameObject;
using engine::Vector3;

namespace {

// A 0.4 m box with a body, the size of an order box.
struct FakeBox : engine::Component, IGrippable {
    std::vector<std::string> calls;
    engine::Handle<engine::Rigidbody> body;
    engine::Handle<engine::BoxCollider> collider;
    engine::Transform* Transform() const override { return &transform(); }
    engine::Rigidbody* Rigidbody() const override { return body.Get(); }
    std::vector<engine::Collider*> Colliders() const override { return {collider.Get()}; }
    void OnGripped() override { calls.push_back("gripped"); }
    // The text is neutral because this callback comes both after a throw and after a plain
    // release.
    void OnThrowed() override { calls.push_back("left the hand"); }
};

// The player far from the world origin (a tween left running after release would pull
// the box towards it), on a floor, with the eye camera, the hand and the throw checker.
class HandFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition(Vector3(50, -0.5f, 50));
        floor->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(60, 1, 60));

        body = GameObject::Create("Player");
        body->transform().SetPosition(Vector3(50, 0.05f, 50));
        controller = body->AddComponent<engine::CharacterController>();
        controller->SetHeight(1.8f);
        controller->SetRadius(0.3f);
        controller->SetCenter(Vector3(0, 0.9f, 0));
        GameObject* eye = GameObject::Create("Eye", body);
        eye->transform().SetLocalPosition(Vector3(0, 1.6f, 0));
        auto* camera = eye->AddComponent<engine::Camera>();
        hand = GameObject::Create("BoxParent", eye);
        // With the player at y = 0.05 and the eye 1.6 m above, the hand is at about (50, 1.23,
        // 50.85) in the world.
        hand->transform().SetLocalPosition(Vector3(0, -0.42f, 0.85f));
        GameObject* checkerObject = GameObject::Create("ThrowCollisionChecker", eye);
        checkerObject->transform().SetLocalPosition(Vector3(0, -0.2f, 0.9f));
        checker = checkerObject->AddComponent<ThrowCollisionChecker>();
        // Boxes are put on the OrderBox layer, which is not in this mask, so a held box does not
        // block its own throw.
        checker->SetLayerMask(engine::LayerMask::GetMask("Default"));
        checker->SetBounds(engine::Bounds{Vector3(0), Vector3(1.2f)});
        // Starts switched off; a grip turns it on and leaving the hand turns it off, so it checks
        // while a box is held.
        checkerObject->SetActive(false);

        selection = body->AddComponent<PlayerSelectionController>();
        selection->SetBoxParent(hand);
        selection->SetCharacterController(controller);
        selection->SetThrowCollisionChecker(checker);
        selection->SetCamera(camera);
        // Non-owning, because the selection component belongs to the player object.
        checker->Construct(bus, std::shared_ptr<PlayerSelectionController>(selection, [](auto*) {}));
        bus->Subscribe<ThrowRestrictionSignal>([this](ThrowRestrictionSignal s) { restrictions.push_back(s.Restricted); });
        selection->OnGrippedEvent.Subscribe([this](IGrippable*) { events.push_back("gripped"); });
        selection->OnRemovedEvent.Subscribe([this](IGrippable*) { events.push_back("removed"); });
        app.RunFrames(5);
    }

    FakeBox* MakeBox(const Vector3& at) {
        GameObject* o = GameObject::Create("Box");
        o->SetLayer(engine::LayerMask::NameToLayer("OrderBox"));
        o->transform().SetPosition(at);
        // A yaw of 30 degrees gives the grip a rotation to undo as well as a distance to cover.
        o->transform().SetEulerAngles(Vector3(0, 30, 0));
        auto* box = o->AddComponent<FakeBox>();
        box->body = o->AddComponent<engine::Rigidbody>();
        box->body->SetMass(2);
        box->collider = o->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(0.4f));
        return box;
    }

    GameObject* Wall(const Vector3& at) {
        GameObject* wall = GameObject::Create("Wall");
        wall->transform().SetPosition(at);
        wall->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(4, 3, 0.2f));
        return wall;
    }

    engine::Headless app;
    std::shared_ptr<ObserverModule::SignalTransceiver> bus = std::make_shared<ObserverModule::SignalTransceiver>();
    GameObject* body = nullptr;
    GameObject* hand = nullptr;
    engine::CharacterController* controller = nullptr;
    ThrowCollisionChecker* checker = nullptr;
    PlayerSelectionController* selection = nullptr;
    std::vector<bool> restrictions;
    std::vector<std::string> events;
};

using Grip = HandFixture;
using Throw = HandFixture;
using ThrowCheck = HandFixture;

}  // namespace

TEST_F(Grip, BoxMovesIntoTheHandOverTheGripTime) {
    auto* box = MakeBox(Vector3(51, 0.2f, 51));
    app.RunFrames(30);  // at rest on the floor
    selection->AddBoxToPlayer(box);
    // These hold straight after the call, before a frame has run; it is the move into the hand
    // that takes time.
    EXPECT_TRUE(box->body->isKinematic());
    EXPECT_TRUE(box->collider->enabled());
    EXPECT_EQ(box->gameObject()->parent(), hand);
    EXPECT_TRUE(checker->gameObject()->activeSelf());
    EXPECT_EQ(box->calls, (std::vector<std::string>{"gripped"}));
    EXPECT_EQ(events, (std::vector<std::string>{"gripped"}));
    EXPECT_EQ(selection->Grippable(), box);

    // A little longer than the grip move, which takes about 0.3 s.
    app.RunSeconds(0.35);
    EXPECT_FALSE(selection->IsGripAnimating());
    EXPECT_NEAR(glm::length(box->transform().localPosition()), 0, 1e-4f);
    EXPECT_NEAR(engine::math::Angle(box->transform().localRotation(), engine::math::Identity()), 0, 0.01f);
}

TEST_F(Throw, LeavingTheHandMidGripStopsTheGripMove) {
    for (const bool throwIt : {true, false}) {
        SCOPED_TRACE(throwIt ? "throw" : "let go");
        // The list belongs to the fixture, so the second pass would otherwise still see the events
        // of the first.
        events.clear();
        auto* box = MakeBox(Vector3(51, 0.2f, 52));
        app.RunFrames(20);
        selection->AddBoxToPlayer(box);
        app.RunSeconds(0.1);  // a third of the way into the hand
        ASSERT_TRUE(selection->IsGripAnimating());
        if (throwIt)
            selection->ThrowGrippable();
        else
            selection->RemoveGrippable();
        EXPECT_FALSE(selection->IsGripAnimating());
        EXPECT_EQ(box->gameObject()->parent(), nullptr);
        EXPECT_FALSE(selection->HasGrippable());
        EXPECT_FALSE(checker->gameObject()->activeSelf());
        EXPECT_EQ(events, (std::vector<std::string>{"gripped", "removed"}));
        EXPECT_EQ(box->calls, (std::vector<std::string>{"gripped", "left the hand"}));
        // Taken before time runs on, so that the release case can show the box did not drift
        // afterwards.
        const Vector3 released = box->transform().position();

        app.RunSeconds(3.0);
        const Vector3 rest = box->transform().position();
        if (throwIt) {
            // Thrown forward, it lands ahead of the player and comes to rest on the floor.
            EXPECT_FALSE(box->body->isKinematic());
            EXPECT_LT(glm::length(box->body->velocity()), 0.05f);
            EXPECT_NEAR(rest.y, 0.2f, 0.05f);
            EXPECT_GT(rest.z, released.z + 1.0f);
            // The grip began at x = 51 and was cut short, so the box leaves from a point beside
            // the player; hence the metre of room around 50.
            EXPECT_NEAR(rest.x, 50.0f, 1.0f);
        } else {
            // Let go, it stays where it left the hand, still kinematic, for the caller.
            EXPECT_TRUE(box->body->isKinematic());
            EXPECT_NEAR(glm::length(rest - released), 0, 1e-4f);
        }
        GameObject::Destroy(box->gameObject());
        app.RunFrame();
    }
}

TEST_F(Throw, BoxKeepsTheWalkAndGetsBothImpulses) {
    const float mass = 2;
    const std::vector<Vector3> walks = {Vector3(0), Vector3(0, 0, 3.5f), Vector3(3.5f, 0, 0)};
    for (const Vector3& walk : walks) {
        SCOPED_TRACE(walk.x + walk.z);
        // Almost in the hand already, so the grip move is short and is over after the 0.4 s below.
        auto* box = MakeBox(body->transform().position() + Vector3(0, 1.2f, 0.85f));
        selection->AddBoxToPlayer(box);
        app.RunSeconds(0.4);
        // A single move by walk * dt gives the controller that walk as its velocity. It comes
        // right before the throw, which adds the controller's velocity to the box.
        controller->Move(walk * engine::Time::deltaTime());
        const Vector3 walkVelocity = controller->velocity();
        selection->ThrowGrippable();
        // An impulse divided by the mass is a change of speed: 8 / 2 = 4 m/s forward and 4 / 2 = 2
        // m/s up. Walking forward at 3.5 m/s, the box leaves at about (0, 2, 7.5).
        const Vector3 expected = walkVelocity + Vector3(0, 0, 8) / mass + Vector3(0, 4, 0) / mass;
        // Read before another frame runs, so gravity has not yet changed the speed.
        EXPECT_NEAR(glm::length(box->body->velocity() - expected), 0, 0.05f);
        GameObject::Destroy(box->gameObject());
        // The walk has shifted the player a little, so each pass is started from the same place.
        body->transform().SetPosition(Vector3(50, 0.05f, 50));
        app.RunFrames(2);
    }
}

TEST_F(Throw, LettingGoOfAnEmptyHandDoesNothing) {
    selection->RemoveGrippable();
    // Neither call may send a removed event when there is nothing to remove.
    selection->ThrowGrippable();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(selection->HasGrippable());
}

TEST_F(ThrowCheck, BlockedSpaceRefusesTheThrowAndIsReportedOnChange) {
    auto* box = MakeBox(Vector3(50, 1.2f, 50.85f));
    selection->AddBoxToPlayer(box);
    app.RunFrames(3);
    EXPECT_TRUE(restrictions.empty());  // free from the start: nothing changed

    // The wall fills z = 51.0 to 51.2, just beyond the hand and within the checker's bounds around
    // z = 50.9.
    GameObject* wall = Wall(Vector3(50, 1.5f, 51.1f));
    app.RunFrames(3);
    // One entry after three blocked frames: the signal marks a change and is not repeated while
    // the answer stays the same.
    EXPECT_EQ(restrictions, (std::vector<bool>{true}));
    // The throw is refused outright, so the box stays in the hand and no removed event follows.
    selection->ThrowGrippable();
    EXPECT_TRUE(selection->HasGrippable());
    EXPECT_EQ(events, (std::vector<std::string>{"gripped"}));

    // Let go while blocked: the answer is kept while the checker sleeps, and the next
    // grip reports the change only on its first free frame.
    selection->RemoveGrippable();
    GameObject::Destroy(wall);
    app.RunFrames(3);
    EXPECT_TRUE(checker->Restricted());
    EXPECT_EQ(restrictions, (std::vector<bool>{true}));
    selection->AddBoxToPlayer(box);
    // The grip wakes the checker but does not test the space itself, so the old answer stands
    // until a frame runs.
    EXPECT_TRUE(checker->Restricted());
    app.RunFrames(2);
    EXPECT_EQ(restrictions, (std::vector<bool>{true, false}));
    // The same call that was refused above goes through once the checker has reported the space
    // free.
    selection->ThrowGrippable();
    EXPECT_FALSE(selection->HasGrippable());
}
