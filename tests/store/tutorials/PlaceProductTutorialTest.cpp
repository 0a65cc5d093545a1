// The place-product tutorial on the real store scene: grab the box, stock it on the
// rack of its kind, toss it into the bin; and the step it works out from the boxes.
#include <nlohmann/json.hpp>

#include "platform/engine/Handle.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "platform/engine/physics/Rigidbody.h"
#include "store/guides/GarbageBinInteractable.h"
#include "store/player/PlayerMovementController.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"
#include "store/tutorials/PlaceProductTutorialRunner.h"
#include "tests/store/tutorials/TutorialSteps.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;
using OrderDeliveryModule::OrderBoxView;
using RackModule::RackView;
using RackModule::ShelfView;
using LumaroSimulator::TutorialModule::Scripts::PlaceProductTutorialRunner;

const std::string GRAB = "Let's <color=#8CED30>grab the box</color>.";
const std::string STOCK_HYGIENE = "Let's sell these items. <color=#8CED30>Place them on the Hygiene Rack.</color>";
const std::string TOSS = "Let\u2019s <color=#8CED30>toss the empty box into the bin.</color>";
const std::string SET_PRICE = "<color=#8CED30>Tap the shelf tag to change the price</color> and boost your profit!";
const Vector3 ROOM{93, 0, 50};

class PlaceProductTutorial : public tutorialtest::TutorialSteps {
protected:
    // The welcome done; the boxes given replace the new game's box.
    void StartWithBoxes(const json& boxes) {
        json save = json::parse(AfterTheTutorials("", 1));
        if (!boxes.is_null()) save["userBoxInfo"]["RegisteredBoxes"] = boxes;
        Start(save.dump());
        RunFrames(5);
    }
    std::shared_ptr<PlaceProductTutorialRunner> Runner() { return Resolve<PlaceProductTutorialRunner>(); }
    OrderBoxView* BoxAt(std::size_t i) { return Resolve<OrderDeliveryModule::OrderBoxController>()->Boxes()[i]; }
    void PickUp(OrderBoxView* box) {
        StandAndLookAt(box->transform().position(), ROOM);
        ASSERT_EQ(Focused<OrderBoxView>(), box);
        TapUi("InteractionButton");
        ASSERT_EQ(Hands()->Grippable(), box);
    }
    void FaceShelf(ShelfView* shelf) {
        const Vector3 middle = shelf->transform().position() + Vector3(0, 0.12f, 0);
        StandAndLookAt(middle, middle + Vector3(0, 0, 3), 1.3f);
        ASSERT_EQ(Focused<ShelfView>(), shelf);
    }
    void FaceBin() {
        auto* bin = Find<Garbage::GarbageBinInteractable>();
        StandAndLookAt(bin->GetTopPoint() - Vector3(0, 0.3f, 0), Vector3(88, 0, 52));
        ASSERT_NE(Focused<Garbage::GarbageBinInteractable>(), nullptr);
    }
    void LookAtTheCeiling() {
        Find<PlayerModule::PlayerMovementController>()->ForceLook(Vector3(91, 3.5f, 48), 0);
        RunSeconds(0.8);
    }
    // Throws what is held towards free floor by the door.
    void ThrowHeld() {
        Find<PlayerModule::PlayerMovementController>()->ForceLook(Vector3(89, 0, 50), 0);
        RunSeconds(0.7);
        TapUi("ThrowBoxButton");
        ASSERT_FALSE(Hands()->HasGrippable());
    }
    Vector3 ToggleBoxHand() { return PositionOf("ToggleBoxButton") + Vector3(30, 0, 0); }
    ShelfView* HygieneShelf(int i) {
        return Resolve<RackModule::RackController>()->GetPlacedRackByType(OrderDeliveryModule::ShelfType::Hygiene)->Shelves()[i];
    }
};

TEST_F(PlaceProductTutorial, GrabStockAndTossTheFirstBoxStepByStep) {
    StartWithBoxes(nullptr);
    // Step 1: the box.
    EXPECT_EQ(Text(), GRAB);
    EXPECT_TRUE(TextShown());
    EXPECT_TRUE(Arrow(PlaceProductTutorialRunner::BOX_ARROW));
    EXPECT_FALSE(HandShown());
    OrderBoxView* box = BoxAt(0);
    ASSERT_NO_FATAL_FAILURE(PickUp(box));
    // Focusing the box, before the tap, gave the hint and the hand on the use button;
    // the grip moved on to step 2 at once.
    EXPECT_EQ(ToastText(), "Interact to pick and stock items.");
    EXPECT_TRUE(ToastWhite());
    EXPECT_EQ(Text(), STOCK_HYGIENE);
    EXPECT_FALSE(Arrow(PlaceProductTutorialRunner::BOX_ARROW));
    EXPECT_TRUE(Arrow(PlaceProductTutorialRunner::RACK_ARROW));
    // Step 2 with the box closed: the hand on the open-box button, kept when focus goes.
    RunFrames(2);
    EXPECT_TRUE(HandAt(ToggleBoxHand()));
    LookAtTheCeiling();
    EXPECT_TRUE(HandAt(ToggleBoxHand())) << "losing focus with the box closed keeps the hand";
    TapUi("ToggleBoxButton");
    ASSERT_TRUE(box->IsOpen());
    RunFrames(2);
    EXPECT_FALSE(HandShown()) << "open, with no shelf in sight";
    // Open and facing a shelf that takes the goods: the hand on the use button.
    ASSERT_NO_FATAL_FAILURE(FaceShelf(HygieneShelf(1)));
    EXPECT_TRUE(HandOnInteractButton());
    EXPECT_FALSE(Runner()->CanGarbageBinInteract());
    HoldAt(CentreOf(Object("InteractionButton")), 2.0);
    ASSERT_TRUE(box->IsEmpty());
    // Step 3: the bin.
    EXPECT_EQ(Text(), TOSS);
    EXPECT_FALSE(Arrow(PlaceProductTutorialRunner::RACK_ARROW));
    EXPECT_TRUE(Arrow(PlaceProductTutorialRunner::BIN_ARROW));
    EXPECT_TRUE(Runner()->CanGarbageBinInteract());
    EXPECT_FALSE(Done(2));
    ClearToast();
    ASSERT_NO_FATAL_FAILURE(FaceBin());
    EXPECT_EQ(ToastText(), "Tap to discard empty boxes.");
    EXPECT_TRUE(ToastWhite());
    EXPECT_TRUE(HandOnInteractButton());
    TapUi("InteractionButton");
    // Done: the set-price tutorial has begun, the bin arrow and the hand are gone.
    EXPECT_TRUE(Done(2));
    EXPECT_EQ(completions, std::vector<int>{2});
    EXPECT_EQ(Text(), SET_PRICE);
    EXPECT_FALSE(Arrow(PlaceProductTutorialRunner::BIN_ARROW));
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(Runner()->Step(), -1);
    SaveNow();
    EXPECT_EQ(SavedGame()["tutorialUserInfo"]["CompletedTutorials"], json::array({1, 2}));
}

TEST_F(PlaceProductTutorial, PuttingTheFullBoxDownBringsBackTheGrabStepOnceItHasSettled) {
    StartWithBoxes(nullptr);
    OrderBoxView* box = BoxAt(0);
    ASSERT_NO_FATAL_FAILURE(PickUp(box));
    ASSERT_EQ(Text(), STOCK_HYGIENE);
    ASSERT_NO_FATAL_FAILURE(ThrowHeld());
    EXPECT_FALSE(Arrow(PlaceProductTutorialRunner::RACK_ARROW));
    RunFrames(12);  // 0.2 s: the put-down wait is still running
    EXPECT_EQ(Text(), STOCK_HYGIENE);
    EXPECT_FALSE(Arrow(PlaceProductTutorialRunner::BOX_ARROW));
    ASSERT_TRUE(RunUntil([&] { return Text() == GRAB; }, 60 * 5)) << "the box never settled";
    EXPECT_TRUE(Arrow(PlaceProductTutorialRunner::BOX_ARROW));
    const Vector3 v = box->Rigidbody()->velocity();
    EXPECT_LT(v.x * v.x + v.y * v.y + v.z * v.z, 1e-10f) << "the step came back before the box was at rest";
}

// The step worked out from the boxes when the tutorial starts (nothing held).
TEST_F(PlaceProductTutorial, TheStartingStepFollowsTheBoxesInTheStore) {
    using namespace storetest::save;
    {
        SCOPED_TRACE("no box left: complete at once");
        StartWithBoxes(json::array());
        EXPECT_TRUE(Done(2));
        EXPECT_EQ(Text(), SET_PRICE);
        EXPECT_FALSE(Arrow("ShelfPriceView")) << "with no stocked shelf there is no tag to point at: the text alone";
    }
    {
        SCOPED_TRACE("goods for a kind of rack the store lacks: the text, no arrow");
        StartWithBoxes(json::array({Box(false, 1, 8, 8, {90, 0.3f, 52})}));  // combs, for a Tools rack
        ASSERT_NO_FATAL_FAILURE(PickUp(BoxAt(0)));
        EXPECT_EQ(Text(), "Let's sell these items. <color=#8CED30>Place them on the Tools Rack.</color>");
        EXPECT_FALSE(Arrow(PlaceProductTutorialRunner::RACK_ARROW));
        EXPECT_EQ(Runner()->Step(), 2);
    }
    {
        SCOPED_TRACE("an empty box is the one to grab");
        StartWithBoxes(json::array({Box(false, 1, 10, 1, {90, 0.3f, 52}), Box(true, 1, 0, 1, {93.5f, 0.3f, 50.5f})}));
        EXPECT_EQ(Text(), GRAB);
        EXPECT_TRUE(Arrow(PlaceProductTutorialRunner::BOX_ARROW));
        EXPECT_FALSE(Done(2));
        // Holding the full box while an empty one waits: still the grab step.
        ASSERT_NO_FATAL_FAILURE(PickUp(BoxAt(0)));
        EXPECT_EQ(Text(), GRAB);
        EXPECT_EQ(Runner()->Step(), 1);
        // Holding the empty one: the bin.
        ASSERT_NO_FATAL_FAILURE(ThrowHeld());
        ASSERT_NO_FATAL_FAILURE(PickUp(BoxAt(1)));
        EXPECT_EQ(Text(), TOSS);
        EXPECT_EQ(Runner()->Step(), 3);
    }
}

}  // namespace
