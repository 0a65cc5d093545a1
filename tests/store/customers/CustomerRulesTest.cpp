/*
 * Checks the plain rules behind a customer's visit: how many products one may take, how a cash
 * payment is rounded to a denomination, and how racks are numbered and marked as visited. Fixed
 * tables feed the static functions directly, while the tests that draw at random or create objects
 * build a headless engine first. Random draws are repeated until the set of values seen can be
 * compared with the full expected range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/engine/Headless.h"
#include "platform/engine/Random.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/RackNpcTargetView.h"

using namespace LumaroSimulator::Scripts::Runtime::CustomerModule;

TEST(CustomerQuota, CapFollowsTheShopLevelTable) {
    // The levels sit on both sides of a step where possible: the cap goes from 4 to 7 between
    // levels 3 and 4, and from 23 to 24 between 49 and 50. Level 80 shows that it stays at 24.
    const std::pair<int, int> table[] = {{0, 4},   {3, 4},   {4, 7},   {10, 7},  {11, 11}, {20, 11},
                                         {21, 15}, {29, 15}, {30, 19}, {49, 23}, {50, 24}, {80, 24}};
    for (auto [level, cap] : table) EXPECT_EQ(CustomerShoppingController::MaximumProductCountCap(level), cap) << "level " << level;
}

TEST(CustomerQuota, DrawCoversOneToTheCapInclusive) {
    engine::Headless h;
    auto userData = std::make_shared<CustomerShoppingController::UserData>();
    CustomerShoppingController shopping(nullptr, nullptr, nullptr, nullptr, userData);
    for (auto [level, cap] : {std::pair{3, 4}, std::pair{21, 15}, std::pair{50, 24}}) {
        userData->ShopLevel = level;
        std::set<int> seen;
        // With at most 24 possible values, 2000 even draws practically cannot miss one. Smallest
        // 1, largest cap and exactly cap different values together rule out gaps.
        for (int i = 0; i < 2000; ++i) seen.insert(shopping.GetMaximumProductCountInAVisit());
        EXPECT_EQ(*seen.begin(), 1) << "level " << level;
        EXPECT_EQ(*seen.rbegin(), cap) << "level " << level;
        EXPECT_EQ(static_cast<int>(seen.size()), cap) << "level " << level;
    }
}

TEST(CustomerCash, RoundsUpToTheDrawnDenomination) {
    struct Case {
        int amount, denomination, paid;
    };
    // A plain rounding up would fail here: 500 with 500 and 200 with 100 stay as they are, but 100
    // with 100 goes up to 200.
    const Case cases[] = {{1234, 500, 1500}, {1234, 1, 1234}, {1234, 10000, 10000}, {500, 500, 500},
                          {100, 100, 200},   {100, 1, 100},   {200, 100, 200},     {0, 500, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CustomerShoppingController::RoundUpTo(c.amount, c.denomination), c.paid) << c.amount << " with " << c.denomination;
}

TEST(CustomerCash, DenominationsAreTheSevenStepsDrawnEvenly) {
    engine::Headless h;
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(CustomerShoppingController::GetDenominations());
    EXPECT_EQ(seen, (std::set<int>{1, 100, 500, 1000, 2000, 5000, 10000}));
}

TEST(RackTargetIdentity, PowersOfTwoThenSaturate) {
    EXPECT_EQ(RackNpcTargetView::UniqueIdForIndex(1), 2);
    EXPECT_EQ(RackNpcTargetView::UniqueIdForIndex(2), 4);
    EXPECT_EQ(RackNpcTargetView::UniqueIdForIndex(30), 1 << 30);
    // 2^30 is the last power of two an int can hold, so index 31 already saturates.
    EXPECT_EQ(RackNpcTargetView::UniqueIdForIndex(31), INT_MAX);
    EXPECT_EQ(RackNpcTargetView::UniqueIdForIndex(127), INT_MAX);
    EXPECT_EQ(RackNpcTargetView::UniqueIdForIndex(128), INT_MIN);
    EXPECT_EQ(RackNpcTargetView::UniqueIdForIndex(100000), INT_MIN);
}

TEST(RackTargetIdentity, TargetsNumberThemselvesAsTheyAreCreatedInARun) {
    engine::Headless h;
    std::vector<RackNpcTargetView*> targets;
    for (int i = 0; i < 32; ++i) targets.push_back(engine::GameObject::Create("Rack")->AddComponent<RackNpcTargetView>());
    // The ids are read only after a frame has run. From the 31st target on they are no longer
    // unique, as both last targets get INT_MAX.
    h.RunFrame();
    EXPECT_EQ(targets[0]->UniqueID, 2);
    EXPECT_EQ(targets[29]->UniqueID, 1 << 30);
    EXPECT_EQ(targets[30]->UniqueID, INT_MAX);
    EXPECT_EQ(targets[31]->UniqueID, INT_MAX);
}

TEST(RackTargetIdentity, VisitMarksAreASumThatWrapsAndTheSaturatedIdSharesEveryBit) {
    engine::Headless h;
    auto* figure = engine::GameObject::Create("Figure")->AddComponent<NpcCustomerView>();
    auto* early = engine::GameObject::Create("Rack")->AddComponent<RackNpcTargetView>();
    auto* late = engine::GameObject::Create("Rack")->AddComponent<RackNpcTargetView>();
    early->UniqueID = 1 << 5;
    late->UniqueID = INT_MAX;
    EXPECT_TRUE(CustomerShoppingController::IsThisRackNotVisitedByTheCustomer(figure, late));
    CustomerShoppingController::AddThisRackToTheCustomerVisitedRacks(figure, early);
    // INT_MAX has all 31 lower bits set, bit 5 of the early rack included, so the late rack counts
    // as visited although it was not marked itself.
    EXPECT_FALSE(CustomerShoppingController::IsThisRackNotVisitedByTheCustomer(figure, late));
    // Two saturated racks added up wrap around like the 32-bit sum they are.
    figure->ResetCustomerOnCheckOut();
    // The reset matters: the mark of 32 from above would otherwise stay in the sum. 2147483647
    // twice is 4294967294, which reads as -2 in a signed 32-bit int.
    figure->CheckAndUpdateRackIndex(INT_MAX);
    EXPECT_EQ(figure->CheckAndUpdateRackIndex(INT_MAX), -2);
}
