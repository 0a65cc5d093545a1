#include <gtest/gtest.h>

#include <set>

#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/RackNpcTargetView.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::Scripts::Runtime;
using CustomerModule::CustomerActionController;
using CustomerModule::CustomerSpawnController;
using CustomerModule::CustomerTarget;
using CustomerModule::NpcCustomerView;

namespace {

struct CustomerScene : storetest::StoreFixture {
    void OpenStore() {
        auto* signs = Find<DayModule::OpenAndCloseSigns>(true);
        ASSERT_NE(signs, nullptr);
        ASSERT_TRUE(signs->CanInteract());
        signs->Interact({});
        RunFrames(2);
        ASSERT_TRUE(Resolve<DayModule::StoreDayController>()->IsStoreOpen());
    }
};

TEST_F(CustomerScene, PassersByWalkTheStreetWhileTheStoreIsClosed) {
    Launch(storetest::PreparedStoreSave().dump());
    auto spawner = Resolve<CustomerSpawnController>();
    ASSERT_NE(spawner, nullptr);
    RunSeconds(40);
    ASSERT_EQ(spawner->Passersby().size(), static_cast<std::size_t>(CustomerSpawnController::MAX_SPAWNED_NPC_COUNT));
    EXPECT_TRUE(spawner->StoreTargetedCustomers.empty());
    // They walk: over a few seconds most of them cover ground.
    std::vector<engine::Vector3> before;
    for (const auto& p : spawner->Passersby()) before.push_back(p->transform().position());
    RunSeconds(4);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (engine::math::Distance(before[i], spawner->Passersby()[i]->transform().position()) > 1.0f) ++moved;
    EXPECT_GE(moved, 6);
}

TEST_F(CustomerScene, EveryRackHasATargetForCustomers) {
    Launch(storetest::PreparedStoreSave().dump());
    auto racks = Resolve<RackModule::RackController>();
    ASSERT_EQ(racks->RackViews().size(), 2u);
    for (auto* rack : racks->RackViews()) {
        auto* target = rack->gameObject()->GetComponent<CustomerModule::RackNpcTargetView>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetRack(), rack);
        EXPECT_TRUE(target->RackHasProducts());
        // The customer stands in front of the shelves, a little away from them.
        const auto data = target->GetTargetPositionData();
        const engine::Vector3 front = rack->transform().TransformDirection(engine::Vector3(0, 0, -1));
        const engine::Vector3 offset = data.TargetPosition - rack->transform().position();
        EXPECT_GT(glm::dot(offset, front), 0.5f);
    }
}

TEST_F(CustomerScene, OnceOpenCustomersComeInTakeProductsAndQueue) {
    Launch(storetest::PreparedStoreSave().dump());
    OpenStore();
    auto spawner = Resolve<CustomerSpawnController>();
    auto actions = Resolve<CustomerActionController>();
    ASSERT_TRUE(RunUntil([&] { return !spawner->StoreTargetedCustomers.empty(); }, 60 * 5));
    std::set<CustomerTarget> seen;
    bool carried = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& c : spawner->StoreTargetedCustomers) {
                if (!c) continue;
                seen.insert(c->GetCustomerTarget());
                carried = carried || c->CollectedItemCount() > 0;
            }
            return !actions->CustomerInCheckOutLine().empty() && actions->CustomerInCheckOutLine()[0]->HasReachedDestination();
        },
        60 * 180))
        << "no customer reached the register";
    EXPECT_TRUE(seen.count(CustomerTarget::Rack));
    EXPECT_TRUE(carried);
    auto* head = actions->CustomerInCheckOutLine()[0].Get();
    EXPECT_GT(head->CollectedItemCount(), 0);
    // The head stands at the counter's stand point.
    const auto counter = actions->CheckoutNpcTarget()->GetTargetPositionData().TargetPosition;
    EXPECT_LT(engine::math::Distance(head->transform().position() * engine::Vector3(1, 0, 1), counter * engine::Vector3(1, 0, 1)), 0.6f);
    // Its products are in the save, so a quit now finds the customer back.
    SaveNow();
    const auto saved = SavedGame()["customerUserData"]["CustomerUserDataInfos"];
    ASSERT_FALSE(saved.empty());
}

}  // namespace
