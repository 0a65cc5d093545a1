/*
 * Plays customers in the launched store scene: passers-by on the street, targets at the racks,
 * shopping and queueing after opening, and the return of customers after a restart. Each test
 * launches a prepared save first, then resolves the controllers it needs and lets simulated time
 * run until a condition holds. The restart test takes its expectations from the written save,
 * quits, relaunches and compares the new line with them.
 */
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
#include "store/boxes/ProductView.h"
#include "store/catalogue/ProductInfo.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::Scripts::Runtime;
using CustomerModule::CustomerActionController;
using CustomerModule::CustomerSpawnController;
using CustomerModule::CustomerTarget;
using CustomerModule::NpcCustomerView;

namespace {

struct CustomerScene : storetest::StoreFixture {
    // Needs a launched scene. A failed assertion in here leaves only this helper, not the test
    // that called it, so such a test runs on and fails again at its own checks.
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
    // This has to be an assertion that stops the test, because the loops below pair each
    // remembered position with the figure at the same index. A list still growing or changing
    // order would compare different figures.
    ASSERT_EQ(spawner->Passersby().size(), static_cast<std::size_t>(CustomerSpawnController::MAX_SPAWNED_NPC_COUNT));
    EXPECT_TRUE(spawner->StoreTargetedCustomers.empty());
    // They walk: over a few seconds most of them cover ground.
    std::vector<engine::Vector3> before;
    for (const auto& p : spawner->Passersby()) before.push_back(p->transform().position());
    RunSeconds(4);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (engine::math::Distance(before[i], spawner->Passersby()[i]->transform().position()) > 1.0f) ++moved;
    // Six is enough on purpose: a figure that happens to end near the place where it started does
    // not fail the test.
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
        // The shelves face the rack's local minus z. The dot product with that direction measures
        // only how far in front the target lies, so a sideways shift does not count, and a target
        // behind the rack gives a negative value.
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
    // Both are filled while the wait below runs, because shopping at a rack is a passing state:
    // once the head of the line stands at the register, its target is no longer the rack. The
    // condition therefore records what it sees on each check as well as deciding when to stop.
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
    // Multiplying by (1, 0, 1) drops the height, so only the distance on the floor counts.
    EXPECT_LT(engine::math::Distance(head->transform().position() * engine::Vector3(1, 0, 1), counter * engine::Vector3(1, 0, 1)), 0.6f);
    // Its products are in the save, so a quit now finds the customer back.
    SaveNow();
    const auto saved = SavedGame()["customerUserData"]["CustomerUserDataInfos"];
    ASSERT_FALSE(saved.empty());
}

// A quit in the middle of the day, with customers queueing and others still taking
// products from the racks: the next launch finds the customers with products back in
// the line, head first, each with exactly its products, and the routines that were
// waiting at the quit end quietly.
TEST_F(CustomerScene, AfterAMidDayQuitTheCustomersOfTheSaveAreBackInTheLineInOrder) {
    Launch(storetest::PreparedStoreSave({1, 2, 3, 4, 5, 6, 7, 8, 9}).dump());
    OpenStore();
    auto spawner = Resolve<CustomerSpawnController>();
    auto actions = Resolve<CustomerActionController>();
    // Looks for a customer who is still at a rack but already holds something. That one is not in
    // the line at the quit, yet has products to save, so the relaunch has to put it there.
    auto busyAtARack = [&] {
        for (const auto& c : spawner->StoreTargetedCustomers)
            if (c && c->GetCustomerTarget() == CustomerTarget::Rack && c->IsExploringAround() && c->CollectedItemCount() > 0) return true;
        return false;
    };
    ASSERT_TRUE(RunUntil([&] { return actions->CustomerInCheckOutLine().size() >= 2 && busyAtARack(); }, 60 * 240))
        << "no moment with two customers in line and one taking products";
    SaveNow();
    const auto saved = SavedGame()["customerUserData"];
    // Despite its name the field holds the instance id of the head, not a position in the line; it
    // is compared with ids here and below.
    const int head = saved["FirstCustomerInLineIndex"];
    // Head first, then the others in the order of their records.
    std::vector<std::vector<int>> expected;
    // The head's products go to the front whatever the place of its record. Records A, B, C with B
    // as head give B, A, C.
    for (const auto& record : saved["CustomerUserDataInfos"])
        if (record["InstanceId"] == head) expected.insert(expected.begin(), record["ProductIds"].get<std::vector<int>>());
        else expected.push_back(record["ProductIds"].get<std::vector<int>>());
    // Two customers in line and one busy at a rack make at least three records, and the store
    // calls in at most four customers.
    ASSERT_GE(expected.size(), 3u);
    ASSERT_LE(expected.size(), 4u);
    EXPECT_EQ(actions->CustomerInCheckOutLine()[0]->GetInstanceID(), head);

    Quit();
    Relaunch();
    // The controllers are resolved again, since the ones from before belong to the run that has
    // ended. The expected product ids are plain copies and outlive the quit.
    auto restoredActions = Resolve<CustomerActionController>();
    RunFrames(5);
    const auto& line = restoredActions->CustomerInCheckOutLine();
    ASSERT_EQ(line.size(), expected.size());
    const engine::Vector3 counter = restoredActions->CheckoutNpcTarget()->GetTargetPositionData().TargetPosition;
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::vector<int> ids;
        for (const auto& product : *line[i]->ProductViewsInTheBag()) ids.push_back(product->GetProductInfo()->id);
        EXPECT_EQ(ids, expected[i]) << "customer " << i;
        // Slot i lies 0.8 i from the counter towards minus z, so the third customer, i = 2, waits
        // 1.6 away. A customer put back in the wrong order misses its slot by at least 0.8, well
        // over the 0.3 allowed.
        const engine::Vector3 slot = counter - engine::Vector3(0, 0, 0.8f * static_cast<float>(i));
        EXPECT_LT(engine::math::Distance(line[i]->transform().position() * engine::Vector3(1, 0, 1), slot * engine::Vector3(1, 0, 1)), 0.3f)
            << "customer " << i;
    }
    // The records now name the restored figures, in the same order, the head first.
    SaveNow();
    const auto rewritten = SavedGame()["customerUserData"];
    EXPECT_EQ(rewritten["FirstCustomerInLineIndex"], line[0]->GetInstanceID());
    ASSERT_EQ(rewritten["CustomerUserDataInfos"].size(), expected.size());
    // Instance ids differ from run to run, so the old ones in the save would no longer point at
    // anyone. Here the records are compared by index without moving the head, because they are now
    // written in line order.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rewritten["CustomerUserDataInfos"][i]["InstanceId"], line[i]->GetInstanceID());
        EXPECT_EQ(rewritten["CustomerUserDataInfos"][i]["ProductIds"].get<std::vector<int>>(), expected[i]);
    }
}

}  // namespace
