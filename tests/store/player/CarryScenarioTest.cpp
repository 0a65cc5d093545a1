/*
 * Plays what a player does with an order box in a launched store: picking it up, throwing it,
 * binning it or placing it. Each test stands the player before something, lets the view turn to it
 * and taps a HUD button; the interaction controller tells what is targeted and the selection
 * controller what is held. The tutorials completed so far decide which buttons are offered, so
 * their number has to be set before the launch.
 */
#include <gtest/gtest.h>

#include "framework/persistence/UserData.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/guides/GarbageBinInteractable.h"
#include "store/interaction/InteractionController.h"
#include "store/placement/PlacementController.h"
#include "store/player/PlayerMovementController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/Tutorials.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::Scripts::Runtime;
using OrderDeliveryModule::OrderBoxView;
using engine::Vector3;
using LumaroSimulator::TutorialModule::Scripts::TutorialController;
using LumaroSimulator::TutorialModule::Scripts::Tutorials;

namespace {

// A new game with its starting box, the player turned to look at things by the
// forced look, and the HUD buttons tapped as a player would.
class Carry : public storetest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Launch(AfterTheTutorials("", tutorialsDone));
        // Asks for the starting box only if the launch has not already made one, which avoids a
        // second set.
        if (!Find<OrderBoxView>()) Resolve<OrderDeliveryModule::OrderBoxController>()->InitializeBoxes();
        RunFrames(30);
        box = Find<OrderBoxView>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use box
        // without checking it.
        ASSERT_NE(box, nullptr);
        movement = Find<PlayerModule::PlayerMovementController>();
        hand = Find<PlayerModule::PlayerSelectionController>();
        interaction = Resolve<InteractionModule::InteractionController>();
    }

    // Stands the player `distance` m from the point on the side of `from` and looks at it.
    void LookAt(const Vector3& point, const Vector3& from, float distance = 1.6f) {
        Vector3 away = from - point;
        // The distance is measured along the floor. The two points must differ in x or z, or there
        // would be no direction to normalize.
        away.y = 0;
        away = engine::math::Normalized(away) * distance;
        movement->gameObject()->transform().SetPosition(Vector3(point.x + away.x, 1.05f, point.z + away.z));
        RunFrames(2);
        movement->ForceLook(point, 0);
        RunSeconds(0.7);
    }
    // A name that is not found counts as hidden, and so does an object under an inactive parent.
    bool Shown(const char* name) {
        auto* o = engine().FindObject(name);
        return o && o->activeInHierarchy();
    }
    void CompleteTutorial(std::int32_t id) { Resolve<TutorialController>()->CompleteTutorial(id); }

    OrderBoxView* box = nullptr;
    PlayerModule::PlayerMovementController* movement = nullptr;
    PlayerModule::PlayerSelectionController* hand = nullptr;
    std::shared_ptr<InteractionModule::InteractionController> interaction;
    int tutorialsDone = 9;
};

}  // namespace

// Up to the place-product tutorial: the set-price tutorial is still to come.
class CarryBeforePrices : public Carry {
public:
    // Set in the constructor, because SetUp reads it when it launches the game and would miss a
    // later change.
    CarryBeforePrices() { tutorialsDone = 2; }
};

TEST_F(CarryBeforePrices, PickUpWithTheUseButtonThenThrowIt) {
    LookAt(box->transform().position(), Vector3(95, 0, 50));
    ASSERT_EQ(interaction->CurrentInteractable(), box);
    TapUi("InteractionButton");
    ASSERT_EQ(hand->Grippable(), box);
    EXPECT_EQ(box->gameObject()->parent(), Object("BoxParent"));
    // Before the set-price tutorial only throwing and opening are offered.
    EXPECT_TRUE(Shown("ThrowBoxButton"));
    EXPECT_TRUE(Shown("ToggleBoxButton"));
    EXPECT_FALSE(Shown("PlaceButton"));
    EXPECT_FALSE(Shown("PutProductAgainButton"));

    movement->ForceLook(movement->gameObject()->transform().position() + Vector3(0, 1.2f, -3), 0);  // into the room
    RunSeconds(0.7);
    TapUi("ThrowBoxButton");
    EXPECT_FALSE(hand->HasGrippable());
    EXPECT_FALSE(Shown("ThrowBoxButton"));
    // A grip move left running would keep pulling the box to local zero, which is the world's
    // origin once the box has no parent.
    EXPECT_FALSE(hand->IsGripAnimating());
    RunSeconds(4);
    EXPECT_LT(glm::length(box->Rigidbody()->velocity()), 0.05f);
    const Vector3 rest = box->transform().position();
    EXPECT_GT(rest.x, 84.0f);  // in the room, on its floor, nowhere near the world's origin
    EXPECT_LT(rest.y, 0.6f);
}

TEST_F(Carry, BinnedBoxIsDroppedFromTheSaveAndGone) {
    CompleteTutorial(Tutorials::PLACE_PRODUCT_TUTORIAL);
    auto userData = Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>();
    const std::size_t savedBoxes = userData->userBoxInfo.RegisteredBoxes->size();
    ASSERT_GE(savedBoxes, 1u);
    LookAt(box->transform().position(), Vector3(95, 0, 50));
    TapUi("InteractionButton");
    ASSERT_TRUE(hand->HasGrippable());

    auto* bin = Find<Garbage::GarbageBinInteractable>();
    ASSERT_NE(bin, nullptr);
    LookAt(bin->GetTopPoint() - Vector3(0, 0.3f, 0), Vector3(90, 0, 50), 1.4f);
    ASSERT_EQ(interaction->CurrentInteractable(), bin);
    // The box pointer dangles once the object is destroyed, while the handle can still be asked
    // whether it is alive.
    engine::Handle<engine::GameObject> binned(box->gameObject());
    TapUi("InteractionButton");
    EXPECT_FALSE(hand->HasGrippable());
    // The saved entry is gone as soon as the button is tapped; the object itself gets another 0.4
    // s to disappear.
    EXPECT_EQ(userData->userBoxInfo.RegisteredBoxes->size(), savedBoxes - 1);
    RunSeconds(0.4);
    EXPECT_FALSE(binned.IsAlive());
}

TEST_F(Carry, PlaceTheBoxWithThePlacementPanel) {
    CompleteTutorial(Tutorials::SET_PRICE_TUTORIAL);
    LookAt(box->transform().position(), Vector3(95, 0, 50));
    TapUi("InteractionButton");
    ASSERT_TRUE(Shown("PlaceButton"));
    EXPECT_TRUE(Shown("PutProductAgainButton"));
    TapUi("PlaceButton");
    // The box passes straight from the hand to the placement: the hand is empty and the same
    // object is now the placeable.
    EXPECT_FALSE(hand->HasGrippable());
    auto placement = Resolve<PlacementModule::PlacementController>();
    EXPECT_EQ(placement->Placeable(), box);
    EXPECT_TRUE(Shown("PlaceableUI"));
    EXPECT_FALSE(Shown("ThrowBoxButton"));

    // Onto the floor ahead, turned a quarter.
    movement->ForceLook(movement->gameObject()->transform().position() + Vector3(-2.5f, -1, 0), 0);
    RunSeconds(0.7);
    TapUi("TurnRightButton");
    RunSeconds(0.3);
    TapUi("DropButton");
    EXPECT_FALSE(placement->IsPlacing());
    EXPECT_FALSE(Shown("PlaceableUI"));
    // The remainder by 180 maps 90 to 90 and 270 to -90, so a quarter turn either way passes after
    // abs, while 0 and 180 give 0 and fail.
    EXPECT_NEAR(std::abs(std::remainder(box->transform().eulerAngles().y, 180.0f)), 90.0f, 1.0f);
    EXPECT_EQ(interaction->CurrentInteractable() == nullptr || interaction->CurrentInteractable() == box, true);
}
