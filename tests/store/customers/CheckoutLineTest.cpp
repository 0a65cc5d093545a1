/*
 * Checks how customers line up at the counter, move up after a sale and leave, using the real
 * spawn, shopping and action controllers on a small walkable floor. A test places figures, sends
 * them to the line in a chosen order and then triggers an event, such as the end of a sale.
 * Results are read from the destinations given to the agents, the line itself, each figure's
 * target and the saved records. The three controllers share one user data object, so a customer
 * who leaves the line must also disappear from what is saved.
 */
#include <gtest/gtest.h>

#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Headless.h"
#include "platform/engine/navigation/NavMesh.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerFigurePose.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"

using namespace LumaroSimulator::Scripts::Runtime;
using namespace LumaroSimulator::Scripts::Runtime::CustomerModule;
using UserData = CustomerSpawnController::UserData;

namespace {

// The scene component is only borrowed: the empty deleter keeps the controllers from destroying it
// when they release their pointers.
template <class T>
std::shared_ptr<T> Borrow(T* p) {
    return std::shared_ptr<T>(p, [](T*) {});
}

// The line's services on a floor, with figures made from the customer templates.
struct Line : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<UserData> userData = std::make_shared<UserData>();
    std::shared_ptr<ObserverModule::SignalTransceiver> bus = std::make_shared<ObserverModule::SignalTransceiver>();
    CheckoutNpcTargetView* counter = nullptr;
    ShopNpcTargetView* entrance = nullptr;
    std::shared_ptr<CustomerSpawnController> spawner;
    std::shared_ptr<CustomerShoppingController> shopping;
    std::shared_ptr<CustomerActionController> actions;
    int satisfied = 0;

    // Templates are registered before anything else, because Figure() instantiates one by name.
    // The floor comes next, so agents have a surface to walk on, and the controllers last, since
    // they take the views created before them.
    Line() {
        RegisterCustomerTemplates();
        engine::GameObject::Create("Floor")->AddComponent<engine::NavMeshArea>(engine::Vector2(40, 40));
        auto* counterObject = engine::GameObject::Create("Counter");
        counterObject->transform().SetPosition({0, 0, 0});
        auto* look = engine::GameObject::Create("CounterLook");
        look->transform().SetPosition({-1, 0, 0});
        counter = counterObject->AddComponent<CheckoutNpcTargetView>();
        // The first object marks where the head of the line stands, here the origin. The second
        // lies to its side along x, while the line itself runs along z.
        counter->SetTargetPoints(counterObject, look);
        entrance = engine::GameObject::Create("Entrance")->AddComponent<ShopNpcTargetView>();
        auto data = std::make_shared<CustomerSpawnData>();
        auto* street = engine::GameObject::Create("Street");
        std::vector<engine::GameObject*> points;
        // Two waypoints give the spawner one street path to work with. They lie at z = 10, away
        // from the line.
        for (float x : {10.0f, 15.0f}) {
            points.push_back(engine::GameObject::Create("Waypoint", street));
            points.back()->transform().SetPosition({x, 0, 10});
        }
        street->AddComponent<WalkPath>()->SetWaypoints(points);
        data->LooperPaths = {street->GetComponent<WalkPath>()};
        spawner = std::make_shared<CustomerSpawnController>(data, userData, nullptr, Borrow(counter));
        shopping = std::make_shared<CustomerShoppingController>(nullptr, nullptr, nullptr, nullptr, userData);
        actions = std::make_shared<CustomerActionController>(spawner, shopping, Borrow(counter), Borrow(entrance), bus, nullptr, nullptr, userData);
        // Counts satisfied customers, which separates a completed sale from a customer who merely
        // leaves.
        bus->Subscribe<CustomerSatisfiedSignal>(engine::Delegate<void(CustomerSatisfiedSignal)>([this](CustomerSatisfiedSignal) { ++satisfied; }));
    }
    // Disposed in reverse order of creation: the action controller uses the other two, so it has
    // to let go first.
    ~Line() override {
        actions->Dispose();
        shopping->Dispose();
        spawner->Dispose();
    }

    // Makes a figure by hand instead of waiting for the spawner. Adding it to the spawner's list
    // is what makes it count as being in the store, so the tests can later see it removed.
    NpcCustomerView* Figure(const engine::Vector3& at) {
        auto* object = h.engine().Instantiate(std::string("NpcPrefabs/NpcCustomerView_0"));
        object->transform().SetPosition(at);
        auto* figure = object->GetComponent<NpcCustomerView>();
        figure->Construct(actions, spawner, shopping, nullptr, nullptr);
        spawner->StoreTargetedCustomers.emplace_back(figure);
        h.RunFrame();  // started before it is sent anywhere
        return figure;
    }
    // Where the agent was told to go, not where it stands. Most checks can therefore follow an
    // order directly, without waiting for the walk.
    static engine::Vector3 Destination(NpcCustomerView* f) { return f->Agent()->destination(); }
};

// Slot positions are multiples of 0.8 in floating point, so they are compared with a small
// tolerance instead of exactly.
void ExpectNear(const engine::Vector3& a, const engine::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// Slots are 0.8 apart and given out in joining order, so the third customer goes to -2 * 0.8 =
// -1.6. The figures start spread along x, which shows that the slot does not depend on where they
// came from.
TEST_F(Line, CustomersQueueBehindTheCounterAlongWorldMinusZ) {
    auto* a = Figure({3, 0, 0});
    auto* b = Figure({4, 0, 0});
    auto* c = Figure({5, 0, 0});
    for (auto* f : {a, b, c}) actions->MoveToTheCheckoutLine(f);
    ExpectNear(Destination(a), {0, 0, 0});
    ExpectNear(Destination(b), {0, 0, -0.8f});
    ExpectNear(Destination(c), {0, 0, -1.6f});
    EXPECT_EQ(a->GetCustomerTarget(), CustomerTarget::Checkout);
    EXPECT_EQ(actions->CustomerInCheckOutLine().size(), 3u);
}

// The line shrinks at once, but the walking orders are staggered. The new head is sent to the
// counter immediately, while the customer behind keeps the old slot for about a second.
TEST_F(Line, AfterASaleTheNextCustomerMovesUpAtOnceAndTheOneBehindASecondLater) {
    auto* a = Figure({0, 0, 0});
    auto* b = Figure({0, 0, -0.8f});
    auto* c = Figure({0, 0, -1.6f});
    for (auto* f : {a, b, c}) actions->MoveToTheCheckoutLine(f);
    h.RunFrames(5);

    actions->OnCustomerGoAway();
    ASSERT_EQ(actions->CustomerInCheckOutLine().size(), 2u);
    EXPECT_EQ(actions->CustomerInCheckOutLine()[0].Get(), b);
    ExpectNear(Destination(b), {0, 0, 0});
    ExpectNear(Destination(c), {0, 0, -1.6f});
    EXPECT_EQ(a->GetCustomerTarget(), CustomerTarget::OutSide);
    EXPECT_FALSE(spawner->IsInStore(a));
    EXPECT_EQ(satisfied, 1);

    // Stops just short of the delay, at 0.9 seconds. The next step brings the total to 1.1, so the
    // order must fall between the two checks.
    h.RunSeconds(0.9);
    ExpectNear(Destination(c), {0, 0, -1.6f});
    h.RunSeconds(0.2);
    ExpectNear(Destination(c), {0, 0, -0.8f});
}

// The figure is in the store but was never sent to the line. The end of a sale must not pick it as
// the paying customer, so nobody is satisfied and nobody goes outside.
TEST_F(Line, AnEndOfSaleWithAnEmptyLineChangesNothingButExperience) {
    auto* outside = Figure({3, 0, 0});
    actions->OnCustomerGoAway();
    EXPECT_EQ(satisfied, 0);
    EXPECT_TRUE(spawner->IsInStore(outside));
    EXPECT_TRUE(actions->CustomerViewsOutSide().empty());
}

// The figure has collected nothing, so there is no sale that could end and free the counter. It
// has to leave by itself on reaching the head, or the line behind it would be stuck.
TEST_F(Line, AHeadWithNothingToPayLeavesTheLineSoTheOthersMoveUp) {
    auto* empty = Figure({0, 0, 0});
    auto* next = Figure({0, 0, -0.8f});
    actions->MoveToTheCheckoutLine(empty);
    actions->MoveToTheCheckoutLine(next);
    empty->OnWaitingInTheLine();
    ASSERT_EQ(actions->CustomerInCheckOutLine().size(), 1u);
    EXPECT_EQ(actions->CustomerInCheckOutLine()[0].Get(), next);
    ExpectNear(Destination(next), {0, 0, 0});
    EXPECT_EQ(empty->GetCustomerTarget(), CustomerTarget::OutSide);
    EXPECT_FALSE(spawner->IsInStore(empty));
}

// The saved field holds the instance id of the head, not a position in the line. A second customer
// joining does not change it. After the sale it names the next one, and only that customer's
// record remains.
TEST_F(Line, SavedRecordsFollowTheHeadAndLeaveWithTheCustomer) {
    auto* a = Figure({0, 0, 0});
    auto* b = Figure({0, 0, -0.8f});
    userData->customerUserData.CustomerUserDataInfos = std::vector<Model::CustomerUserDataInfo>{
        {a->GetInstanceID(), std::vector<std::int32_t>{1}}, {b->GetInstanceID(), std::vector<std::int32_t>{2}}};
    actions->MoveToTheCheckoutLine(a);
    actions->MoveToTheCheckoutLine(b);
    EXPECT_EQ(userData->customerUserData.FirstCustomerInLineIndex, a->GetInstanceID());
    actions->OnCustomerGoAway();
    EXPECT_EQ(userData->customerUserData.FirstCustomerInLineIndex, b->GetInstanceID());
    ASSERT_EQ(userData->customerUserData.CustomerUserDataInfos->size(), 1u);
    EXPECT_EQ(userData->customerUserData.CustomerUserDataInfos->front().InstanceId, b->GetInstanceID());
}

// Leaving without a sale must clean up as well, or a saved game would still list a customer who is
// gone. With the shop status set to false, the request for a rack is refused and the figure is
// sent outside, even though its limit of 4 is above the two entries in its record.
TEST_F(Line, ACustomerWhoWalksAwayUnpaidLosesItsSavedRecord) {
    auto* a = Figure({0, 0, 0});
    userData->customerUserData.CustomerUserDataInfos = std::vector<Model::CustomerUserDataInfo>{{a->GetInstanceID(), std::vector<std::int32_t>{5, 6}}};
    actions->OnShopStatusChanged(false);
    a->MaximumPurchasableProductCountWithinVisit = 4;
    EXPECT_FALSE(actions->TryMoveToARack(a));
    EXPECT_EQ(a->GetCustomerTarget(), CustomerTarget::OutSide);
    EXPECT_TRUE(userData->customerUserData.CustomerUserDataInfos->empty());
}
