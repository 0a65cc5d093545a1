/*
 * SetUp builds a four-row catalogue, registers the templates made from it and hooks injection, but
 * creates no controller. A test therefore calls Restore first, and Deliver and the registry
 * queries work only after that. Boxes made by either route start on the next frame, which is when
 * their items appear. SavedBoxes shows the same user data the controller writes, so a test can
 * compare the live boxes with their entries at any step.
 */
#pragma once
// A small world for the box registry: the engine, the catalogue, the templates, and
// the two services the boxes are injected with, without the rest of the store.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/injection/InjectableBehaviour.h"
#include "framework/persistence/UserData.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "store/boxes/BoxesTemplates.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/boxes/ProductView.h"

namespace boxestest {

using namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule;
using LumaroSimulator::ShopModule::Scripts::Runtime::ProductInfo;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
using BoxInfo = UserBoxInfo::BoxInfo;

// The grid arguments come in the order width, height, depth. Their product is what fits in the box
// and may be less than countInBox. A shelf type is given as a plain number, so that rows stay
// short.
inline ProductInfo Row(int id, int w, int h, int d, int countInBox, int boxType = 1, const char* name = "Shampoo",
                       OrderType type = OrderType::Product, int shelfType = 23) {
    ProductInfo row;
    row.id = id;
    row.widthInBox = w;
    row.heightInBox = h;
    row.depthInBox = d;
    row.countInBox = countInBox;
    row.boxType = boxType;
    row.name = name;
    row.orderType = type;
    row.shelfTypeId = static_cast<LumaroSimulator::ShopModule::Scripts::Runtime::ShelfType>(shelfType);
    return row;
}

// The box id selects the template the box is rebuilt from, so an id without a template makes an
// entry that cannot be restored. The default position is slightly above the floor.
inline BoxInfo Saved(int productId, int count, bool open = false, int boxId = 1, engine::Vector3 position = {0, 0.3f, 0}) {
    BoxInfo box;
    box.ProductId = productId;
    box.ProductCount = count;
    box.IsBoxOpen = open;
    box.BoxId = boxId;
    box.userTransformInfo = {position, {0, 0, 0}};
    return box;
}

class BoxWorld : public ::testing::Test {
protected:
    static constexpr int SHAMPOO = 1, LIPSTICK = 7, CREAM = 8, RACK = 24;

    void SetUp() override {
        engine::Log::SetEcho(false);
        catalogue = std::make_shared<ShopData>();
        // Shampoo (5 x 1 x 2 = 10) and cream (3 x 1 x 3 = 9) fit their counts exactly. Lipstick
        // has 15 for a grid of 12 on purpose, to exercise the cap, and the rack has no grid at
        // all.
        catalogue->productsByLicense = {Row(SHAMPOO, 5, 1, 2, 10), Row(LIPSTICK, 2, 3, 2, 15, 2, "Lipstick", OrderType::Product, 24),
                                        Row(CREAM, 3, 1, 3, 9, 1, "Night cream"), Row(RACK, 0, 0, 0, 1, 5, "MakeUp Rack", OrderType::Furniture, 24)};
        // The templates have to exist before the first box is created, and they are built from the
        // rows, so the catalogue must be complete by now.
        RegisterBoxesTemplates(*catalogue);
        userData = std::make_shared<UserData>();
        assets = std::make_shared<ProductAssetProvider>(catalogue, nullptr);
        // Stands in for the scene context: boxes made from templates are injected when created.
        KorvelInjector::InjectableBehaviour::OnInjectableBehaviourSpawned.Subscribe([this](KorvelInjector::InjectableBehaviour* marker) {
            // The controller is still null here. The lambda captures the fixture and reads the
            // member when a box appears, so it passes on whichever controller Restore made last.
            if (auto* box = marker->GetComponent<OrderBoxView>()) box->Construct(nullptr, nullptr, assets, controller, nullptr);
        });
    }
    // The echo setting belongs to the log as a whole, so it is switched back on for the tests that
    // run afterwards.
    void TearDown() override { engine::Log::SetEcho(true); }

    // The registry over the saved boxes given (none: a new game).
    void Restore(std::optional<std::vector<BoxInfo>> saved) {
        // No value and an empty list are different cases: the first gives a new game its starting
        // box, the second means that the player has no boxes left.
        userData->userBoxInfo.RegisteredBoxes = std::move(saved);
        // The member must be assigned before InitializeBoxes runs, because the boxes created in
        // there are injected with it.
        controller = std::make_shared<OrderBoxController>(userData, catalogue);
        controller->InitializeBoxes();
    }
    // A box made as a delivery makes it, registered when it starts.
    OrderBoxView* Deliver(int productId, engine::Vector3 position = {0, 0.3f, 0}) {
        // The row is used unchecked, so the id must be one of the four in the catalogue.
        const ProductInfo* row = catalogue->GetProductInfoById(productId);
        OrderBoxView* box = controller->SpawnOrderBox(row->boxType, position, engine::math::Identity());
        box->Initialize(row->boxType, false, row, row->countInBox);
        return box;
    }
    // Needs a list to be present, since an empty optional must not be dereferenced. After Restore
    // there is one, even for a new game.
    std::vector<BoxInfo>& SavedBoxes() { return *userData->userBoxInfo.RegisteredBoxes; }

    // Declared first and so destroyed last: the services and the controller are released while the
    // engine still exists.
    engine::Headless app;
    engine::LogCapture log;
    std::shared_ptr<ShopData> catalogue;
    std::shared_ptr<UserData> userData;
    std::shared_ptr<ProductAssetProvider> assets;
    std::shared_ptr<OrderBoxController> controller;
};

}  // namespace boxestest
