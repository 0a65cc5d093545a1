/*
 * Tests how customers written in a save are brought back when the spawner is built. The fixture
 * sets up a small catalogue, the templates and a counter; each test then hands over records and
 * looks at the figures, their bags, their places in line and the rewritten records. The records
 * are shared with the spawner through the user data, so what the tests read afterwards is what the
 * restore left there.
 */
#include <gtest/gtest.h>

#include "platform/engine/Headless.h"
#include "store/boxes/BoxesTemplates.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/boxes/ProductView.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerBagView.h"
#include "store/customers/CustomerFigurePose.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"

using namespace LumaroSimulator::Scripts::Runtime;
using namespace LumaroSimulator::Scripts::Runtime::CustomerModule;
using Model::CustomerUserDataInfo;
using ShopData = LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
using UserData = CustomerSpawnController::UserData;

namespace {

// A catalogue of goods 1 to 6, their templates, and a counter at (10, 0, 20).
struct SavedCustomers : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<UserData> userData = std::make_shared<UserData>();
    std::shared_ptr<ShopData> shopData = std::make_shared<ShopData>();
    std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> products;
    CheckoutNpcTargetView* counter = nullptr;
    std::shared_ptr<CustomerSpawnController> spawner;

    SavedCustomers() {
        // Only ids 1 to 6 get a row, so an id such as 99 stands for a product the catalogue no
        // longer knows.
        for (int id = 1; id <= 6; ++id) {
            LumaroSimulator::ShopModule::Scripts::Runtime::ProductInfo row;
            row.id = id;
            row.countInBox = 6;
            row.boxType = 1;
            row.widthInBox = 3;
            row.depthInBox = 2;
            row.heightInBox = 1;
            row.unitCost = 100 * id;
            row.name = "Product " + std::to_string(id);
            shopData->productsByLicense.push_back(row);
        }
        // The rows must be in place before this point, because the templates are made from them.
        OrderDeliveryModule::RegisterBoxesTemplates(*shopData);
        RegisterCustomerTemplates();
        products = std::make_shared<OrderDeliveryModule::ProductAssetProvider>(shopData, nullptr);
        auto* counterObject = engine::GameObject::Create("Counter");
        counterObject->transform().SetPosition({10, 0, 20});
        counter = counterObject->AddComponent<CheckoutNpcTargetView>();
    }
    ~SavedCustomers() override {
        if (spawner) spawner->Dispose();
    }

    // The records go in before the spawner is built, because building it already performs the
    // restore. The head is given as an instance id. The spawn data has no walk paths, so the
    // figures can come only from the records.
    void Restore(int head, std::vector<CustomerUserDataInfo> records) {
        userData->customerUserData.FirstCustomerInLineIndex = head;
        userData->customerUserData.CustomerUserDataInfos = std::move(records);
        spawner = std::make_shared<CustomerSpawnController>(std::make_shared<CustomerSpawnData>(), userData, products,
                                                            std::shared_ptr<CheckoutNpcTargetView>(counter, [](CheckoutNpcTargetView*) {}));
    }
    static std::vector<std::int32_t> Ids(NpcCustomerView* figure) {
        std::vector<std::int32_t> ids;
        for (const auto& p : *figure->ProductViewsInTheBag()) ids.push_back(p->GetProductInfo()->id);
        return ids;
    }
};

}  // namespace

TEST_F(SavedCustomers, UpToFourRecordsWithProductsComeBackHeadFirstInTheLineSlots) {
    // Record 12 has an empty list, 16 has none at all, and the one with id 0 is dropped despite
    // its product. That leaves 11, 13, 14 and 15, and with head 14 moved to the front the bags are
    // {5}, {1, 2}, {4} and {6}.
    Restore(14, {{11, std::vector<std::int32_t>{1, 2}},
                 {12, std::vector<std::int32_t>{}},
                 {0, std::vector<std::int32_t>{3}},
                 {13, std::vector<std::int32_t>{4}},
                 {14, std::vector<std::int32_t>{5}},
                 {15, std::vector<std::int32_t>{6}},
                 {16, std::nullopt}});
    const auto& figures = spawner->StoreTargetedCustomers;
    ASSERT_EQ(figures.size(), 4u);
    const std::vector<std::vector<std::int32_t>> expected{{5}, {1, 2}, {4}, {6}};
    const auto& records = *userData->customerUserData.CustomerUserDataInfos;
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        auto* figure = figures[k].Get();
        EXPECT_EQ(Ids(figure), expected[k]) << k;
        EXPECT_EQ(figure->gameObject()->TemplatePath(), "NpcPrefabs/NpcCustomerView_" + std::to_string(k));
        // The last of the four, k = 3, stands at z = 20 - 2.4 = 17.6.
        EXPECT_NEAR(figure->transform().position().z, 20.0f - 0.8f * static_cast<float>(k), 1e-4f);
        EXPECT_EQ(figure->GetCustomerTarget(), CustomerTarget::Checkout);
        // The ids 11 to 15 are replaced by those of the new figures, and the dropped records are
        // gone, so list and line match by index.
        EXPECT_EQ(records[k].InstanceId, figure->GetInstanceID());
        EXPECT_EQ(*records[k].ProductIds, expected[k]);
        // Products in the bag exist as objects but stay hidden; only the bag itself is visible.
        for (const auto& p : *figure->ProductViewsInTheBag()) EXPECT_FALSE(p->gameObject()->activeSelf());
        EXPECT_TRUE(figure->BagView()->gameObject()->activeSelf());
    }
    EXPECT_TRUE(spawner->PooledCustomers.empty());
    // Each restored customer takes a turn of the spawn index, as if it had been called in.
    EXPECT_EQ(spawner->CustomerSpawnPositionIndex(), 4);
}

TEST_F(SavedCustomers, ProductIdsWithoutACatalogueRowAreSkippedAndRecordsLeftEmptyAreDropped) {
    // The head knows only unknown products, so its whole record goes, while record 22 loses just
    // the 99 and keeps the order of the rest.
    Restore(21, {{21, std::vector<std::int32_t>{99, 98}}, {22, std::vector<std::int32_t>{2, 99, 3}}});
    ASSERT_EQ(spawner->StoreTargetedCustomers.size(), 1u);
    auto* figure = spawner->StoreTargetedCustomers[0].Get();
    EXPECT_EQ(Ids(figure), (std::vector<std::int32_t>{2, 3}));
    EXPECT_NEAR(figure->transform().position().z, 20.0f, 1e-4f);  // the first slot: the dropped head took none
    const auto& records = *userData->customerUserData.CustomerUserDataInfos;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].InstanceId, figure->GetInstanceID());
    EXPECT_EQ(*records[0].ProductIds, (std::vector<std::int32_t>{2, 3}));
}

TEST_F(SavedCustomers, ANewGameGetsAnEmptyRecordList) {
    Restore(0, {});
    // Restore always stores a list, even an empty one, so it is removed again here and the check
    // is run by hand to meet the case without any list.
    userData->customerUserData.CustomerUserDataInfos.reset();
    spawner->CheckSavedCustomer(*userData);
    ASSERT_TRUE(userData->customerUserData.CustomerUserDataInfos.has_value());
    EXPECT_TRUE(userData->customerUserData.CustomerUserDataInfos->empty());
}
