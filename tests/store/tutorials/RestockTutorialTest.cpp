// The restock tutorial on the real store scene: the computer, the order in the shop,
// the wait for the delivery and the delivered box, with what a player sees at each step.
#include <nlohmann/json.hpp>

#include "framework/persistence/UserData.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerTypes.h"
#include "store/shop/ComputerInteract.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopPanelTutorialHelper.h"
#include "store/shop/ShopUIPanel.h"
#include "store/tutorials/RestockTutorialRunner.h"
#include "framework/util/StateController.h"
#include "store/player/PlayerState.h"
#include "platform/engine/camera/Camera.h"
#include "tests/store/tutorials/TutorialSteps.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using namespace LumaroSimulator::ShopModule::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;
using LumaroSimulator::TutorialModule::Scripts::RestockTutorialRunner;

const std::string RESTOCK = "Looks like we\u2019re out of stock! <color=#8CED30>Use your computer to restock.</color>";
const std::string WAITING = "<color=#8CED30>Your order will be here in just a few seconds.</color> Wow, that was quick!\n";
const std::string STOCK_THESE = "Let\u2019s <color=#8CED30>stock these items</color> too!";

class RestockTutorial : public tutorialtest::TutorialSteps {
protected:
    // The two racks sold empty after the first two customers, the store still open (the
    // store day's closed-store hint would stand over the tutorial's text).
    static std::string SoldOut() {
        json save = storetest::PreparedStoreSave({1, 2, 3, 4, 5}, 0);
        save["userDayInfo"] = {{"Day", 1}, {"IsStoreOpen", true}};
        return save.dump();
    }
    KorvelGames::UserModule::Scripts::Runtime::UserData& Data() { return *Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>(); }
    bool Ordered() { return Data().tutorialUserInfo.RestockTutorialInfo.ProductOrdered; }
    bool Arrived() { return Data().tutorialUserInfo.RestockTutorialInfo.ProductArrived; }
    ShopUIPanel* Shop() { return Find<ShopUIPanel>(true); }
    ProductsSectionView* Products() { return Find<ProductsSectionView>(true); }
    void FaceComputer() {
        engine::GameObject* screen = Find<ComputerInteract>(true)->gameObject()->FindChild("Screen");
        StandAndLookAt(screen->transform().position(), Vector3(93, 0, 51.5f), 1.8f);
        ASSERT_NE(Focused<ComputerInteract>(), nullptr);
    }
    void OpenShopAtTheComputer() {
        ASSERT_NO_FATAL_FAILURE(FaceComputer());
        TapUi("InteractionButton");
        ASSERT_TRUE(RunUntil([&] { return Shop()->gameObject()->activeInHierarchy() && Shop()->AnimationsCompleted(); }, 120));
        RunFrames(2);
    }
    void TapChild(engine::Component* parent, const std::string& child) { Tap(parent->gameObject()->FindChild(child)); }
    static Vector3 At(engine::Component* c, float dx = 0, float dy = 0) { return c->gameObject()->transform().position() + Vector3(dx, dy, 0); }
};

TEST_F(RestockTutorial, OrderOnTheComputerWaitForTheDeliveryAndPickUpTheBox) {
    Start(SoldOut());
    // Ordering, away from the computer: the text and the computer's arrow.
    EXPECT_EQ(Text(), RESTOCK);
    EXPECT_TRUE(TextShown());
    EXPECT_TRUE(Arrow(RestockTutorialRunner::COMPUTER_ARROW));
    EXPECT_FALSE(HandShown());
    ASSERT_NO_FATAL_FAILURE(FaceComputer());
    EXPECT_EQ(ToastText(), "Tap to use your laptop");
    EXPECT_TRUE(ToastWhite());
    EXPECT_TRUE(HandOnInteractButton());

    // In the shop: the text goes and the guide leads to the second card, then to ordering.
    ASSERT_NO_FATAL_FAILURE(OpenShopAtTheComputer());
    EXPECT_FALSE(TextShown());
    ShopProductView* second = Products()->GetShopProductView(1);
    EXPECT_TRUE(HandAt(At(second->GetButtonForTutorial(), 45, -10)));
    TapChild(second, "AddButton");
    RunFrames(2);
    EXPECT_TRUE(HandAt(At(Shop()->GetTutorialHelper()->_buyButton.Get(), -60)));
    TapUi("BuyButton");
    RunFrames(3);
    EXPECT_TRUE(Ordered());
    EXPECT_TRUE(HandAt(At(Shop()->GetTutorialHelper()->_exitButton.Get())));

    // Waiting: the text says it comes soon, the hand is on the hurry button.
    TapUi("ExitButton");
    RunFrames(3);
    EXPECT_EQ(Text(), WAITING);
    EXPECT_TRUE(TextShown());
    EXPECT_FALSE(Arrow(RestockTutorialRunner::COMPUTER_ARROW));
    EXPECT_TRUE(HandAt(PositionOf("SkipWithEnergyButton") + Vector3(40, -22, 0)));
    EXPECT_FALSE(Arrow(RestockTutorialRunner::BOX_ARROW));

    // Hurried with energy: delivered; once the box is at rest the arrow points at it.
    TapUi("SkipWithEnergyButton");
    ASSERT_TRUE(RunUntil([&] { return Arrived(); }, 60));
    EXPECT_FALSE(HandShown());
    ASSERT_TRUE(RunUntil([&] { return Text() == STOCK_THESE; }, 60));
    ASSERT_TRUE(RunUntil([&] { return Arrow(RestockTutorialRunner::BOX_ARROW); }, 60 * 6)) << "the delivered box never came to rest";
    EXPECT_FALSE(Done(6));
    RunSeconds(1);  // the arrow turns the view to the box

    // The box in hand completes it, once, and the five-customer count begins once.
    auto* box = Resolve<OrderDeliveryModule::OrderBoxController>()->GetLastSpawnedOrderBox();
    ASSERT_NE(box, nullptr);
    StandAndLookAt(box->transform().position() + Vector3(0, 0.15f, 0), Vector3(91, 0, 49), 2.0f);
    ASSERT_EQ(Focused<OrderDeliveryModule::OrderBoxView>(), box);
    TapUi("InteractionButton");
    ASSERT_TRUE(Hands()->HasGrippable());
    EXPECT_TRUE(Done(6));
    EXPECT_FALSE(Arrow(RestockTutorialRunner::BOX_ARROW));
    EXPECT_EQ(Text(), "Checkout Customers 0/5");
    // Focus, state and panel events keep coming: nothing completes or starts again.
    ASSERT_NO_FATAL_FAILURE(OpenShopAtTheComputer());
    TapUi("ExitButton");
    RunFrames(3);
    EXPECT_EQ(completions, std::vector<int>{6});
    EXPECT_EQ(Text(), "Checkout Customers 0/5");
    SaveNow();
    EXPECT_EQ(SavedGame()["tutorialUserInfo"]["RestockTutorialInfo"]["ProductOrdered"], true);
    EXPECT_EQ(SavedGame()["tutorialUserInfo"]["RestockTutorialInfo"]["ProductArrived"], true);
}

TEST_F(RestockTutorial, AnOrderWithNoGoodsIsNotTheRestock) {
    Start(SoldOut());
    ASSERT_NO_FATAL_FAILURE(OpenShopAtTheComputer());
    TapUi("BuyButton");  // an empty cart
    RunFrames(2);
    EXPECT_FALSE(Ordered()) << "an empty order";
    Tap(Products()->_furnitureSectionButton->gameObject());
    TapChild(Products()->GetShopProductView(0), "AddButton");
    TapUi("BuyButton");
    RunFrames(2);
    ASSERT_TRUE(Data().orderData.OrderQueue && !Data().orderData.OrderQueue->empty()) << "the rack was ordered";
    EXPECT_FALSE(Ordered()) << "a rack alone restocks no shelf";
    TapUi("ExitButton");
    RunFrames(3);
    // A rack on its way: the ordering step waits quietly, with no hand.
    EXPECT_FALSE(HandShown());
    SaveNow();
    EXPECT_NE(SavedGame()["tutorialUserInfo"]["RestockTutorialInfo"]["ProductOrdered"], true);
}

TEST_F(RestockTutorial, StartedWhileSeatedTheHandPointsAtLeavingTheRegister) {
    // One customer short of the two-customer count, the racks already sold empty.
    json save = json::parse(SoldOut());
    save["tutorialUserInfo"] = {{"CompletedTutorials", {1, 2, 3, 4}}, {"CustomerTutorialInfos", {{{"TutorialId", 5}, {"CustomerCount", 1}}}}};
    Start(save.dump());
    auto* counter = Find<CustomerModule::CheckoutNpcTargetView>();
    StandAndLookAt(counter->GetTutorialPoint()->transform().position(), Vector3(91, 0, 46.5f), 1.8f);
    ASSERT_NE(Focused<CustomerModule::CheckoutNpcTargetView>(), nullptr);
    TapUi("InteractionButton");
    RunSeconds(1);
    ASSERT_NE(Object("LeaveCheckOutButton"), nullptr);
    Resolve<SignalTransceiver>()->Fire(CustomerModule::CustomerSatisfiedSignal{});  // the second customer served
    ASSERT_TRUE(Done(5));
    RunSeconds(2.1);
    EXPECT_EQ(Text(), RESTOCK);
    EXPECT_TRUE(HandAt(PositionOf("LeaveCheckOutButton"))) << "the hand on the leave button";
    EXPECT_FALSE(Arrow(RestockTutorialRunner::COMPUTER_ARROW)) << "no computer arrow while seated";
    TapUi("LeaveCheckOutButton");
    RunSeconds(1);
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(Arrow(RestockTutorialRunner::COMPUTER_ARROW)) << "off the seat, the computer's arrow";
}

}  // namespace
