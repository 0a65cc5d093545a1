/*
 * Drives a PlacementController in a headless engine with a fake cube as the object being placed. A
 * test starts a placement, aims the eye and advances with Step, then reads where the cube stands
 * and which callbacks it received. The controller, the fixture and the fakes share one player
 * state object, so a callback can record whether the placing flag was still set when it ran. The
 * tests cover the chosen spot, turning, the three ways to end, collisions and the display of
 * restricted areas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/placement/PlacementController.h"
#include "store/placement/RestrictedAreaController.h"
#include "store/placement/RestrictedAreaView.h"

using namespace LumaroSimulator::Scripts::Runtime;
using namespace LumaroSimulator::Scripts::Runtime::PlacementModule;
using PlayerModule::PlayerState;
using engine::GameObject;
using engine::LayerMask;
using engine::Vector3;

namespace {

int Layer(const char* name) { return LayerMask::NameToLayer(name); }

// A 1 m cube standing on its bottom pivot, with rack-like parts of its own that stay
// solid while it moves: a no-go area under it and two shelves inside its body.
template <class Contract>
struct FakePlaceableOf : engine::Component, Contract {
    bool restricted = true;  // a rack; false: an order box
    bool sellable = false;
    engine::Handle<engine::BoxCollider> body;
    engine::Handle<GameObject> pivot;
    std::vector<bool> collisions;
    std::vector<std::string> calls;
    std::shared_ptr<PlacementController::PlayerStateController> state;
    bool placingWhenSold = false;

    void Build() {
        body = gameObject()->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(1));
        GameObject* p = GameObject::Create("BottomPivot", gameObject());
        p->transform().SetLocalPosition(Vector3(0, -0.5f, 0));
        pivot = p;
        GameObject* area = GameObject::Create("NoGoArea", gameObject());
        area->SetLayer(Layer("RestrictedArea"));
        // Spans y from -0.475 to -0.425, so its upper part lies in the tested box, which reaches
        // down to -0.45. At 1.6 m wide it sticks out 0.3 m beyond the body on each side.
        area->AddComponent<engine::BoxCollider>(Vector3(0, -0.45f, 0), Vector3(1.6f, 0.05f, 1.6f));
        for (float y : {-0.2f, 0.2f}) {
            GameObject* shelf = GameObject::Create("Shelf", gameObject());
            shelf->SetLayer(Layer("Shelf"));
            shelf->AddComponent<engine::BoxCollider>(Vector3(0, y, 0), Vector3(0.8f, 0.05f, 0.8f));
        }
    }

    engine::Transform* Transform() const override { return &transform(); }
    engine::Rigidbody* Rigidbody() const override { return nullptr; }
    // Lists the body alone, so the no-go area and the shelves stay enabled while the placement
    // switches the body off.
    std::vector<engine::Collider*> Colliders() const override { return {body.Get()}; }
    LayerMask GetPlaceableLayer() const override { return LayerMask::GetMask("GroundInStore"); }
    // A rack leaves RestrictedArea out of this set, so no-go areas count as obstacles for it; an
    // order box ignores them.
    LayerMask GetIgnoredLayers() const override {
        return restricted ? LayerMask::GetMask("ProductView") : LayerMask::GetMask("ProductView", "RestrictedArea");
    }
    engine::Transform* BottomPivot() const override { return &pivot->transform(); }
    void OnPlaceableCollisionChanged(bool collision) override { collisions.push_back(collision); }
    void OnDropped() override { calls.push_back("dropped"); }
    void OnCanceled() override { calls.push_back("canceled"); }
    // The body's box, a little inside its faces, over every layer but the floors it stands on.
    bool CheckPlacementCollision() override {
        // The mask is the complement of the ignored layers and the floors, so a rack is tested
        // against Default, Shelf and RestrictedArea among others. Passing *this tells the check
        // whose parts belong to the moving object. Half extents of 0.45 leave 5 cm at each face,
        // so merely touching a neighbour is no overlap.
        return PlacementOverlap::IsBlocked(*this, transform().position(), Vector3(0.45f), transform().rotation(),
                                           ~(GetIgnoredLayers() | LayerMask::GetMask("GroundInStore", "Ground")));
    }
    void Sell() {
        placingWhenSold = state->HasState(PlayerState::PlacingObject);
        calls.push_back("sold");
    }
};

using FakePlaceable = FakePlaceableOf<ISellablePlaceable>;
// Not sellable (an order box).
using FakeBox = FakePlaceableOf<IPlaceable>;

class PlacementFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eye = GameObject::Create("Eye");
        eye->transform().SetPosition(Vector3(0, 1.6f, 0));
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->SetMain(true);
        playerCamera = eye->AddComponent<PlayerModule::PlayerCamera>();
        playerCamera->SetCamera(camera);

        // Store floor from z = -5 to 15, nothing beyond (the probe finds no floor there).
        floor = GameObject::Create("Floor");
        floor->SetLayer(Layer("GroundInStore"));
        floor->transform().SetPosition(Vector3(0, -0.05f, 5));
        floor->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(20, 0.1f, 20));

        state = std::make_shared<PlacementController::PlayerStateController>();
        // The camera component belongs to the eye object, so the shared pointer gets a deleter
        // that does nothing; a normal one would delete it twice.
        placement = std::make_shared<PlacementController>(std::shared_ptr<PlayerModule::PlayerCamera>(playerCamera, [](auto*) {}), state);
        // The flag is sampled inside the event, because after the ending call returns nobody can
        // tell whether it was cleared before or after the event.
        placement->OnPlacementFinishedEvent.Subscribe([this](IPlaceable*) {
            ++finished;
            placingAtFinish = state->HasState(PlayerState::PlacingObject);
        });
        app.RunFrame();
    }

    template <class T = FakePlaceable>
    T* MakePlaceable(const Vector3& at = Vector3(0, 0.5f, 30)) {
        GameObject* o = GameObject::Create("Placeable");
        o->transform().SetPosition(at);
        auto* p = o->AddComponent<T>();
        p->state = state;
        p->Build();
        return p;
    }

    void Look(float pitch, float yaw = 0) { eye->transform().SetEulerAngles(Vector3(pitch, yaw, 0)); }
    // One frame of placement.
    void Step() {
        // The controller is a plain object here, not a component, so Tick is called by hand, after
        // the engine has moved on to the new frame.
        app.RunFrame();
        placement->Tick();
    }

    // Declared first, so it is built before the controller and the state and destroyed after them.
    engine::Headless app;
    GameObject* eye = nullptr;
    GameObject* floor = nullptr;
    PlayerModule::PlayerCamera* playerCamera = nullptr;
    std::shared_ptr<PlacementController::PlayerStateController> state;
    std::shared_ptr<PlacementController> placement;
    int finished = 0;
    bool placingAtFinish = false;
};

using PlacementSpot = PlacementFixture;
using PlacementTurns = PlacementFixture;
using PlacementEnd = PlacementFixture;
using PlacementCollision = PlacementFixture;
using RestrictedAreas = PlacementFixture;

Vector3 Forward(float pitch) { return engine::math::FromEuler(pitch, 0, 0) * Vector3(0, 0, 1); }

}  // namespace

// One placement runs through all the cases, so the spot must also follow each change of view and
// scene.
TEST_F(PlacementSpot, ObjectStandsOnTheSpotThePlayerLooksAt) {
    const Vector3 eyePoint(0, 1.6f, 0);
    // Looking down 40 degrees the view meets the floor within 4 m.
    const float toFloor = 1.6f / std::sin(glm::radians(40.0f));
    const Vector3 floorPoint = eyePoint + Forward(40) * toFloor;
    const Vector3 fourAhead = eyePoint + Forward(-20) * 4.0f;
    struct Case {
        const char* what;
        float pitch;
        float wallAt;  // z of a "Default" wall, 0 for none
        float floorBelow;  // 1: the probe finds the floor, 0: there is no floor under the point
        Vector3 expectedBottom;
    };
    // In the third case the view hits the wall at z = 2, about 0.45 m up. Without the wall it
    // would reach the floor at about z = 2.77, so the two answers are easy to tell apart.
    const std::vector<Case> cases = {
        {"floor ahead", 40, 0, 1, Vector3(0, 0, floorPoint.z)},
        {"level at a wall 2 m away: the floor under the wall point", 0, 2.0f, 1, Vector3(0, 0, 2.0f)},
        {"looking down past a wall: the wall point wins over the floor behind it", 30, 2.0f, 1, Vector3(0, 0, 2.0f)},
        {"the sky: below the point 4 m ahead", -20, 0, 1, Vector3(0, 0, fourAhead.z)},
        {"the sky with no floor below: floats at that point", -20, 0, 0, fourAhead},
    };
    auto* placeable = MakePlaceable();
    placement->StartPlace(placeable, engine::math::Identity());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* wall = nullptr;
        if (c.wallAt > 0) {
            wall = GameObject::Create("Wall");
            // The wall is 0.1 m thick, so moving its centre back by half of that puts the near
            // face at wallAt.
            wall->transform().SetPosition(Vector3(0, 1.5f, c.wallAt + 0.05f));
            wall->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(6, 3, 0.1f));
        }
        floor->SetActive(c.floorBelow > 0);
        Look(c.pitch);
        Step();
        const Vector3 bottom = placeable->BottomPivot()->position();
        EXPECT_NEAR(bottom.x, c.expectedBottom.x, 1e-3f);
        EXPECT_NEAR(bottom.y, c.expectedBottom.y, 1e-3f);
        EXPECT_NEAR(bottom.z, c.expectedBottom.z, 1e-3f);
        if (wall) GameObject::Destroy(wall);
        floor->SetActive(true);
        // Lets the wall's destruction take effect, so the next case does not hit it.
        app.RunFrame();
    }
}

// Turn changes the target at once, while the object follows frame by frame at 500 degrees a
// second, so the two are checked separately.
TEST_F(PlacementTurns, TurnsByQuartersAtTheStatedSpeedKeepingOnlyYaw) {
    auto* placeable = MakePlaceable();
    placeable->transform().SetEulerAngles(Vector3(20, 0, 10));  // tilted before placing
    placement->StartPlace(placeable, engine::math::Identity());
    Look(40);
    Step();
    Vector3 e = placeable->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);

    placement->Turn(90);
    const float dt = engine::Time::deltaTime();
    Step();
    EXPECT_NEAR(engine::math::Angle(placeable->transform().rotation(), engine::math::Identity()), 500 * dt, 0.1f);
    // At 500 degrees a second and 60 frames a second a quarter turn needs 11 frames; the extra
    // steps show that it stops there and does not overshoot.
    for (int i = 0; i < 12; ++i) Step();  // 0.18 s reaches a quarter turn
    EXPECT_NEAR(engine::math::Angle(placeable->transform().rotation(), engine::math::FromEuler(0, 90, 0)), 0, 0.01f);

    // Two quick presses add up; four quarters in all return to the start.
    placement->Turn(90);
    placement->Turn(90);
    // No Step has run since the presses, yet the target already stands at 90 + 180 = 270 degrees.
    EXPECT_NEAR(engine::math::Angle(placement->TargetRotation(), engine::math::FromEuler(0, 270, 0)), 0, 0.01f);
    placement->Turn(90);
    EXPECT_NEAR(engine::math::Angle(placement->TargetRotation(), engine::math::Identity()), 0, 0.01f);
}

TEST_F(PlacementEnd, DropRefusedOnABlockedSpotAndAcceptedOnAFreeOne) {
    auto* placeable = MakePlaceable();
    auto* obstacle = GameObject::Create("Crate");
    obstacle->transform().SetPosition(Vector3(0, 0.5f, 2.5f));
    obstacle->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(1));
    // Starts at a quarter turn, so that the identity target expected after the drop shows a real
    // reset.
    placement->StartPlace(placeable, engine::math::FromEuler(0, 90, 0));
    EXPECT_TRUE(state->HasState(PlayerState::PlacingObject));
    EXPECT_FALSE(placeable->body->enabled());

    // The view meets the crate's front face at z = 2, about 0.25 m up. With the cube set below
    // that point, its tested box runs from z = 1.55 to 2.45 and cuts into the crate, which fills 2
    // to 3.
    Look(34);  // the floor just by the crate
    Step();
    ASSERT_TRUE(placement->IsThereAnyConflict());
    EXPECT_EQ(placeable->collisions.back(), true);
    // A refusal changes nothing: the placement goes on, the flag stays and no finished event is
    // sent.
    EXPECT_FALSE(placement->TryDrop());
    EXPECT_TRUE(placement->IsPlacing());
    EXPECT_TRUE(state->HasState(PlayerState::PlacingObject));
    EXPECT_EQ(finished, 0);

    // The view meets the floor at about z = 0.92, so the tested box ends near 1.37, short of the
    // crate.
    Look(60);  // close in front, clear of the crate
    Step();
    EXPECT_FALSE(placement->IsThereAnyConflict());
    EXPECT_EQ(placeable->collisions.back(), false);
    EXPECT_TRUE(placement->TryDrop());
    EXPECT_FALSE(placement->IsPlacing());
    EXPECT_FALSE(state->HasState(PlayerState::PlacingObject));
    EXPECT_TRUE(placeable->body->enabled());
    EXPECT_EQ(placeable->calls, (std::vector<std::string>{"dropped"}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(placement->TargetRotation(), engine::math::Identity());
    EXPECT_FALSE(placement->TryDrop());  // nothing is being placed
}

TEST_F(PlacementEnd, CancelAlwaysEndsAndSellOnlyForSellables) {
    auto* obstacle = GameObject::Create("Crate");
    obstacle->transform().SetPosition(Vector3(0, 0.5f, 2.5f));
    obstacle->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(1));

    auto* box = MakePlaceable<FakeBox>();
    placement->StartPlace(box, engine::math::Identity());
    Look(34);
    Step();
    ASSERT_TRUE(placement->IsThereAnyConflict());
    // FakeBox implements IPlaceable alone, and for such an object Sell leaves the placement
    // running.
    placement->Sell();  // an order box is not sellable
    EXPECT_TRUE(placement->IsPlacing());
    EXPECT_EQ(finished, 0);
    placement->Cancel();  // blocked or not
    EXPECT_FALSE(placement->IsPlacing());
    EXPECT_EQ(box->calls, (std::vector<std::string>{"canceled"}));
    EXPECT_TRUE(box->body->enabled());
    EXPECT_EQ(finished, 1);
    // On a cancel the flag is already clear when the finished event comes; a sale has the opposite
    // order.
    EXPECT_FALSE(placingAtFinish);

    auto* rack = MakePlaceable(Vector3(5, 0.5f, 30));
    rack->sellable = true;
    placement->StartPlace(rack, engine::math::Identity());
    // The view has not changed, so the rack stands against the crate as the box did; a blocked
    // spot does not stop a sale.
    Step();
    placement->Sell();
    EXPECT_EQ(rack->calls, (std::vector<std::string>{"sold"}));
    EXPECT_TRUE(rack->placingWhenSold);
    EXPECT_TRUE(placingAtFinish);  // the flag goes last, after the finished event
    EXPECT_FALSE(state->HasState(PlayerState::PlacingObject));
    EXPECT_EQ(finished, 2);
}

TEST_F(PlacementCollision, OwnPartsNeverBlockButOtherObjectsDo) {
    auto* rack = MakePlaceable();
    placement->StartPlace(rack, engine::math::Identity());
    Look(40);
    Step();
    // Its own no-go area and shelves are inside its box and stay enabled.
    EXPECT_FALSE(placement->IsThereAnyConflict());
    // A plain engine query over the same box does hit the rack's own parts, so the conflict-free
    // answer above comes from leaving them out, not from the box being empty.
    EXPECT_TRUE(engine::Physics::CheckBox(rack->transform().position(), Vector3(0.45f), rack->transform().rotation(),
                                          ~LayerMask::GetMask("ProductView", "GroundInStore")))
        << "the fixture's own parts must lie inside the tested box";

    // Another rack's no-go area on the floor there blocks it.
    auto* other = MakePlaceable(rack->transform().position() + Vector3(0.8f, 0, 0));
    // The other body would begin 0.3 m from that line, inside the 0.45 m box, and cause a conflict
    // by itself.
    other->body->SetEnabled(false);
    Step();
    EXPECT_TRUE(placement->IsThereAnyConflict());
}

TEST_F(RestrictedAreas, ShownForRestrictedObjectsHiddenOnEveryEnd) {
    RestrictedAreaController areas(placement);
    GameObject* storeObject = GameObject::Create("StoreRestrictedArea");
    // Stays inactive until its views and its own component are in place, so nothing starts up half
    // configured.
    storeObject->SetActive(false);
    std::vector<RestrictedAreaView*> views;
    for (int i = 0; i < 2; ++i) {
        GameObject* v = engine::ui::CreateUIObject("Area" + std::to_string(i), storeObject);
        v->SetActive(false);  // configured before it is created
        auto* rect = v->GetComponent<engine::ui::RectTransform>();
        rect->SetSizeDelta(engine::Vector2(2.0f + static_cast<float>(i), 3.0f));
        auto* view = v->AddComponent<RestrictedAreaView>();
        view->SetRectTransform(rect);
        view->SetCollider(v->AddComponent<engine::BoxCollider>());
        view->SetImages({engine::ui::AddImage(v, nullptr, engine::Color::white(), false)});
        views.push_back(view);
        v->SetActive(true);
    }
    auto* store = storeObject->AddComponent<StoreRestrictedArea>();
    storeObject->SetActive(true);
    // Non-owning, because areas is a local variable; the store object is destroyed before areas
    // goes out of scope.
    store->Construct(std::shared_ptr<RestrictedAreaController>(&areas, [](auto*) {}));
    app.RunFrame();
    // The store object registers as one entry, however many views it holds.
    ASSERT_EQ(areas.Areas().size(), 1u);
    for (auto* v : views) EXPECT_FALSE(v->gameObject()->activeSelf());

    views[0]->SetColor(false);
    EXPECT_EQ(views[0]->gameObject()->GetComponent<engine::ui::Image>()->color(), engine::Color(1, 0, 0, 1));
    views[0]->SetColor(true);
    EXPECT_EQ(views[0]->gameObject()->GetComponent<engine::ui::Image>()->color(), engine::Color(0, 1, 0, 1));

    auto* box = MakePlaceable<FakeBox>();
    // With this off, the RestrictedArea layer is ignored, so the areas have no bearing on the box
    // and stay hidden.
    box->restricted = false;
    placement->StartPlace(box, engine::math::Identity());
    for (auto* v : views) EXPECT_FALSE(v->gameObject()->activeSelf());
    placement->Cancel();

    auto* rack = MakePlaceable();
    rack->sellable = true;
    // The same rack goes through a drop, a cancel and a sale, so each end must also leave the
    // controller ready for a new start.
    for (int end = 0; end < 3; ++end) {
        placement->StartPlace(rack, engine::math::Identity());
        for (auto* v : views) EXPECT_TRUE(v->gameObject()->activeSelf());
        EXPECT_EQ(views[1]->Collider()->size(), Vector3(3, 3, 0));  // the drawn rectangle, flat
        Look(60);
        Step();
        if (end == 0) {
            EXPECT_TRUE(placement->TryDrop());
        } else if (end == 1) {
            placement->Cancel();
        } else {
            placement->Sell();
        }
        for (auto* v : views) EXPECT_FALSE(v->gameObject()->activeSelf());
    }
    // Destroying the store object takes its entry off the controller's list, which is read after a
    // frame has passed.
    GameObject::Destroy(storeObject);
    app.RunFrame();
    EXPECT_TRUE(areas.Areas().empty());
    areas.Dispose();
}
