/*
 * Builds a headless scene over a seven-row catalogue and gives derived tests the helpers to fill
 * it. SetUp registers the templates, creates the services and subscribes a handler that injects
 * racks, shelves, tags and boxes as they spawn. A test then calls Restore, which creates the rack
 * and box controllers, and only after that Shelf, HoldBox or Stock, which work on what those
 * controllers hold. One user data record is shared by the price, tutorial, rack and box services,
 * so a test can also prepare or check state there directly.
 */
#pragma once
// A small world for racks, shelves and prices: the engine, a catalogue, the rack,
// box and product templates, and the services racks, shelves, tags and boxes are
// injected with, without the rest of the store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "framework/injection/InjectableBehaviour.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/util/StateController.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "store/boxes/BoxesTemplates.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/boxes/ProductView.h"
#include "store/placement/PlacementController.h"
#include "store/placement/RestrictedAreaController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/racks/RacksTemplates.h"
#include "store/shelves/ShelfView.h"
#include "store/tutorials/TutorialController.h"

namespace rackstest {

using namespace LumaroSimulator::Scripts::Runtime::RackModule;
using namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule;
using LumaroSimulator::Scripts::Runtime::PlacementModule::PlacementController;
using LumaroSimulator::Scripts::Runtime::PlacementModule::RestrictedAreaController;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerSelectionController;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;
using LumaroSimulator::ShopModule::Scripts::Runtime::ProductInfo;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
using RackInfo = UserRackInfo::RackInfo;
using ShelfInfo = UserRackInfo::ShelfInfo;
using BoxInfo = UserBoxInfo::BoxInfo;

// Prices are in cents, so the defaults mean a cost of $1.50 and a market price of $2.00. In the
// rows SetUp makes, the three box dimensions multiply to countInBox: 3 x 2 x 2 = 12 for shampoo, 5
// x 1 x 1 = 5 for FIVER.
inline ProductInfo Row(int id, int countInBox, int shelfType, int w, int h, int d, const char* name, OrderType type = OrderType::Product,
                       int unitCost = 150, int marketPrice = 200) {
    ProductInfo row;
    row.id = id;
    row.countInBox = countInBox;
    row.shelfTypeId = static_cast<ShelfType>(shelfType);
    row.widthInBox = w;
    row.heightInBox = h;
    row.depthInBox = d;
    // The box type depends on the order type alone, and HoldBox later spawns its box by this
    // value.
    row.boxType = type == OrderType::Furniture ? 3 : 1;
    row.name = name;
    row.orderType = type;
    row.unitCost = unitCost;
    row.marketPrice = marketPrice;
    return row;
}

// Only the turn about the vertical axis can be chosen; the other two angles are zero.
inline RackInfo SavedRack(int id, std::vector<ShelfInfo> shelves, engine::Vector3 position = {0, 0, 0}, float yaw = 0) {
    RackInfo rack;
    rack.id = id;
    rack.Shelves = std::move(shelves);
    rack.userTransformInfo = {position, {0, yaw, 0}};
    return rack;
}

class RackWorld : public ::testing::Test {
protected:
    // The ids 23 to 25 serve twice: as the product id of a rack and as the shelf type of that rack
    // and its goods. SHAMPOO, SOAP and FIVER go with 23 and LIPSTICK with 24, while no goods have
    // type 25.
    static constexpr int SHAMPOO = 1, SOAP = 2, LIPSTICK = 3, FIVER = 4, HYGIENE = 23, MAKEUP = 24, TOOLS = 25;

    void SetUp() override {
        // The echo switch is static and outlives the test, so TearDown turns it on again.
        engine::Log::SetEcho(false);
        catalogue = std::make_shared<ShopData>();
        catalogue->productsByLicense = {Row(SHAMPOO, 12, HYGIENE, 3, 2, 2, "Shampoo"), Row(SOAP, 12, HYGIENE, 3, 2, 2, "Soap Bar", OrderType::Product, 60, 110),
                                        Row(LIPSTICK, 12, MAKEUP, 3, 2, 2, "Lipstick"), Row(FIVER, 5, HYGIENE, 5, 1, 1, "Sponge"),
                                        Row(HYGIENE, 1, HYGIENE, 1, 1, 1, "Hygiene Rack", OrderType::Furniture),
                                        Row(MAKEUP, 1, MAKEUP, 1, 1, 1, "MakeUp Rack", OrderType::Furniture),
                                        Row(TOOLS, 1, TOOLS, 1, 1, 1, "Tools Rack", OrderType::Furniture)};
        // The box templates take the catalogue, so its rows must be filled in by now.
        RegisterBoxesTemplates(*catalogue);
        RegisterRackTemplates();
        userData = std::make_shared<UserData>();
        assets = std::make_shared<ProductAssetProvider>(catalogue, nullptr);
        state = std::make_shared<LumaroSimulator::Scripts::Runtime::StateController<PlayerState>>();
        // Order matters here: placement copies the state pointer and areas the placement pointer,
        // so each must exist before it is passed on.
        placement = std::make_shared<PlacementController>(nullptr, state);
        areas = std::make_shared<RestrictedAreaController>(placement);
        tutorials = std::make_shared<LumaroSimulator::TutorialModule::Scripts::TutorialController>(
            userData, std::make_shared<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>());
        prices = std::make_shared<ShelfPriceController>(userData, catalogue, nullptr);
        hand = engine::GameObject::Create("Hand")->AddComponent<PlayerSelectionController>();
        // The GameObject owns the component. The empty deleter lets services hold it as a
        // shared_ptr without deleting it a second time.
        hand_ = std::shared_ptr<PlayerSelectionController>(hand, [](PlayerSelectionController*) {});
        // Stands in for the scene context: objects made from templates are injected when created.
        KorvelInjector::InjectableBehaviour::OnInjectableBehaviourSpawned.Subscribe([this](KorvelInjector::InjectableBehaviour* marker) {
            // The handler captures the fixture and reads its members at spawn time. That is how
            // racks and boxes, still null during SetUp, reach the views spawned after Restore has
            // assigned them.
            for (auto* c : marker->ComponentsToInject()) {
                if (auto* rack = dynamic_cast<RackView*>(c)) rack->Construct(racks, hand_, areas, tutorials, nullptr);
                if (auto* shelf = dynamic_cast<ShelfView*>(c)) shelf->Construct(hand_, assets, prices, nullptr);
                if (auto* tag = dynamic_cast<ShelfPriceView*>(c)) tag->Construct(nullptr, assets, hand_, tutorials, nullptr);
            }
            // The box view is looked up on the marker's own object rather than in the list walked
            // above.
            if (auto* box = marker->GetComponent<OrderBoxView>()) box->Construct(hand_, racks, assets, boxes, nullptr);
        });
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    // The racks over the saved list given (none: a new game), restored and started.
    void Restore(std::optional<std::vector<RackInfo>> saved) {
        // The list must be in the record before InitializeRacks restores from it.
        userData->userRackInfo.RegisteredRacks = std::move(saved);
        racks = std::make_shared<RackController>(placement, catalogue, userData);
        boxes = std::make_shared<OrderBoxController>(userData, catalogue);
        // Both controllers are assigned before this call, because the handler from SetUp hands
        // racks to the views as they spawn.
        racks->InitializeRacks();
        app.RunFrames(1);
    }
    // An open box of the product with `count` items, in the player's hands once started.
    OrderBoxView* HoldBox(int productId, int count, bool open = true) {
        // The row is used unchecked, so productId must be in the catalogue.
        const ProductInfo* row = catalogue->GetProductInfoById(productId);
        OrderBoxView* box = boxes->SpawnOrderBox(row->boxType, {0, 0.3f, 0}, engine::math::Identity());
        box->Initialize(row->boxType, open, row, count);
        // The frame lets the new box start before the hand takes it.
        app.RunFrames(1);
        hand->AddBoxToPlayer(box);
        return box;
    }
    // Dereferences the optional unchecked, so the list must exist.
    std::vector<RackInfo>& SavedRacks() { return *userData->userRackInfo.RegisteredRacks; }
    // Both arguments are zero-based positions in the controller's and the rack's lists, not
    // product ids, and neither is range-checked.
    ShelfView* Shelf(int rack, int shelf) { return racks->RackViews()[static_cast<std::size_t>(rack)]->Shelves()[static_cast<std::size_t>(shelf)]; }
    void Stock(ShelfView* shelf, int times) {
        // Counts interactions, one item at a time from the held box: a box of 4 stocked twice on
        // two shelves ends up empty.
        for (int i = 0; i < times; ++i) shelf->Interact({});
    }
    void CompleteTutorial(int id) {
        auto& done = userData->tutorialUserInfo.CompletedTutorials;
        // The list is optional in the record and is created on first use. Completing the same id
        // twice stores it twice.
        if (!done) done.emplace();
        done->push_back(id);
    }

    // Declared first, so it is constructed before the services below and destroyed after them.
    engine::Headless app;
    engine::LogCapture log;
    std::shared_ptr<ShopData> catalogue;
    std::shared_ptr<UserData> userData;
    std::shared_ptr<ProductAssetProvider> assets;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::StateController<PlayerState>> state;
    std::shared_ptr<PlacementController> placement;
    std::shared_ptr<RestrictedAreaController> areas;
    std::shared_ptr<LumaroSimulator::TutorialModule::Scripts::TutorialController> tutorials;
    std::shared_ptr<ShelfPriceController> prices;
    std::shared_ptr<RackController> racks;
    std::shared_ptr<OrderBoxController> boxes;
    // Two handles to one component: tests use the raw pointer, and services receive the non-owning
    // shared_ptr below.
    PlayerSelectionController* hand = nullptr;
    std::shared_ptr<PlayerSelectionController> hand_;
};

}  // namespace rackstest
