/*
 * Launches the whole store from prepared saves and checks which tutorial starts, at what moment,
 * and what the assistant then says. Most saves come from SaveWith, which plays a new game just
 * long enough to save it and then edits the JSON; a test launches that text, moves time on with
 * RunSeconds and compares the displayed text with the wording below. Levels, checkouts and shelves
 * are driven directly through the level controller, the signal bus and the rack, so no customer
 * has to be played out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/signals/SignalTransceiver.h"
#include "store/customers/CustomerTypes.h"
#include "store/levels/LevelUpController.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialCompletedSignal.h"
#include "store/tutorials/TutorialController.h"
#include "tests/store/StoreFixture.h"

namespace {

using LumaroSimulator::Scripts::Runtime::CustomerModule::CustomerSatisfiedSignal;
using LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpController;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::RackModule::RackView;
using LumaroSimulator::TutorialModule::Scripts::TutorialCanvas;
using LumaroSimulator::TutorialModule::Scripts::TutorialController;

// Both texts are compared whole, colour tags and curly apostrophe included. When the displayed
// wording changes, change it here too, or the EXPECT_NE checks pass without proving anything.
const std::string RESTOCK_TEXT = "Looks like we\u2019re out of stock! <color=#8CED30>Use your computer to restock.</color>";
const std::string LICENCE_TEXT = "<color=#8CED30>Buy a new Product License</color> to bring in more customers";

class TutorialChain : public storetest::StoreFixture {
protected:
    std::string Text() { return Find<TutorialCanvas>(true)->DisplayedAssistantText(); }
    bool Done(int id) { return Resolve<TutorialController>()->IsTutorialCompleted(id); }
    bool Shown(const std::string& name) { return Object(name) != nullptr; }

    // A new game's save with the given tutorials done and, when stocked, three
    // shampoos on the first shelf of the first rack.
    std::string SaveWith(const std::vector<int>& completed, bool stocked, const std::string& extra = "") {
        // The edits go into a save the game has just written itself, so every section left alone
        // keeps its new-game values. Quit ends this helper run before the caller launches the
        // edited text.
        Launch();
        SaveNow();
        nlohmann::json save = SavedGame();
        Quit();
        save["tutorialUserInfo"]["CompletedTutorials"] = completed;
        // Assigns the whole shelf entry instead of merging into it, so the entry holds just these
        // two fields afterwards.
        if (stocked) save["userRackInfo"]["RegisteredRacks"][0]["Shelves"][0] = {{"ProductCount", 3}, {"ProductId", 1}};
        // A merge patch joins objects key by key, so extra can add CustomerTutorialInfos beside
        // the CompletedTutorials set above. An array or plain value in extra replaces the old one
        // whole, and a null removes its key.
        if (!extra.empty()) save.merge_patch(nlohmann::json::parse(extra));
        return save.dump();
    }
};

TEST_F(TutorialChain, ANewGameStartsOnlyTheWelcomeWhenTheSplashEnds) {
    LaunchOptions o;
    o.passSplash = false;
    Launch(o);
    RunSeconds(3);
    EXPECT_FALSE(Shown("WelcomeCard")) << "nothing starts before the splash has ended";
    PassSplash();
    EXPECT_TRUE(Shown("WelcomeCard"));
    // The place-product tutorial waits for the welcome: no grab text, no box arrow.
    RunSeconds(1);
    EXPECT_EQ(Text().find("grab the box"), std::string::npos) << Text();
    EXPECT_FALSE(Done(1));
}

TEST_F(TutorialChain, ALevelUpAloneStartsNothingButTheNextLaunchStartsTheLicenceTutorial) {
    // The store is open, so the store day's closed-store hint stays away.
    const std::string save = SaveWith({1, 2, 3, 4, 5, 6, 7}, true, R"({"ShopLevel": 1, "userDayInfo": {"Day": 1, "IsStoreOpen": true}})");
    Launch(save);
    RunSeconds(1);
    EXPECT_FALSE(Find<TutorialCanvas>(true)->IsAssistantPanelShown()) << Text();
    Resolve<LevelUpController>()->AddXP(1000);
    RunSeconds(1);
    // Saving first puts the new level into the JSON read below. The assertion on it matters: had
    // the level not risen, the check that the licence text is absent would hold for the wrong
    // reason.
    SaveNow();
    ASSERT_GE(SavedGame()["ShopLevel"].get<int>(), 2);
    EXPECT_NE(Text(), LICENCE_TEXT);
    Relaunch();
    EXPECT_EQ(Text(), LICENCE_TEXT);
}

TEST_F(TutorialChain, RestockStartsTwoSecondsAfterTheCheckoutCountWhenTheRacksAreEmpty) {
    // One checkout of two is already counted, hence "1/2", so a single satisfied customer
    // completes tutorial 5. The shelves are left unstocked, so restock has nothing else to wait
    // for.
    Launch(SaveWith({1, 2, 3, 4}, false,
                    R"({"userDayInfo": {"Day": 1, "IsStoreOpen": true},
                        "tutorialUserInfo": {"CustomerTutorialInfos": [{"TutorialId": 5, "CustomerCount": 1}]}})"));
    ASSERT_EQ(Text(), "Checkout Customers 1/2");
    Resolve<SignalTransceiver>()->Fire(CustomerSatisfiedSignal{});
    ASSERT_TRUE(Done(5));
    // The two waits bracket the delay: nothing at 1.9 s, the text at 2.1 s.
    RunSeconds(1.9);
    EXPECT_NE(Text(), RESTOCK_TEXT);
    RunSeconds(0.2);
    EXPECT_EQ(Text(), RESTOCK_TEXT);
}

TEST_F(TutorialChain, RestockWaitsForTheLastShelfToEmptyThenTwoSeconds) {
    Launch(SaveWith({1, 2, 3, 4, 5}, true, R"({"userDayInfo": {"Day": 1, "IsStoreOpen": true}})"));
    // Three seconds is longer than the two-second delay, so a countdown that began at launch would
    // have shown its text by now.
    RunSeconds(3);
    EXPECT_NE(Text(), RESTOCK_TEXT) << "goods are still on the racks";
    auto* rack = Find<RackView>();
    ASSERT_NE(rack, nullptr);
    ASSERT_TRUE(Resolve<LumaroSimulator::Scripts::Runtime::RackModule::RackController>()->HasAnyProduct());
    // Two take-outs: the shelf empties on the second; the start follows 2 s after it.
    ASSERT_EQ(rack->TakeProducts(true, 0, 2).size(), 1u);  // two of the three
    RunSeconds(0.5);
    EXPECT_NE(Text(), RESTOCK_TEXT);
    rack->TakeProducts(true, 0, 0);
    ASSERT_FALSE(Resolve<LumaroSimulator::Scripts::Runtime::RackModule::RackController>()->HasAnyProduct());
    // By now 3.5 s have passed since the launch and 0.5 s since the first take-out, so the text
    // staying away for another 1.9 s shows that the delay counts from the emptying.
    RunSeconds(1.9);
    EXPECT_NE(Text(), RESTOCK_TEXT);
    RunSeconds(0.2);
    EXPECT_EQ(Text(), RESTOCK_TEXT);
}

}  // namespace
