// Racks, shelves and boxes in the real store scene, played through the HUD.
#include <nlohmann/json.hpp>

#include "platform/engine/Handle.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/interaction/InteractionController.h"
#include "store/placement/PlacementController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"
#include "tests/store/StoreFixture.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;
using OrderDeliveryModule::OrderBoxView;
using RackModule::RackView;
using RackModule::ShelfView;

constexpr int SHAMPOO = 1, SOAP = 2, HYGIENE = 23, MAKEUP = 24, TOOLS = 25, RACK_BOX = 3;
const Vector3 HYGIENE_RACK{91.467f, 0.128f, 41.928f}, MAKEUP_RACK{94.165f, 0.128f, 45.434f};

json Pose(Vector3 p, float yaw) { return {{"position", {{"x", p.x}, {"y", p.y}, {"z", p.z}}}, {"eulerAngles", {{"x", 0}, {"y", yaw}, {"z", 0}}}}; }
json Box(bool open, int boxId, int count, int productId, Vector3 p, float yaw = 0) {
    return {{"IsBoxOpen", open}, {"BoxId", boxId}, {"ProductCount", count}, {"ProductId", productId}, {"userTransformInfo", Pose(p, yaw)}};
}
json Shelf(int count, int productId) { return {{"ProductCount", count}, {"ProductId", productId}}; }
json Rack(int id, Vector3 p, float yaw, json shelves) { return {{"id", id}, {"Shelves", std::move(shelves)}, {"userTransformInfo", Pose(p, yaw)}}; }
json EmptyShelves() { return json::array({Shelf(0, -1), Shelf(0, -1), Shelf(0, -1), Shelf(0, -1)}); }

// A store past every tutorial, so nothing but the player acts on it.
json Store(json boxes, json racks = nullptr) {
    json save = {{"ShopLevel", 3},
                 {"wallet", {{"Money", 100000}, {"Energy", 50}}},
                 {"tutorialUserInfo", {{"CompletedTutorials", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
                 {"userBoxInfo", {{"RegisteredBoxes", std::move(boxes)}}}};
    if (!racks.is_null()) save["userRackInfo"] = {{"RegisteredRacks", std::move(racks)}};
    return save;
}

class RackScene : public storetest::StoreFixture {
protected:
    void Start(const json& save) {
        Launch(save.dump());
        RunFrames(5);
        hand = Find<PlayerModule::PlayerSelectionController>();
        interaction = Resolve<InteractionModule::InteractionController>();
        placement = Resolve<PlacementModule::PlacementController>();
        racks = Resolve<RackModule::RackController>();
        boxes = Resolve<OrderDeliveryModule::OrderBoxController>();
    }
    bool Shown(const char* name) {
        auto* o = engine().FindObject(name);
        return o && o->activeInHierarchy();
    }
    // Walks up to the box and picks it up with the hand button.
    void PickUp(OrderBoxView* box) {
        StandAndLookAt(box->transform().position(), Vector3(95, 0, 50));
        ASSERT_EQ(interaction->CurrentInteractable(), box);
        TapUi("InteractionButton");
        ASSERT_EQ(hand->Grippable(), box);
    }
    // Looks down at free floor between the counter and the door.
    void LookAtFreeFloor() {
        Find<PlayerModule::PlayerMovementController>()->ForceLook(Vector3(88.2f, 0, 49.6f), 0);
        RunSeconds(0.8);
    }
    RackView* PlacedRack() { return dynamic_cast<RackView*>(placement->Placeable()); }
    json SavedRacks() { return SavedGame()["userRackInfo"]["RegisteredRacks"]; }
    json SavedBoxes() { return SavedGame()["userBoxInfo"]["RegisteredBoxes"]; }

    PlayerModule::PlayerSelectionController* hand = nullptr;
    std::shared_ptr<InteractionModule::InteractionController> interaction;
    std::shared_ptr<PlacementModule::PlacementController> placement;
    std::shared_ptr<RackModule::RackController> racks;
    std::shared_ptr<OrderDeliveryModule::OrderBoxController> boxes;
};

TEST_F(RackScene, OpeningAFurnitureBoxUnpacksItsRackAndPlacingItTakesTheBoxAway) {
    Start(Store(json::array({Box(false, RACK_BOX, 0, TOOLS, {89.5f, 0.3f, 51})})));
    OrderBoxView* box = Find<OrderBoxView>();
    ASSERT_NE(box, nullptr);
    PickUp(box);
    engine::Handle<engine::GameObject> boxObject(box->gameObject());

    TapUi("ToggleBoxButton");
    RackView* rack = PlacedRack();
    ASSERT_NE(rack, nullptr) << "the rack comes out of the box as a placement ghost";
    EXPECT_EQ(rack->GetProductInfo()->id, TOOLS);
    EXPECT_FALSE(hand->HasGrippable());
    EXPECT_FALSE(box->gameObject()->activeSelf()) << "the box waits out of sight";
    EXPECT_TRUE(Shown("PlaceableUI"));
    EXPECT_EQ(racks->RackViews().size(), 2u) << "a rack joins the store when first put down";

    LookAtFreeFloor();
    EXPECT_NEAR(rack->transform().position().x, 88.2f, 0.6f) << "the ghost follows the view";
    TapUi("DropButton");
    ASSERT_FALSE(placement->IsPlacing()) << "the free floor takes the rack";
    ASSERT_EQ(racks->RackViews().size(), 3u);
    EXPECT_EQ(racks->RackViews()[2], rack);
    EXPECT_TRUE(boxes->Boxes().empty());
    RunFrames(1);
    EXPECT_FALSE(boxObject.IsAlive()) << "the empty box is gone";

    SaveNow();
    const json saved = SavedRacks();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2]["id"], TOOLS);
    EXPECT_EQ(saved[2]["Shelves"].size(), 4u);
    EXPECT_NEAR(saved[2]["userTransformInfo"]["position"]["x"].get<float>(), rack->transform().position().x, 1e-4);
    EXPECT_TRUE(SavedBoxes().empty());
}

TEST_F(RackScene, GivingUpAnUnpackedRackBringsTheBoxBackAndSellingItTakesBoth) {
    Start(Store(json::array({Box(false, RACK_BOX, 0, MAKEUP, {89.5f, 0.3f, 51})})));
    OrderBoxView* box = Find<OrderBoxView>();
    ASSERT_NE(box, nullptr);
    PickUp(box);
    engine::Handle<engine::GameObject> boxObject(box->gameObject());

    TapUi("ToggleBoxButton");
    engine::Handle<RackView> ghost(PlacedRack());
    ASSERT_TRUE(ghost.IsAlive());
    TapUi("CancelButton");
    EXPECT_FALSE(placement->IsPlacing());
    EXPECT_EQ(hand->Grippable(), box) << "the box is back in the hand";
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_TRUE(Shown("ToggleBoxButton"));
    EXPECT_FALSE(ghost.IsAlive()) << "the rack given up is gone";
    EXPECT_EQ(racks->RackViews().size(), 2u);
    ASSERT_EQ(boxes->Boxes().size(), 1u);

    TapUi("ToggleBoxButton");
    ghost = PlacedRack();
    ASSERT_TRUE(ghost.IsAlive());
    TapUi("SellButton");
    EXPECT_FALSE(placement->IsPlacing());
    EXPECT_FALSE(ghost.IsAlive());
    EXPECT_FALSE(boxObject.IsAlive());
    EXPECT_FALSE(hand->HasGrippable());
    EXPECT_EQ(racks->RackViews().size(), 2u);
    EXPECT_TRUE(boxes->Boxes().empty());
    SaveNow();
    EXPECT_EQ(SavedRacks().size(), 2u);
    EXPECT_TRUE(SavedBoxes().empty());
}

// The Hygiene rack with three shampoos on its second shelf, and an open, empty box of
// soap (the same rack kind) on the floor.
class PutBack : public RackScene {
protected:
    void SetUp() override {
        RackScene::SetUp();
        json shelves = EmptyShelves();
        shelves[1] = Shelf(3, SHAMPOO);
        Start(Store(json::array({Box(true, 1, 0, SOAP, {90.5f, 0.3f, 47})}),
                    json::array({Rack(HYGIENE, HYGIENE_RACK, 180, shelves), Rack(MAKEUP, MAKEUP_RACK, 90, EmptyShelves())})));
        box = Find<OrderBoxView>();
        ASSERT_NE(box, nullptr);
        PickUp(box);
        shelf = racks->RackViews()[0]->Shelves()[1];
    }
    // Faces the shelf from the room.
    void FaceShelf() {
        const Vector3 middle = shelf->transform().position() + Vector3(0, 0.12f, 0);
        StandAndLookAt(middle, middle + Vector3(0, 0, 3), 1.3f);
        ASSERT_EQ(interaction->CurrentInteractable(), shelf);
    }
    engine::GameObject* ToggleOutline() { return Object("ToggleBoxButton")->FindChild("Outline"); }

    OrderBoxView* box = nullptr;
    ShelfView* shelf = nullptr;
};

TEST_F(PutBack, TheButtonTakesTheShelfsLastProductAndTheEmptyBoxTakesItsName) {
    FaceShelf();
    ASSERT_TRUE(Shown("PutProductAgainButton"));
    TapUi("PutProductAgainButton");
    EXPECT_EQ(shelf->ProductCount(), 2);
    EXPECT_EQ(box->ProductCount(), 1);
    EXPECT_EQ(box->GetProductInfo()->id, SHAMPOO) << "the box names what it now holds";
    TapUi("PutProductAgainButton");
    EXPECT_EQ(box->ProductCount(), 2);
    RunSeconds(0.6);
    EXPECT_EQ(box->ProductViews().back()->gameObject()->parent(), box->gameObject()->FindChild("Inner")) << "the product sits in the box";

    SaveNow();
    const json savedBox = SavedBoxes()[0];
    EXPECT_EQ(savedBox["ProductId"], SHAMPOO);
    EXPECT_EQ(savedBox["ProductCount"], 2);
    EXPECT_EQ(SavedRacks()[0]["Shelves"][1], Shelf(1, SHAMPOO));
    // After a restart the items are still shampoo, in the box and on the shelf.
    Relaunch();
    RunFrames(5);
    auto* restored = Find<OrderBoxView>();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetProductInfo()->id, SHAMPOO);
    EXPECT_EQ(restored->ProductCount(), 2);
}

TEST_F(PutBack, AClosedBoxTakesNothingAndTheOpenButtonRingsWhileTheShelfWantsItOpen) {
    TapUi("ToggleBoxButton");  // close it
    ASSERT_FALSE(box->IsOpen());
    FaceShelf();
    EXPECT_TRUE(ToggleOutline()->activeSelf()) << "the shelf asks for the box to be opened";
    TapUi("PutProductAgainButton");
    EXPECT_EQ(shelf->ProductCount(), 3);
    EXPECT_EQ(box->ProductCount(), 0);

    // Looking away from shelves hides the ring; opening the box at the shelf clears it.
    Find<PlayerModule::PlayerMovementController>()->ForceLook(Vector3(91, 1.2f, 54), 0);
    RunSeconds(0.8);
    EXPECT_FALSE(ToggleOutline()->activeSelf());
    FaceShelf();
    TapUi("ToggleBoxButton");
    RunFrames(2);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_FALSE(ToggleOutline()->activeSelf());
    TapUi("PutProductAgainButton");
    EXPECT_EQ(shelf->ProductCount(), 2);
}

}  // namespace
