// Racks, shelves and boxes in the real store scene, played through the HUD.
#include <nlohmann/json.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/boot/UIWarningScreen.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/interaction/InteractionController.h"
#include "store/economy/CurrencyController.h"
#include "store/placement/PlacementController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/prices/ShelfPriceUpdateUIPanel.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"
#include "tests/store/StoreFixture.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;
using namespace storetest::save;
using OrderDeliveryModule::OrderBoxView;
using RackModule::RackView;
using RackModule::ShelfView;

// SHAMPOO and SOAP are goods for the hygiene rack, the next three are racks, which have product
// ids of their own, and RACK_BOX is the box type that furniture arrives in.
constexpr int SHAMPOO = 1, SOAP = 2, HYGIENE = 23, MAKEUP = 24, TOOLS = 25, RACK_BOX = 3;
// Where a new game puts its two racks. Saves that list these racks use the same places, so the
// spots where the tests stand fit both.
const Vector3 HYGIENE_RACK{91.467f, 0.128f, 41.928f}, MAKEUP_RACK{94.165f, 0.128f, 45.434f};


// A store past every tutorial, so nothing but the player acts on it.
json Store(json boxes, json racks = nullptr) {
    // Money and energy are round amounts that later checks count from: a price costing 6 energy
    // leaves 44 of the 50.
    json save = {{"ShopLevel", 3},
                 {"wallet", {{"Money", 100000}, {"Energy", 50}}},
                 {"tutorialUserInfo", {{"CompletedTutorials", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
                 {"userBoxInfo", {{"RegisteredBoxes", std::move(boxes)}}}};
    // Without a rack list the key is left out, and the game sets up its two default racks. A test
    // that passes a list has to name the racks it needs.
    if (!racks.is_null()) save["userRackInfo"] = {{"RegisteredRacks", std::move(racks)}};
    return save;
}

class RackScene : public storetest::StoreFixture {
protected:
    // Starts the game from a save and looks up the controllers after a few frames, when the scene
    // exists. Repeated calls start the game anew, so the pointers are fetched again each time.
    void Start(const json& save) {
        Launch(save.dump());
        RunFrames(5);
        hand = Find<PlayerModule::PlayerSelectionController>();
        interaction = Resolve<InteractionModule::InteractionController>();
        placement = Resolve<PlacementModule::PlacementController>();
        racks = Resolve<RackModule::RackController>();
        boxes = Resolve<OrderDeliveryModule::OrderBoxController>();
    }
    // A missing object counts as not shown, and so does an active one under an inactive parent.
    bool Shown(const char* name) {
        auto* o = engine().FindObject(name);
        return o && o->activeInHierarchy();
    }
    // Walks up to the box and picks it up with the hand button.
    void PickUp(OrderBoxView* box) {
        StandAndLookAt(box->transform().position(), Vector3(95, 0, 50));
        // The hand button acts on what the player looks at, so the target is confirmed before the
        // tap.
        ASSERT_EQ(interaction->CurrentInteractable(), box);
        TapUi("InteractionButton");
        ASSERT_EQ(hand->Grippable(), box);
    }
    // Looks down at free floor between the counter and the door.
    void LookAtFreeFloor() {
        // A placement ghost follows the view, so looking here moves it too. The wait gives the
        // view time to settle.
        Find<PlayerModule::PlayerMovementController>()->ForceLook(Vector3(88.2f, 0, 49.6f), 0);
        RunSeconds(0.8);
    }
    RackView* PlacedRack() { return dynamic_cast<RackView*>(placement->Placeable()); }
    // Faces a shelf of a rack from the room side of the rack.
    void FaceShelf(ShelfView* shelf, const Vector3& front) {
        // Aims a little above the shelf's origin. The front offset says which side the player
        // stands on: hygiene is faced from +z and make-up from -x.
        const Vector3 middle = shelf->transform().position() + Vector3(0, 0.12f, 0);
        StandAndLookAt(middle, middle + front, 1.3f);
        ASSERT_EQ(interaction->CurrentInteractable(), shelf);
    }
    std::string Toast() { return Find<PayMentModule::View::UIWarningScreen>()->WarningMessage()->text(); }
    // Reads the written save, not the live data, so a test calls SaveNow first.
    json SavedRacks() { return SavedGame()["userRackInfo"]["RegisteredRacks"]; }
    json SavedBoxes() { return SavedGame()["userBoxInfo"]["RegisteredBoxes"]; }

    PlayerModule::PlayerSelectionController* hand = nullptr;
    std::shared_ptr<InteractionModule::InteractionController> interaction;
    std::shared_ptr<PlacementModule::PlacementController> placement;
    std::shared_ptr<RackModule::RackController> racks;
    std::shared_ptr<OrderDeliveryModule::OrderBoxController> boxes;
};

TEST_F(RackScene, OpeningAFurnitureBoxUnpacksItsRackAndPlacingItTakesTheBoxAway) {
    // A furniture box holds no products: its count is 0 and its product id names the rack to
    // unpack.
    Start(Store(json::array({Box(false, RACK_BOX, 0, TOOLS, {89.5f, 0.3f, 51})})));
    OrderBoxView* box = Find<OrderBoxView>();
    ASSERT_NE(box, nullptr);
    PickUp(box);
    // The handle outlives the box and reports its destruction, which the plain pointer could not.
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
    // Dropping does three things: the ghost becomes rack 2 of the store, the box leaves the
    // registry, and its object is destroyed by the following frame.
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

// Cancel undoes the unpacking and Sell ends it. After Cancel the same box has to unpack again,
// which the second half uses to reach the sale.
TEST_F(RackScene, GivingUpAnUnpackedRackBringsTheBoxBackAndSellingItTakesBoth) {
    Start(Store(json::array({Box(false, RACK_BOX, 0, MAKEUP, {89.5f, 0.3f, 51})})));
    OrderBoxView* box = Find<OrderBoxView>();
    ASSERT_NE(box, nullptr);
    PickUp(box);
    engine::Handle<engine::GameObject> boxObject(box->gameObject());

    TapUi("ToggleBoxButton");
    // Watches the first ghost, then is pointed at the second one below, since unpacking again
    // builds a new rack.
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
    // The ghost had not joined the store, so selling it leaves the two placed racks and their
    // entries alone.
    EXPECT_EQ(racks->RackViews().size(), 2u);
    EXPECT_TRUE(boxes->Boxes().empty());
    SaveNow();
    EXPECT_EQ(SavedRacks().size(), 2u);
    EXPECT_TRUE(SavedBoxes().empty());
}

TEST_F(RackScene, ANewGameStartsWithBothRacksAndTheClosedBoxWhereTheyBelong) {
    // Launches without a save, so Start and its lookups are not used and the rack controller is
    // fetched by hand.
    Launch();
    RunFrames(2);
    racks = Resolve<RackModule::RackController>();
    auto views = racks->RackViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->GetProductInfo()->id, HYGIENE);
    EXPECT_EQ(views[1]->GetProductInfo()->id, MAKEUP);
    EXPECT_NEAR(glm::distance(views[0]->transform().position(), HYGIENE_RACK), 0, 1e-4);
    EXPECT_NEAR(glm::distance(views[1]->transform().position(), MAKEUP_RACK), 0, 1e-4);
    EXPECT_NEAR(views[0]->transform().eulerAngles().y, 180, 1e-3);
    EXPECT_NEAR(views[1]->transform().eulerAngles().y, 90, 1e-3);
    auto* box = Find<OrderBoxView>();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->transform().position().x, 90, 0.01);
    EXPECT_NEAR(box->transform().position().z, 52, 0.01);
    EXPECT_NEAR(box->transform().eulerAngles().y, 3, 0.1);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ProductCount(), 10);
    EXPECT_EQ(box->GetProductInfo()->id, SHAMPOO);

    SaveNow();
    const json saved = SavedRacks();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]["Shelves"], EmptyShelves());
    EXPECT_EQ(saved[1]["Shelves"], EmptyShelves());
    EXPECT_NEAR(saved[1]["userTransformInfo"]["eulerAngles"]["y"].get<float>(), 90, 1e-3);
    const json savedBoxes = SavedBoxes();
    ASSERT_EQ(savedBoxes.size(), 1u);
    EXPECT_EQ(savedBoxes[0]["BoxId"], 1);
    EXPECT_EQ(savedBoxes[0]["ProductCount"], 10);
    EXPECT_EQ(savedBoxes[0]["IsBoxOpen"], false);
}

TEST_F(RackScene, HoldingTheHandButtonStocksAShelfOneProductARepeatWithItsHints) {
    Start(Store(json::array({Box(false, 1, 10, SHAMPOO, {90.5f, 0.3f, 47})})));
    OrderBoxView* box = Find<OrderBoxView>();
    ASSERT_NE(box, nullptr);
    PickUp(box);
    ShelfView* makeup = racks->RackViews()[1]->Shelves()[1];
    ShelfView* hygiene = racks->RackViews()[0]->Shelves()[1];

    // The box is both closed and of the wrong kind here. The hint names the closed box first, and
    // opening it brings out the second reason.
    FaceShelf(makeup, {-3, 0, 0});
    EXPECT_EQ(Toast(), "You need to open the box first");
    TapUi("ToggleBoxButton");
    EXPECT_EQ(Toast(), "This item cannot be placed here. <br> Use Hygiene Rack for it");
    // Long enough for several repeats of 0.15 s, so the count of 0 shows that none of them moved a
    // product.
    HoldAt(CentreOf(Object("InteractionButton")), 0.4);
    EXPECT_EQ(makeup->ProductCount(), 0) << "shampoo does not go on a make-up rack";

    FaceShelf(hygiene, {0, 0, 3});
    EXPECT_EQ(Toast(), "Place the product on Hygiene Rack");
    engine::InputSimulator input(engine());
    // The finger stays down over several checks, because the counts have to be read in the middle
    // of the press.
    input.PressFinger(0, CentreOf(Object("InteractionButton")));
    RunFrames(2);
    EXPECT_EQ(hygiene->ProductCount(), 1) << "the first product moves at once";
    RunFrames(28);
    EXPECT_EQ(hygiene->ProductCount(), 4) << "then one every 0.15 s";
    // Six products remain, which take 6 * 0.15 = 0.9 s. The longer hold shows that the box running
    // empty ends the stocking.
    RunSeconds(1.5);
    input.ReleaseFinger(0);
    RunFrames(2);
    EXPECT_EQ(hygiene->ProductCount(), 10);
    EXPECT_EQ(box->ProductCount(), 0);
    EXPECT_EQ(Toast(), "No more products");
    auto userData = Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>();
    // User data follows the stocking without a save of the game.
    EXPECT_EQ((*(*userData->userRackInfo.RegisteredRacks)[0].Shelves)[1], (RackModule::UserRackInfo::ShelfInfo{10, SHAMPOO}));
    auto* tag = Resolve<RackModule::ShelfPriceController>()->GetPriceView(hygiene);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->PriceText()->text(), "$1.50") << "never priced: the unit cost";
}

TEST_F(RackScene, TappingAPriceTagOpensThePanelAndASteepPriceCostsEnergy) {
    json shelves = EmptyShelves();
    // Two shelves hold the same product, so that the change made at one tag can be seen on the
    // other.
    shelves[1] = Shelf(6, SHAMPOO);
    shelves[3] = Shelf(2, SHAMPOO);
    Start(Store(json::array(), json::array({Rack(HYGIENE, HYGIENE_RACK, 180, shelves), Rack(MAKEUP, MAKEUP_RACK, 90, EmptyShelves())})));
    auto prices = Resolve<RackModule::ShelfPriceController>();
    ShelfView* shelf = racks->RackViews()[0]->Shelves()[1];
    RackModule::ShelfPriceView* tag = prices->GetPriceView(shelf);
    ASSERT_NE(tag, nullptr);
    const Vector3 at = tag->transform().position();
    StandAndLookAt(at, at + Vector3(0, 0, 3), 1.2f);
    ASSERT_EQ(interaction->CurrentInteractable(), tag);
    TapUi("InteractionButton");
    RunSeconds(0.5);
    ASSERT_TRUE(Shown("ShelfPriceUpdateUIPanel"));

    auto* panel = Find<RackModule::ShelfPriceUpdateUIPanel>();
    ASSERT_NE(panel, nullptr);
    auto* slider = panel->GetSlider();
    EXPECT_EQ(slider->minValue(), 10) << "ten cents at the least";
    EXPECT_NEAR(slider->maxValue(), 338, 1e-3) << "1.3 times the market price of 2.60";
    // Values outside the range are clamped: 0 becomes 10 cents and 5000 becomes 338.
    slider->SetValue(0);
    EXPECT_EQ(panel->PriceText()->text(), "PRICE : $0.10");
    slider->SetValue(5000);
    EXPECT_EQ(panel->PriceText()->text(), "PRICE : $3.38");
    EXPECT_EQ(panel->EnergyText()->text(), "6") << "30 % over the market price";
    // Confirming charges the energy and applies the price: 50 - 6 = 44.
    TapUi("ConfirmButton");
    RunSeconds(0.5);
    EXPECT_FALSE(Shown("ShelfPriceUpdateUIPanel"));
    auto userData = Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>();
    EXPECT_EQ(userData->wallet.Energy, 44);
    EXPECT_EQ(tag->PriceText()->text(), "$3.38");
    EXPECT_EQ(prices->GetPriceView(racks->RackViews()[0]->Shelves()[3])->PriceText()->text(), "$3.38") << "every tag of the product follows";
}

TEST_F(RackScene, ALongPressMovesARackCancelTakesItBackAndSellingTakesItAway) {
    Start(Store(json::array()));
    RackView* makeup = racks->RackViews()[1];
    RackView* hygiene = racks->RackViews()[0];
    // Looks at the rack above its origin from the room side; the check that follows makes sure the
    // rack is hit and not one of its shelves.
    StandAndLookAt(MAKEUP_RACK + Vector3(0, 1.1f, 0), MAKEUP_RACK + Vector3(-3, 0, 0), 1.8f);
    ASSERT_EQ(interaction->CurrentInteractable(), makeup);
    HoldAt(CentreOf(Object("InteractionButton")), 0.6);
    ASSERT_EQ(placement->Placeable(), makeup) << "a long press picks the rack up";
    EXPECT_TRUE(Shown("SellButton"));

    // Turning towards free floor carries the rack along, far enough that its way back can be seen.
    StandAndLookAt({88.2f, 0, 49.6f}, {92, 0, 49.6f}, 2.8f);
    EXPECT_GT(glm::distance(makeup->transform().position(), MAKEUP_RACK), 1.0f) << "the rack follows the view";
    TapUi("CancelButton");
    EXPECT_FALSE(placement->IsPlacing());
    // The rack glides back: after 0.1 s it is still away from its place, and 0.5 s later it has
    // arrived.
    RunSeconds(0.1);
    EXPECT_GT(glm::distance(makeup->transform().position(), MAKEUP_RACK), 0.05f) << "on its way back";
    RunSeconds(0.5);
    EXPECT_NEAR(glm::distance(makeup->transform().position(), MAKEUP_RACK), 0, 1e-3);

    StandAndLookAt(MAKEUP_RACK + Vector3(0, 1.1f, 0), MAKEUP_RACK + Vector3(-3, 0, 0), 1.8f);
    HoldAt(CentreOf(Object("InteractionButton")), 0.6);
    ASSERT_EQ(placement->Placeable(), makeup);
    StandAndLookAt({88.2f, 0, 49.6f}, {92, 0, 49.6f}, 2.8f);
    TapUi("DropButton");
    ASSERT_FALSE(placement->IsPlacing());
    const Vector3 dropped = makeup->transform().position();
    auto userData = Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>();
    EXPECT_NEAR((*userData->userRackInfo.RegisteredRacks)[1].userTransformInfo.position.x, dropped.x, 1e-4) << "the new place is saved";

    // The rack at index 0 is the one sold, so the make-up rack has to move from index 1 to 0 in
    // the views and in the saved entries.
    engine::Handle<RackView> sold(hygiene);
    StandAndLookAt(HYGIENE_RACK + Vector3(0, 1.1f, 0), HYGIENE_RACK + Vector3(0, 0, 3), 1.8f);
    ASSERT_EQ(interaction->CurrentInteractable(), hygiene);
    HoldAt(CentreOf(Object("InteractionButton")), 0.6);
    ASSERT_EQ(placement->Placeable(), hygiene);
    TapUi("SellButton");
    EXPECT_FALSE(sold.IsAlive());
    ASSERT_EQ(racks->RackViews().size(), 1u);
    EXPECT_EQ(racks->RackViews()[0], makeup) << "the later rack moves down";
    ASSERT_EQ(userData->userRackInfo.RegisteredRacks->size(), 1u);
    EXPECT_EQ((*userData->userRackInfo.RegisteredRacks)[0].id, MAKEUP);
    EXPECT_EQ(userData->wallet.Money, 100000) << "nothing is paid back";
}

TEST_F(RackScene, SavedEntriesThatCannotBeRebuiltAreLeftOutAtTheirPlace) {
    // Six shelf records for a rack that has four; two of them must be cut.
    json tooManyShelves = json::array();
    for (int i = 0; i < 6; ++i) tooManyShelves.push_back(Shelf(2, SHAMPOO));
    // The logged text identifies the entry at fault, and the two id lists give what must remain,
    // in order.
    struct Case {
        const char* what;
        json racks, boxes;
        const char* logged;
        std::vector<int> rackIds, boxProducts;
    };
    const Case cases[] = {
        {"a rack of an unknown id", json::array({Rack(HYGIENE, HYGIENE_RACK, 180, EmptyShelves()), Rack(77, {88, 0.128f, 42}, 0, EmptyShelves()),
                                                 Rack(MAKEUP, MAKEUP_RACK, 90, EmptyShelves())}),
         json::array(), "77", {HYGIENE, MAKEUP}, {}},
        {"a box of an unknown product", nullptr,
         json::array({Box(false, 1, 5, SHAMPOO, {90, 0.3f, 50}), Box(false, 1, 5, 999, {90.8f, 0.3f, 50}), Box(true, 1, 3, SOAP, {91.6f, 0.3f, 50})}), "999",
         {HYGIENE, MAKEUP}, {SHAMPOO, SOAP}},
        {"a box with no template", nullptr, json::array({Box(false, 77, 5, SHAMPOO, {90, 0.3f, 50}), Box(true, 1, 3, SOAP, {91.6f, 0.3f, 50})}), "77",
         {HYGIENE, MAKEUP}, {SOAP}},
        {"a rack listing more shelves than it has", json::array({Rack(HYGIENE, HYGIENE_RACK, 180, tooManyShelves)}), json::array(), "6 shelves",
         {HYGIENE}, {}},
    };
    for (const Case& c : cases) {
        // The log is shared by the cases, so an old message could satisfy the check of a later
        // case.
        log.Clear();
        Start(Store(c.boxes, c.racks));
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        SaveNow();
        std::vector<int> rackIds, boxProducts;
        for (const json& r : SavedRacks()) {
            rackIds.push_back(r["id"]);
            EXPECT_EQ(r["Shelves"].size(), 4u) << c.what << ": one record per shelf";
        }
        for (const json& b : SavedBoxes()) boxProducts.push_back(b["ProductId"]);
        EXPECT_EQ(rackIds, c.rackIds) << c.what;
        EXPECT_EQ(boxProducts, c.boxProducts) << c.what;
        // Live boxes and saved entries must pair up by index, as with racks: a box left out in the
        // middle moves the later ones down.
        ASSERT_EQ(boxes->Boxes().size(), boxProducts.size()) << c.what;
        for (std::size_t i = 0; i < boxProducts.size(); ++i)
            EXPECT_EQ(boxes->Boxes()[i]->GetProductInfo()->id, boxProducts[i]) << c.what << ": box " << i << " matches its entry";
        // Just the last case gives a single rack, and its shelves hold 2 each; the others start
        // empty.
        for (ShelfView* shelf : racks->RackViews()[0]->Shelves()) EXPECT_EQ(shelf->ProductCount(), c.racks.is_array() && c.racks.size() == 1 ? 2 : 0) << c.what;
    }
}

TEST_F(RackScene, AFocusLossBeforeTheBoxesStartKeepsTheirItems) {
    LaunchOptions o;
    o.saveJson = Store(json::array({Box(false, 1, 10, SHAMPOO, {90, 0.3f, 50}), Box(true, 1, 7, SOAP, {91, 0.3f, 50})})).dump();
    // Stops at the splash, a time when the boxes are registered but their products do not exist
    // yet.
    o.passSplash = false;
    Launch(o);
    RunFrames(1);
    auto registry = Resolve<OrderDeliveryModule::OrderBoxController>();
    ASSERT_EQ(registry->Boxes().size(), 2u);
    for (OrderBoxView* box : registry->Boxes()) ASSERT_FALSE(box->HasSpawnedProducts()) << "the boxes have not started yet";
    // Counting the product views would write 0 here and lose the goods. The save has to use the
    // loaded counts of 10 and 7.
    SaveNow();
    const json saved = SavedBoxes();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]["ProductCount"], 10);
    EXPECT_EQ(saved[1]["ProductCount"], 7);
}

// The Hygiene rack with three shampoos on its second shelf, and an open, empty box of
// soap (the same rack kind) on the floor.
class PutBack : public RackScene {
protected:
    void SetUp() override {
        RackScene::SetUp();
        json shelves = EmptyShelves();
        shelves[1] = Shelf(3, SHAMPOO);
        // The list replaces the default racks, so the make-up rack is named too, though its
        // shelves stay empty.
        Start(Store(json::array({Box(true, 1, 0, SOAP, {90.5f, 0.3f, 47})}),
                    json::array({Rack(HYGIENE, HYGIENE_RACK, 180, shelves), Rack(MAKEUP, MAKEUP_RACK, 90, EmptyShelves())})));
        box = Find<OrderBoxView>();
        ASSERT_NE(box, nullptr);
        PickUp(box);
        shelf = racks->RackViews()[0]->Shelves()[1];
    }
    // Faces the shelf from the room.
    void FaceShelf() {
        // This version hides the base one with two arguments, so tests of this fixture face the
        // one shelf.
        const Vector3 middle = shelf->transform().position() + Vector3(0, 0.12f, 0);
        StandAndLookAt(middle, middle + Vector3(0, 0, 3), 1.3f);
        ASSERT_EQ(interaction->CurrentInteractable(), shelf);
    }
    engine::GameObject* ToggleOutline() { return Object("ToggleBoxButton")->FindChild("Outline"); }

    OrderBoxView* box = nullptr;
    ShelfView* shelf = nullptr;
};

// The box was made for soap. Being empty and of the same rack kind, it may take shampoo and is
// renamed; the second product then matches what the box already holds.
TEST_F(PutBack, TheButtonTakesTheShelfsLastProductAndTheEmptyBoxTakesItsName) {
    FaceShelf();
    ASSERT_TRUE(Shown("PutProductAgainButton"));
    TapUi("PutProductAgainButton");
    EXPECT_EQ(shelf->ProductCount(), 2);
    EXPECT_EQ(box->ProductCount(), 1);
    EXPECT_EQ(box->GetProductInfo()->id, SHAMPOO) << "the box names what it now holds";
    TapUi("PutProductAgainButton");
    EXPECT_EQ(box->ProductCount(), 2);
    // A product is put under the box after a short move, so the wait comes before its parent is
    // checked.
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
    // The restart builds a new scene, so the old box pointer is of no use and the box is looked up
    // again.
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
    // The button can still be tapped with a closed box, but that leaves 3 on the shelf and 0 in
    // the box.
    TapUi("PutProductAgainButton");
    EXPECT_EQ(shelf->ProductCount(), 3);
    EXPECT_EQ(box->ProductCount(), 0);

    // Looking away from shelves hides the ring; opening the box at the shelf clears it.
    Find<PlayerModule::PlayerMovementController>()->ForceLook(Vector3(91, 1.2f, 54), 0);
    RunSeconds(0.8);
    EXPECT_FALSE(ToggleOutline()->activeSelf());
    // The ring needs both a shelf in view and a closed box: looking away removed the first, and
    // opening the box now removes the second.
    FaceShelf();
    TapUi("ToggleBoxButton");
    RunFrames(2);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_FALSE(ToggleOutline()->activeSelf());
    TapUi("PutProductAgainButton");
    EXPECT_EQ(shelf->ProductCount(), 2);
}

}  // namespace
