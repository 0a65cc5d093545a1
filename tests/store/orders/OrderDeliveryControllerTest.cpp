/*
 * Checks the rules of the order queue without a store scene: when each order arrives, what is paid
 * and announced, and how the timer moves from one order to the next. A cart goes in through
 * OrderProduct, becomes queue entries in UserData, and comes out through the delivered event,
 * which the fixture records. The timer follows only the head of the queue. Since the queue lives
 * in UserData and not in the controller, a test can throw the controller away and build another to
 * act out a restart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/time/TimeData.h"
#include "framework/time/TimerRunner.h"
#include "platform/engine/Headless.h"
#include "store/orders/OrderDeliveryController.h"
#include "store/orders/ProductOrderedSignal.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule;
using KorvelGames::TimeModule::TimeData;
using LumaroSimulator::ShopModule::Scripts::Runtime::ProductInfo;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;
using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
using OrderData = UserOrderData::OrderData;

constexpr int GOODS_A = 1, GOODS_B = 2, RACK = 23;

// The price is for the whole line: two boxes at 1000 cost 1000, not 2000.
OrderCartLine Line(int count, int price, OrderType type = OrderType::Product) { return OrderCartLine{count, price, type}; }

class OrderDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        auto* runnerObject = engine::GameObject::Create("_TimerRunner");
        // The runner is set up before the controller, whose timer the tests expect to count down
        // as frames run.
        runnerObject->AddComponent<KorvelGames::TimeModule::TimerRunner>()->Initialize();
        userData = std::make_shared<UserData>();
        userData->wallet.Money = 100000;
        userData->wallet.Energy = 20;
        bus = std::make_shared<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>();
        bus->Subscribe<ProductOrderedSignal>([this](ProductOrderedSignal s) { announced.push_back(s.Price); });
        catalogue = std::make_shared<ShopData>();
        // The catalogue needs only an id and an order type per row; the price comes with the cart
        // line.
        for (auto [id, type] : {std::pair{GOODS_A, OrderType::Product}, {GOODS_B, OrderType::Product}, {RACK, OrderType::Furniture}}) {
            ProductInfo row;
            row.id = id;
            row.orderType = type;
            catalogue->productsByLicense.push_back(row);
        }
        Make();
    }

    // Also used to act out a restart: user data, bus and catalogue are kept, while the wallet
    // service and controller are new. The delivered event belongs to the controller, so it has to
    // be subscribed again each time.
    void Make() {
        currency = std::make_shared<OrderDeliveryController::CurrencyController>(userData, bus);
        controller = std::make_unique<OrderDeliveryController>(userData, currency, bus, catalogue, nullptr);
        controller->OnOrderDeliveredEvent.Subscribe([this](const OrderData& o) { delivered.push_back(o); });
    }

    std::int64_t Now() const { return TimeData::GetUtcNowAsTicks(); }
    std::vector<std::int64_t> ArrivalTimes() const {
        std::vector<std::int64_t> out;
        for (const auto& o : controller->Queue()) out.push_back(o.OrderEndTimeAsTicks);
        return out;
    }

    // First of the members, so the engine and its clock exist before the services and outlast
    // them.
    engine::Headless app;
    std::shared_ptr<UserData> userData;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> bus;
    std::shared_ptr<ShopData> catalogue;
    std::shared_ptr<OrderDeliveryController::CurrencyController> currency;
    std::unique_ptr<OrderDeliveryController> controller;
    std::vector<int> announced;
    std::vector<OrderData> delivered;
};

TEST_F(OrderDelivery, ArrivalTimesStackInCartOrderOnTheLastQueuedOrder) {
    // Taken before ordering. No frames run in between, so the clock stands still and arrival times
    // can be compared exactly.
    const std::int64_t t = Now();
    ASSERT_TRUE(controller->OrderProduct({{GOODS_A, Line(2, 1000)}, {GOODS_B, Line(1, 500)}}));
    // An order waits for the one before it, then 55 s plus 20 s for each box beyond the first,
    // counting those already queued. A: 55 + 20 = 75. B: 75 + 55 + 20 x (1 + 2 - 1) = 170.
    EXPECT_EQ(ArrivalTimes(), (std::vector<std::int64_t>{t + 75, t + 170}));
    // A later single box waits behind the three already queued.
    ASSERT_TRUE(controller->OrderProduct({{GOODS_B, Line(1, 500)}}));
    EXPECT_EQ(ArrivalTimes().back(), t + 170 + 55 + 20 * (1 + 3 - 1));
    // Counts cart lines, so two carts with three lines between them give 3, though four boxes were
    // ordered.
    EXPECT_EQ(userData->orderData.TotalOrderCount, 3);
    EXPECT_EQ(userData->wallet.Money, 100000 - 2000);
    // Only the head's own time, not that of the whole queue.
    EXPECT_EQ(controller->GetTimer()->Duration, 75);
}

TEST_F(OrderDelivery, SingleOrdersArriveAfterFiftyFiveSecondsAndTwentyMorePerBox) {
    for (auto [boxes, seconds] : {std::pair{1, 55}, {3, 95}}) {
        // Without this the second case would be stacked on the first and count its box as well.
        userData->orderData.OrderQueue->clear();
        const std::int64_t t = Now();
        ASSERT_TRUE(controller->OrderProduct({{GOODS_A, Line(boxes, 100)}}));
        EXPECT_EQ(ArrivalTimes(), std::vector<std::int64_t>{t + seconds}) << boxes << " boxes";
    }
}

TEST_F(OrderDelivery, TheSignalCarriesOnlyTheGoodsAndTheWholeCartIsPaid) {
    // The furniture comes first in the cart, so a signal that simply took the first line's price
    // would show up as 5000.
    ASSERT_TRUE(controller->OrderProduct({{RACK, Line(1, 5000, OrderType::Furniture)}, {GOODS_A, Line(1, 1200)}}));
    EXPECT_EQ(announced, std::vector<int>{1200});
    EXPECT_EQ(userData->wallet.Money, 100000 - 6200);
}

TEST_F(OrderDelivery, RefusedOrdersChangeNothing) {
    // An empty cart is no order: nothing charged, announced or queued.
    EXPECT_FALSE(controller->OrderProduct(OrderCart{}));
    // A cart the wallet cannot pay.
    EXPECT_FALSE(controller->OrderProduct({{GOODS_A, Line(1, 100001)}}));
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(controller->Queue().empty());
    EXPECT_EQ(userData->orderData.TotalOrderCount, 0);
    EXPECT_EQ(userData->wallet.Money, 100000);
    // With nothing queued the text is a dash, not "Finished", which is kept for an order whose
    // time is up.
    EXPECT_EQ(controller->GetRemainingTimeText(), "-");
}

TEST_F(OrderDelivery, TheHeadArrivesWhenItsTimerRunsOut) {
    ASSERT_TRUE(controller->OrderProduct({{GOODS_A, Line(1, 100)}, {GOODS_B, Line(2, 100)}}));
    EXPECT_EQ(controller->GetRemainingTimeText(), "00:55");
    // One step a second of play (a frame's remainder is dropped, so a little slower).
    app.RunSeconds(30.0);
    EXPECT_GE(controller->GetTimer()->Duration, 25);
    EXPECT_LE(controller->GetTimer()->Duration, 26);
    EXPECT_TRUE(delivered.empty());
    // Stops at the first delivery, so the timer can be read before it has counted down for the
    // next order.
    ASSERT_TRUE(app.RunUntil([&] { return !delivered.empty(); }, 60 * 30));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].ProductId, GOODS_A);
    // The timer now runs for the next order: 55 + 20 x (2 + 1 - 1) after the first.
    EXPECT_EQ(controller->GetTimer()->Duration, 95);
    EXPECT_TRUE(controller->IsAnyOrderActive());
}

TEST_F(OrderDelivery, OrdersKeepTravellingWhileTheGameIsInTheBackground) {
    ASSERT_TRUE(controller->OrderProduct({{GOODS_A, Line(1, 100)}, {GOODS_B, Line(1, 100)}}));
    // First arrives at +55, the second at +55 + 75 = +130.
    app.Background(100.0);
    app.RunFrames(2);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].ProductId, GOODS_A);
    EXPECT_NEAR(static_cast<double>(controller->GetTimer()->Duration), 30.0, 1.0);

    // A restart after everything was due delivers it all at start, in queue order.
    ASSERT_TRUE(controller->OrderProduct({{GOODS_A, Line(2, 100)}}));
    // Retires the old controller before the clock moves, so the deliveries recorded below come
    // from the new one alone.
    controller->Dispose();
    delivered.clear();
    // Moves the clock without running frames. The last order is due 95 s after the one ahead of
    // it, so 1000 s puts both in the past.
    app.clock().AdvanceSeconds(1000.0);
    Make();
    // Called after Make has subscribed, because overdue orders are delivered during this very call
    // and their events would otherwise be missed.
    controller->StartDeliveryTimer();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].ProductId, GOODS_B);
    EXPECT_EQ(delivered[1].ProductId, GOODS_A);
    // One event per order, carrying its box count, and not one event per box.
    EXPECT_EQ(delivered[1].ProductCount, 2);
    EXPECT_FALSE(controller->IsAnyOrderActive());
}

TEST_F(OrderDelivery, HurryingDeliversTheHeadAndMovesTheRestEarlier) {
    ASSERT_TRUE(controller->OrderProduct({{GOODS_A, Line(4, 100)}, {GOODS_B, Line(1, 100)}}));
    // 55 + 20 x 3 = 115 s for the head; 10 s of play leave 105.
    app.RunSeconds(10.2);
    // Read before the skip, since the skip replaces the duration with the next order's.
    const std::int64_t left = controller->GetTimer()->Duration;
    ASSERT_GE(left, 105);
    ASSERT_LE(left, 106);
    const std::int64_t secondBefore = controller->Queue()[1].OrderEndTimeAsTicks;
    std::vector<std::int64_t> reported;
    // The subscription is made on the timer itself and still reports after the skip, so the
    // controller has to keep using the same timer for the next order.
    controller->GetTimer()->OnDurationChangedEvent.Subscribe([&](std::int64_t d) { reported.push_back(d); });

    controller->SpeedUpTimer();
    ASSERT_EQ(delivered.size(), 1u);
    // The rest move up by the time the head had left. The second was due at 115 + 135 = 250 s;
    // with 105 s skipped it is due at 145, still 135 s after the skip at about 10 s.
    EXPECT_EQ(controller->Queue()[0].OrderEndTimeAsTicks, secondBefore - left);
    // The duration event tells the next order's time, not the 0 of the skip, so the
    // card stays up for it.
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), controller->GetTimer()->Duration);
    EXPECT_GT(reported.back(), 0);
}

TEST_F(OrderDelivery, EnergyPriceGrowsByTwoPerStartedMinute) {
    // The price is (seconds / 60) x 2 + 2 in whole numbers. 59 s gives 0 x 2 + 2 = 2, and 60 s
    // already gives 4, so an exact minute counts as the next one started.
    for (auto [seconds, energy] : {std::pair{1, 2}, {59, 2}, {60, 4}, {119, 4}, {120, 6}, {125, 6}, {179, 6}, {180, 8}}) {
        // Set straight on the timer, because the price depends on the duration alone and needs no
        // order.
        controller->GetTimer()->Duration = seconds;
        EXPECT_EQ(controller->GetEnergyCountByTime(), energy) << seconds << " s";
    }
}

TEST_F(OrderDelivery, RemainingTimeText) {
    // An order has to be queued, or the text would be a dash whatever the duration.
    ASSERT_TRUE(controller->OrderProduct({{GOODS_A, Line(1, 100)}}));
    // Below an hour the text is minutes and seconds. From an hour on it is hours and minutes: 3725
    // s is 1 h 2 min 5 s, shown as "01:02" with the seconds dropped. Zero and below read
    // "Finished".
    for (auto [seconds, text] : {std::pair<int, const char*>{90, "01:30"}, {0, "Finished"}, {-4, "Finished"}, {3725, "01:02"}}) {
        controller->GetTimer()->Duration = seconds;
        EXPECT_EQ(controller->GetRemainingTimeText(), text) << seconds;
    }
}

TEST_F(OrderDelivery, AnExpiryWithNothingQueuedDoesNothing) {
    // Both paths take the head of the queue, so each has to cope with there being none.
    controller->OnExpired();
    controller->SpeedUpTimer();
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(controller->Queue().empty());
}

}  // namespace
