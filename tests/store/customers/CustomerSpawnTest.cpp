/*
 * Tests how customers and passers-by are spawned, with a controller built directly from hand-made
 * paths, user data and a counter, without the store scene. Calling in customers is driven by
 * direct calls, while the passers-by come from a timed routine that runs as the headless engine
 * advances. The tests follow the list of customers in the store, the pool of figures and a running
 * spawn index, which also picks the path.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerFigurePose.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"

using namespace LumaroSimulator::Scripts::Runtime::CustomerModule;
using UserData = CustomerSpawnController::UserData;

namespace {

// Walk paths, a counter and the spawner built straight from its parts.
struct Spawning : ::testing::Test {
    // Declared first, so the engine exists before the constructor creates objects and is destroyed
    // after the other members.
    engine::Headless h;
    std::shared_ptr<UserData> userData = std::make_shared<UserData>();
    std::shared_ptr<CustomerSpawnData> data = std::make_shared<CustomerSpawnData>();
    CheckoutNpcTargetView* counter = nullptr;
    std::shared_ptr<CustomerSpawnController> spawner;

    Spawning() {
        RegisterCustomerTemplates();
        auto* counterObject = engine::GameObject::Create("Counter");
        counterObject->transform().SetPosition({5, 0, 5});
        counter = counterObject->AddComponent<CheckoutNpcTargetView>();
    }

    // Accepts an empty list or a single point as well, which the tests of unusable paths rely on.
    WalkPath* Path(const std::string& name, std::vector<engine::Vector3> points) {
        auto* root = engine::GameObject::Create(name);
        std::vector<engine::GameObject*> waypoints;
        for (const auto& p : points) {
            auto* w = engine::GameObject::Create("Waypoint", root);
            w->transform().SetPosition(p);
            waypoints.push_back(w);
        }
        auto* path = root->AddComponent<WalkPath>();
        path->SetWaypoints(waypoints);
        return path;
    }

    // Paths and user data have to be filled in before this call, because the passers-by start
    // without any further one. The counter belongs to its game object, so the shared pointer gets
    // a deleter that does nothing; a normal one would delete the component a second time.
    void Make() {
        spawner = std::make_shared<CustomerSpawnController>(data, userData, nullptr,
                                                            std::shared_ptr<CheckoutNpcTargetView>(counter, [](CheckoutNpcTargetView*) {}));
    }
    // Runs before the members are destroyed, so the spawner can end its routine while the engine
    // is still there.
    ~Spawning() override {
        if (spawner) spawner->Dispose();
    }

    int InStore() const { return static_cast<int>(spawner->StoreTargetedCustomers.size()); }
};

}  // namespace

TEST_F(Spawning, OpeningCallsInUpToFourCustomersCountedOnce) {
    data->CustomerPaths = {Path("A", {{0, 0, 0}, {10, 0, 0}})};
    Make();
    // One customer is called in by hand, so the check below may add only three. The second check
    // finds four and must leave the index alone too.
    spawner->SpawnNpc(spawner->GetRandomCustomerStartEndPair());
    ASSERT_EQ(InStore(), 1);
    spawner->CheckNeededCustomers();
    EXPECT_EQ(InStore(), 4);
    EXPECT_EQ(spawner->CustomerSpawnPositionIndex(), 4);
    spawner->CheckNeededCustomers();
    EXPECT_EQ(InStore(), 4);
    EXPECT_EQ(spawner->CustomerSpawnPositionIndex(), 4);
}

TEST_F(Spawning, PathsGoRoundRobinAndTheFirstThreeCustomersOfASaveAreTutorialCustomers) {
    auto* a = Path("A", {{0, 0, 0}, {10, 0, 0}});
    auto* b = Path("B", {{20, 0, 0}, {30, 0, 0}});
    data->CustomerPaths = {a, b};
    // Two of the first three places are left, so the first two figures are tutorial customers. The
    // count then stops at 3 although four came in.
    userData->tutorialUserInfo.RestockTutorialInfo.TutorialCustomersCount = 1;  // one served before this launch
    Make();
    spawner->CheckNeededCustomers();
    ASSERT_EQ(InStore(), 4);
    std::vector<bool> tutorial;
    for (int i = 0; i < 4; ++i) {
        auto* figure = spawner->StoreTargetedCustomers[static_cast<std::size_t>(i)].Get();
        EXPECT_EQ(figure->transform().position().x, i % 2 == 0 ? 0.0f : 20.0f) << i;
        EXPECT_EQ(figure->GetCustomerTarget(), CustomerTarget::Shop);
        EXPECT_EQ(spawner->NpcCustomerSpawnStartEndPairMap().at(figure->GetInstanceID()), i % 2 == 0 ? a : b);
        tutorial.push_back(figure->IsTutorialCustomer);
    }
    EXPECT_EQ(tutorial, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(userData->tutorialUserInfo.RestockTutorialInfo.TutorialCustomersCount, 3);
}

TEST_F(Spawning, AFullPoolReusesTheFirstFigureOutsideAndTheCounterStillAdvances) {
    data->CustomerPaths = {Path("A", {{0, 0, 0}, {10, 0, 0}})};
    Make();
    // Taking each new customer off the store list straight away leaves room for the next, so the
    // pool fills up while the store stays empty.
    for (int i = 0; i < CustomerSpawnController::CUSTOMER_LOOP_COUND; ++i) {
        spawner->SpawnNpc(spawner->GetRandomCustomerStartEndPair());
        spawner->TryRemoveThisNpcFromCustomerViews(spawner->StoreTargetedCustomers.back().Get());
    }
    ASSERT_EQ(spawner->PooledCustomers.size(), 8u);
    ASSERT_EQ(InStore(), 0);

    // Nobody outside yet: the call-in is lost, but it still takes its path turn.
    spawner->SpawnNpc(spawner->GetRandomCustomerStartEndPair());
    EXPECT_EQ(InStore(), 0);
    EXPECT_EQ(spawner->CustomerSpawnPositionIndex(), 9);

    auto* second = spawner->PooledCustomers[1].Get();
    auto* fifth = spawner->PooledCustomers[4].Get();
    // Two figures are free, to show that pool order decides: the second is taken and the fifth
    // left alone. The tutorial flag set on it must be cleared, since the first three customers of
    // this save are long past.
    second->SetCurrentState(CustomerTarget::OutSide);
    fifth->SetCurrentState(CustomerTarget::OutSide);
    second->IsTutorialCustomer = true;
    spawner->SpawnNpc(spawner->GetRandomCustomerStartEndPair());
    EXPECT_EQ(spawner->PooledCustomers.size(), 8u);
    ASSERT_EQ(InStore(), 1);
    EXPECT_EQ(spawner->StoreTargetedCustomers[0].Get(), second);
    EXPECT_EQ(second->GetCustomerTarget(), CustomerTarget::Shop);
    EXPECT_FALSE(second->IsTutorialCustomer);
    EXPECT_EQ(fifth->GetCustomerTarget(), CustomerTarget::OutSide);
}

TEST_F(Spawning, PassersByOnOneStreetPathComeAtOneSecondThenEveryThree) {
    data->LooperPaths = {Path("Street", {{0, 0, 0}, {10, 0, 0}})};
    Make();
    // The time is measured from the start of the engine, not from the last call, so the calls
    // below must go forward in time.
    auto countAt = [&](double t) {
        h.RunUntil([&] { return h.engine().time() >= t; }, 100000);
        return static_cast<int>(spawner->Passersby().size());
    };
    // The n-th passer-by comes at 1 + 3(n - 1) seconds, which puts the twelfth at 34. A thirteenth
    // would be due at 37, so the check at 40 shows that spawning stops at twelve.
    EXPECT_EQ(countAt(0.95), 0);
    EXPECT_EQ(countAt(1.05), 1);
    EXPECT_EQ(countAt(3.95), 1);
    EXPECT_EQ(countAt(4.05), 2);
    EXPECT_EQ(countAt(33.95), 11);
    EXPECT_EQ(countAt(34.05), 12);
    EXPECT_EQ(countAt(40.0), 12);
    EXPECT_TRUE(spawner->StoreTargetedCustomers.empty());
    EXPECT_TRUE(spawner->PooledCustomers.empty());
    for (const auto& p : spawner->Passersby()) EXPECT_EQ(p->GetCustomerTarget(), CustomerTarget::OutSide);
}

TEST_F(Spawning, DisposalEndsThePassersByRoutine) {
    data->LooperPaths = {Path("Street", {{0, 0, 0}, {10, 0, 0}})};
    Make();
    h.RunSeconds(4.5);
    spawner->Dispose();
    // Two came at 1 and 4 seconds. Ten more seconds would have brought the ones due at 7, 10 and
    // 13 if the routine were still running.
    h.RunSeconds(10);
    EXPECT_EQ(spawner->Passersby().size(), 2u);
}

TEST_F(Spawning, BadWalkPathsAreLoggedAndNotUsed) {
    // Set up before the spawner, so that lines logged while it is being built are caught as well.
    engine::LogCapture log;
    data->LooperPaths = {Path("Short", {{0, 0, 0}})};
    data->CustomerPaths = {Path("Empty", {}), Path("Good", {{3, 0, 0}, {4, 0, 0}}), nullptr};
    Make();
    spawner->CheckNeededCustomers();
    ASSERT_EQ(InStore(), 4);
    // Only the good path starts at x = 3, so all four customers must have used it; the bad ones
    // take no turn in the rotation.
    for (const auto& c : spawner->StoreTargetedCustomers) EXPECT_EQ(c->transform().position().x, 3.0f);
    h.RunSeconds(5);
    EXPECT_TRUE(spawner->Passersby().empty());
    int errors = 0;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error && line.text.find("walk path") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 4);  // the short, the empty and the missing path, and no street path at all
}

TEST_F(Spawning, WithoutAnyUsablePathNobodyIsCalledIn) {
    data->CustomerPaths = {Path("Short", {{0, 0, 0}})};
    Make();
    spawner->CheckNeededCustomers();
    EXPECT_EQ(InStore(), 0);
    // The four attempts still move the index on, and the check ends after them instead of trying
    // until someone comes.
    EXPECT_EQ(spawner->CustomerSpawnPositionIndex(), 4);
}
