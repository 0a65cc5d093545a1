/*
 * Tests the customer-counting tutorials by firing served-customer signals on the store's bus, then
 * reading the assistant text, the completion state and the count in the save. The fixture also
 * records completion signals, and its list survives a relaunch while the bus has to be resolved
 * again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/signals/SignalTransceiver.h"
#include "store/customers/CustomerTypes.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialCompletedSignal.h"
#include "store/tutorials/TutorialController.h"
#include "tests/store/StoreFixture.h"

namespace {

using LumaroSimulator::Scripts::Runtime::CustomerModule::CustomerSatisfiedSignal;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::TutorialModule::Scripts::TutorialCanvas;
using LumaroSimulator::TutorialModule::Scripts::TutorialCompletedSignal;
using LumaroSimulator::TutorialModule::Scripts::TutorialController;

class CheckoutTutorials : public storetest::StoreFixture {
public:
    std::vector<int> completions;
    std::shared_ptr<SignalTransceiver> bus;

    void Start(const std::string& save) {
        Launch(save);
        bus = Resolve<SignalTransceiver>();
        // Subscribing needs the launched store's bus, so completions during launch are not
        // recorded here; the second test asks the controller instead.
        bus->Subscribe<TutorialCompletedSignal>(this, &CheckoutTutorials::OnCompleted);
    }
    void TearDown() override {
        // The bus is null if Start never got that far. Unsubscribing and releasing it come before
        // the base class tears down the store.
        if (bus) bus->Unsubscribe<TutorialCompletedSignal>(this, &CheckoutTutorials::OnCompleted);
        bus.reset();
        StoreFixture::TearDown();
    }
    void OnCompleted(TutorialCompletedSignal s) { completions.push_back(s.TutorialId); }
    std::string Text() { return Find<TutorialCanvas>(true)->DisplayedAssistantText(); }
    int Count(int id) {
        // Saving first makes the file current. A result of -1 means no entry for the tutorial,
        // unlike a stored count of 0.
        SaveNow();
        const nlohmann::json save = SavedGame();
        for (const auto& e : save["tutorialUserInfo"]["CustomerTutorialInfos"])
            if (e["TutorialId"] == id) return e["CustomerCount"];
        return -1;
    }
};

TEST_F(CheckoutTutorials, TwoServedCustomersCompleteTheSecondCountAndResumeAfterARestart) {
    Start(R"({"ShopLevel": 1, "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4]}})");
    EXPECT_EQ(Text(), "Checkout Customers 0/2");
    bus->Fire(CustomerSatisfiedSignal{});
    EXPECT_EQ(Text(), "Checkout Customers 1/2");
    EXPECT_EQ(Count(5), 1);

    // Relaunching replaces the store, so the listener leaves the old bus and joins the new one.
    bus->Unsubscribe<TutorialCompletedSignal>(this, &CheckoutTutorials::OnCompleted);
    Relaunch();
    bus = Resolve<SignalTransceiver>();
    bus->Subscribe<TutorialCompletedSignal>(this, &CheckoutTutorials::OnCompleted);
    EXPECT_EQ(Text(), "Checkout Customers 1/2");
    bus->Fire(CustomerSatisfiedSignal{});
    bus->Fire(CustomerSatisfiedSignal{});  // after the goal: not counted
    // One entry over both runs shows that the extra customer did not complete the tutorial again.
    EXPECT_EQ(completions, std::vector<int>{5});
    EXPECT_TRUE(Resolve<TutorialController>()->IsTutorialCompleted(5));
    EXPECT_EQ(Count(5), 2);
}

TEST_F(CheckoutTutorials, ASavedCountAtTheGoalCompletesAtOnce) {
    Start(R"({"ShopLevel": 1, "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6],
              "CustomerTutorialInfos": [{"TutorialId": 7, "CustomerCount": 5}]}})");
    EXPECT_TRUE(Resolve<TutorialController>()->IsTutorialCompleted(7));
    // Customers served while no checkout tutorial runs are not counted.
    bus->Fire(CustomerSatisfiedSignal{});
    // Tutorial 5 was saved as completed without a count, and the signal must not create one.
    EXPECT_EQ(Count(5), -1);
    EXPECT_EQ(Count(7), 5);
}

}  // namespace
