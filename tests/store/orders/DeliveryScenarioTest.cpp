/*
 * Plays deliveries through the launched game: a save is written, the game starts from it, and
 * orders travel until they become boxes in the store. The tests order through the delivery
 * controller, then watch its timer, the delivery card, the boxes and the saved file. Start has to
 * run first in each test, because it launches the game and resolves the two controllers the
 * helpers use. Time comes from the headless clock, so arrivals can be set relative to launch and
 * are not tied to the real date.
 */
#include <nlohmann/json.hpp>

#include "../StoreFixture.h"
#include "store/boot/UIWarningScreen.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/BoxInfoUI.h"
#include "store/boxes/OrderBoxView.h"
#include "store/interaction/InteractionController.h"
#include "store/orders/OrderDeliveryController.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule;
using nlohmann::json;

constexpr std::int64_t LAUNCH_TIME = 1767225600;  // the headless clock's start, in Unix seconds
constexpr int SHAMPOO = 1, LIPSTICK = 3, SHOWER_GEL = 6;

// Adds order helpers to the store fixture. The two Order overloads differ in purpose: the one with
// a time writes a queue entry for a save, the other places a live order in the running game.
class Delivery : public storetest::StoreFixture {
protected:
    // A store with no boxes yet, the given wallet and orders in flight.
    void Start(int money, int energy, json queue = json::array(), const std::string& simScenario = "") {
        // TotalOrderCount is set to the queue's length, so the save agrees with the orders it
        // contains. RegisteredBoxes starts empty, so each box found later came from a delivery.
        json save = {{"ShopLevel", 1},
                     {"wallet", {{"Money", money}, {"Energy", energy}}},
                     {"orderData", {{"TotalOrderCount", queue.size()}, {"OrderQueue", queue}}},
                     {"userBoxInfo", {{"RegisteredBoxes", json::array()}}}};
        LaunchOptions o;
        o.saveJson = AfterTheTutorials(save.dump());
        o.simScenario = simScenario;
        Launch(o);
        // Resolved only after the launch, since the game's containers are what supply them.
        orders = Resolve<OrderDeliveryController>();
        boxes = Resolve<OrderBoxController>();
    }
    // The time is an absolute moment in Unix seconds, despite the field's name, so callers build
    // it from LAUNCH_TIME.
    static json Order(std::int64_t at, int productId, int count) {
        return {{"OrderEndTimeAsTicks", at}, {"ProductId", productId}, {"ProductCount", count}};
    }
    // Product ids in the order the boxes were registered, one entry per box: an order of two boxes
    // appears twice.
    std::vector<int> BoxProducts() {
        std::vector<int> out;
        for (OrderBoxView* box : boxes->Boxes()) out.push_back(box->GetProductInfo()->id);
        return out;
    }
    bool Order(int productId, int count) {
        const auto* row = Resolve<LumaroSimulator::ShopModule::Scripts::Runtime::ShopData>()->GetProductInfoById(productId);
        // The line carries the price of the whole line, not of one box, so the unit price is
        // multiplied by the count here.
        return orders->OrderProduct({{productId, OrderCartLine{count, row->GetPrice() * count, row->orderType}}});
    }
    // Gives null when no card is showing, and the tests use that as the sign that nothing is on
    // its way. Check it before calling CardText, which does not.
    engine::GameObject* Card() { return Object("OrderDeliveryInfoView"); }
    std::string CardText() { return Card()->FindChild("TimeText")->GetComponent<engine::ui::Text>()->text(); }

    std::shared_ptr<OrderDeliveryController> orders;
    std::shared_ptr<OrderBoxController> boxes;
};

TEST_F(Delivery, AnOrderArrivesAsBoxesThatLandInTheDeliveryArea) {
    Start(100000, 0);
    ASSERT_TRUE(Order(SHOWER_GEL, 2));
    RunFrames(1);
    ASSERT_NE(Card(), nullptr) << "the delivery card shows while an order travels";
    // Two boxes take 55 + 20 = 75 s.
    EXPECT_EQ(CardText(), "01:15");
    ASSERT_TRUE(RunUntil([&] { return boxes->Boxes().size() == 2; }, 60 * 80));
    // The boxes are counted as soon as they appear, still in the air. These seconds let them drop
    // before their positions are compared.
    RunSeconds(4.0);
    for (OrderBoxView* box : boxes->Boxes()) {
        const engine::Vector3 p = box->transform().position();
        EXPECT_NEAR(p.x, 92.6f, 1.2f);
        EXPECT_NEAR(p.z, 53.2f, 1.3f);
        EXPECT_LT(p.y, 0.7f) << "the boxes fall to the floor";
        EXPECT_EQ(box->ProductCount(), 12);
        EXPECT_FALSE(box->IsOpen());
    }
    EXPECT_EQ(Card(), nullptr) << "nothing left on the way";
    // The saved file is read from storage, so the game has to write it first.
    SaveNow();
    const json saved = SavedGame();
    ASSERT_EQ(saved["userBoxInfo"]["RegisteredBoxes"].size(), 2u);
    EXPECT_EQ(saved["userBoxInfo"]["RegisteredBoxes"][1]["ProductId"], SHOWER_GEL);
    EXPECT_EQ(saved["orderData"]["OrderQueue"].size(), 0u);
    // Counts orders, not boxes: one order of two boxes adds 1, while RegisteredBoxes above holds
    // 2.
    EXPECT_EQ(saved["orderData"]["TotalOrderCount"], 1);
}

TEST_F(Delivery, OrdersDueWhileTheGameWasClosedArriveAtStartInQueueOrder) {
    // Two orders are already late at launch, by 500 s and 20 s, and one is an hour away. The late
    // ones are delivered during the start, the shampoo as two boxes.
    Start(0, 0, json::array({Order(LAUNCH_TIME - 500, LIPSTICK, 1), Order(LAUNCH_TIME - 20, SHAMPOO, 2), Order(LAUNCH_TIME + 3600, SHOWER_GEL, 1)}));
    EXPECT_EQ(BoxProducts(), (std::vector<int>{LIPSTICK, SHAMPOO, SHAMPOO}));
    EXPECT_TRUE(orders->IsAnyOrderActive());
    // Launching uses up about 8 s of the clock before the timer is read, hence 3600 - 8, with 3 s
    // of slack either way.
    EXPECT_NEAR(static_cast<double>(orders->GetTimer()->Duration), 3600.0 - 8.0, 3.0);
}

TEST_F(Delivery, OrdersKeepTravellingWhileTheGameIsInTheBackground) {
    Start(0, 0, json::array({Order(LAUNCH_TIME + 100, LIPSTICK, 1), Order(LAUNCH_TIME + 200, SHAMPOO, 1), Order(LAUNCH_TIME + 900, SHOWER_GEL, 1)}));
    EXPECT_TRUE(boxes->Boxes().empty());
    // After 300 s away, the orders due at 100 and 200 have passed and the one at 900 has not. Both
    // arrive on return, although no frames ran to count them down.
    app().Background(300.0);
    RunFrames(2);
    EXPECT_EQ(BoxProducts(), (std::vector<int>{LIPSTICK, SHAMPOO}));
    // 300 s in the background plus about 8 s of launch leave 592 of the 900.
    EXPECT_NEAR(static_cast<double>(orders->GetTimer()->Duration), 900.0 - 308.0, 4.0);
}

TEST_F(Delivery, HurryingWithEnergyDeliversTheHeadAndShowsTheNextOrder) {
    Start(100000, 10);
    ASSERT_TRUE(Order(SHAMPOO, 4));   // 115 s: (115 / 60) x 2 + 2 = 4 energy
    ASSERT_TRUE(Order(LIPSTICK, 1));  // 115 + 55 + 80 s later
    RunFrames(2);
    EXPECT_EQ(Card()->FindChild("SkipWithEnergyButton")->FindChild("EnergyCountText")->GetComponent<engine::ui::Text>()->text(), "4");
    TapUi("SkipWithEnergyButton");
    EXPECT_EQ(BoxProducts().size(), 4u);
    // The 10 units less the 4 shown on the button.
    EXPECT_EQ(Resolve<OrderDeliveryController::CurrencyController>()->GetCurrencyAmount(LumaroSimulator::CurrencyModule::CurrencyType::Energy), 6);
    ASSERT_NE(Card(), nullptr) << "the card stays up for the next order";
    // The second order was due 135 s after the first. Skipping the first moves it up by the time
    // saved, so its full 135 s are what remains.
    EXPECT_EQ(CardText(), "02:15");

    // 135 s cost 6; with 6 left the second skip goes through, a third finds nothing to hurry.
    TapUi("SkipWithEnergyButton");
    EXPECT_EQ(BoxProducts().size(), 5u);
    EXPECT_EQ(Card(), nullptr);
}

TEST_F(Delivery, HurryingWithoutEnoughEnergyWarnsAndKeepsTheOrderTravelling) {
    // A single box takes 55 s, less than a full minute, so the skip costs the minimum of 2: one
    // more than this wallet holds.
    Start(100000, 1);
    ASSERT_TRUE(Order(SHAMPOO, 1));
    RunFrames(2);
    TapUi("SkipWithEnergyButton");
    RunFrames(2);
    EXPECT_TRUE(boxes->Boxes().empty());
    EXPECT_TRUE(orders->IsAnyOrderActive());
    auto* toast = Find<LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen>(true);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->WarningMessage()->text(), "Not Enough Energy");
}

TEST_F(Delivery, HurryingWithARewardedAdDeliversOnceTheAdIsWatched) {
    Start(100000, 0);
    ASSERT_TRUE(Order(SHAMPOO, 1));
    RunFrames(2);
    TapUi("SkipWithAdButton");
    EXPECT_TRUE(boxes->Boxes().empty()) << "nothing until the ad has been watched";
    // The wait is written as 60 frames for each of 15 s, well short of the 55 s trip, so the box
    // has to come from the ad and not from the timer.
    EXPECT_TRUE(RunUntil([&] { return boxes->Boxes().size() == 1; }, 60 * 15));
}

TEST_F(Delivery, ARewardedAdLeftEarlyChangesNothing) {
    // Both ad networks are told to withhold the reward, so the result does not depend on which of
    // them serves the ad.
    Start(100000, 0, json::array(),
          R"({"applovin": {"rewarded": {"reward": false}}, "admob": {"rewarded": {"reward": false}}})");
    ASSERT_TRUE(Order(SHAMPOO, 1));
    RunFrames(2);
    TapUi("SkipWithAdButton");
    // Long enough for the ad to end, but far less than the 55 s trip, so a box here could only
    // mean the reward was granted by mistake.
    RunSeconds(12.0);
    EXPECT_TRUE(boxes->Boxes().empty());
    EXPECT_TRUE(orders->IsAnyOrderActive());
}

TEST_F(Delivery, TheBoxCardTellsWhatTheFocusedBoxHolds) {
    Start(100000, 0);
    ASSERT_TRUE(Order(LIPSTICK, 1));
    // Delivers at once and takes no energy, which is why it works with an empty energy balance.
    // The charge belongs to the button's path.
    orders->SpeedUpTimer();
    RunFrames(2);
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    OrderBoxView* box = boxes->Boxes()[0];
    using LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController;
    engine::GameObject* card = engine().FindObject("BoxInfoUI");
    ASSERT_NE(card, nullptr);
    std::shared_ptr<InteractionController> interaction;
    // Either way the test ends up with the very controller the card listens to; events raised on
    // any other would not reach it.
    if (Container(KorvelInjector::ContextType::Scene)->CanResolveWithParents(KorvelInjector::TypeOf<InteractionController>())) {
        interaction = Resolve<InteractionController>();
    } else {
        // Until the scene binds the crosshair's controller, the card hears one of its own.
        interaction = std::make_shared<InteractionController>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        card->GetComponent<BoxInfoUI>()->Construct(interaction, Resolve<ProductAssetProvider>());
    }
    // The card is hidden by scaling it to zero, not by switching it off, so the checks here read
    // the scale.
    EXPECT_EQ(card->transform().localScale().x, 0.0f);

    interaction->OnInteractableFocused.Invoke(box);
    // Gives the scaling time to finish; the same pause follows each change below.
    RunSeconds(0.3);
    EXPECT_NEAR(card->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(card->FindChild("ProductName")->GetComponent<engine::ui::Text>()->text(), "Lipstick");
    EXPECT_EQ(card->FindChild("ProductCount")->GetComponent<engine::ui::Text>()->text(), "Count: 16");
    auto* image = card->FindChild("ProductImage")->GetComponent<engine::ui::RectTransform>();
    // The longer side is fitted to 60 and the other may be shorter, so the test holds whatever the
    // picture's proportions.
    EXPECT_FLOAT_EQ(std::max(image->sizeDelta().x, image->sizeDelta().y), 60.0f);

    // Another object's focus changes nothing; any loss of focus hides the card.
    interaction->OnInteractableFocused.Invoke(nullptr);
    RunSeconds(0.3);
    EXPECT_NEAR(card->transform().localScale().x, 1.0f, 1e-3f);
    interaction->OnInteractableLoseFocused.Invoke(box);
    RunSeconds(0.3);
    EXPECT_NEAR(card->transform().localScale().x, 0.0f, 1e-3f);
}

}  // namespace
