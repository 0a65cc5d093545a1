/*
 * Plays the store day in the launched game, from save to screen and back to save. A test writes a
 * save as JSON text, launches with it, acts through the signs or the on-screen buttons, and lets
 * frames run so the scene can react. It then reads the HUD texts and the visibility of named
 * objects, and two tests call SaveNow and check the written record. Money is kept in hundredths,
 * so 5400 in the save reads "54.00" on the summary.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "store/day/DayEndButton.h"
#include "store/day/DayEndPanel.h"
#include "store/day/DayUI.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "tests/store/StoreFixture.h"

using LumaroSimulator::Scripts::Runtime::DayModule::DayEndButton;
using LumaroSimulator::Scripts::Runtime::DayModule::DayEndPanel;
using LumaroSimulator::Scripts::Runtime::DayModule::OpenAndCloseSigns;
using LumaroSimulator::Scripts::Runtime::DayModule::StoreDayController;

namespace {

struct StoreDayScene : storetest::StoreFixture {
    // A save whose first tutorials are done (set price and open store included).
    static std::string SaveWithTutorials(const std::string& completed, const std::string& day = "") {
        // Both arguments are pasted in as raw JSON: "1, 2" becomes the array [1, 2], and day must
        // be a whole object. An empty day leaves the userDayInfo key out altogether.
        std::string json = R"({"wallet": {"Money": 5000, "Energy": 10}, "tutorialUserInfo": {"CompletedTutorials": [)" + completed + "]}";
        if (!day.empty()) json += R"(, "userDayInfo": )" + day;
        return json + "}";
    }
    std::string Text(const std::string& object) {
        auto* o = Object(object);
        return o && o->GetComponent<engine::ui::Text>() ? o->GetComponent<engine::ui::Text>()->text() : std::string("<none>");
    }
    std::string DayLine() { return Text("DayText") + "|" + Text("TimeText"); }

    // Uses the signs as the crosshair pick does: only when they accept a use.
    void UseSigns() {
        auto* signs = Find<OpenAndCloseSigns>(true);
        ASSERT_NE(signs, nullptr);
        if (signs->CanInteract()) signs->Interact({});
        RunFrames(2);
    }
    bool Shown(const std::string& name) {
        // Hidden objects are searched too, so a hidden one gives a plain false. A name that is not
        // found also records a failure, which keeps EXPECT_FALSE(Shown(...)) from passing on a
        // misspelt name.
        for (auto* o : engine().AllObjects(true))
            if (o->name() == name) return o->activeInHierarchy();
        ADD_FAILURE() << "no object " << name;
        return false;
    }
};

TEST_F(StoreDayScene, SignsOpenTheStoreOnlyAfterTheSetPriceTutorial) {
    Launch(SaveWithTutorials("1, 2"));
    UseSigns();
    auto day = Resolve<StoreDayController>();
    EXPECT_FALSE(day->IsStoreOpen());
    EXPECT_TRUE(Shown("ClosedSignGroup"));

    Launch(SaveWithTutorials("1, 2, 3"));
    UseSigns();
    // Resolved again because the controller held so far came from the first launch.
    day = Resolve<StoreDayController>();
    EXPECT_TRUE(day->IsStoreOpen());
    EXPECT_TRUE(Shown("OpenSignGroup"));
    EXPECT_FALSE(Shown("ClosedSignGroup"));
    SaveNow();
    EXPECT_EQ(SavedGame()["userDayInfo"]["IsStoreOpen"], true);
}

TEST_F(StoreDayScene, AClosedDayEndsOnTheSummaryAndTheNextDayStarts) {
    // Closed for the night, with the day's figures.
    Launch(SaveWithTutorials("1, 2, 3, 4",
                             R"({"Day": 3, "ElapsedTimeAfterStoreOpened": 720, "CustomerCount": 4, "SupplyCosts": -3000, "TotalCost": -3200, "Income": 5400, "IsStoreOpen": false})"));
    // The double gap is expected: DayLine adds the bar, and the time text itself starts with a
    // space.
    EXPECT_EQ(DayLine(), "Day 3| 09:00 PM");
    ASSERT_TRUE(Shown("DayEndButton"));
    TapUi("DayEndButton");
    RunSeconds(1.0);
    auto* panel = Find<DayEndPanel>(true);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
    const auto* window = panel->gameObject()->FindChild("Window");
    auto value = [&](const std::string& row) { return window->FindChild(row + "Row")->FindChild("Value")->GetComponent<engine::ui::Text>()->text(); };
    EXPECT_EQ(value("Customers served"), "4");
    EXPECT_EQ(value("Income"), "54.00");
    EXPECT_EQ(value("Supply costs"), "-30.00");
    // Costs are stored as negatives, and other costs are the total less supplies: -3200 + 3000 =
    // -200.
    EXPECT_EQ(value("Other costs"), "-2.00");
    // 5400 + (-3200) = 2200. The balance below is the wallet's 5000, which the day's figures do
    // not change.
    EXPECT_EQ(value("Profit"), "22.00");
    EXPECT_EQ(value("Balance"), "50.00");

    TapUi("NextDayButton");
    RunSeconds(1.0);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Shown("DayEndButton"));
    EXPECT_EQ(DayLine(), "Day 4| 09:00 AM");
    SaveNow();
    const auto saved = SavedGame()["userDayInfo"];
    EXPECT_EQ(saved["Day"], 4);
    EXPECT_EQ(saved["ElapsedTimeAfterStoreOpened"], 0);
    EXPECT_EQ(saved["Income"], 0);
}

TEST_F(StoreDayScene, AnOpenStoreClockResumesAfterARestart) {
    Launch(SaveWithTutorials("1, 2, 3, 4", R"({"Day": 2, "ElapsedTimeAfterStoreOpened": 700, "IsStoreOpen": true})"));
    // The clock ran on from 700 steps while the splash played.
    auto day = Resolve<StoreDayController>();
    const int elapsed = day->ElapsedTime();
    EXPECT_GT(elapsed, 700);
    // Steps come every 0.6 s, so the upper bound holds while the launch takes less than about 20
    // steps, or 12 s.
    EXPECT_LT(elapsed, 720);
    EXPECT_EQ(DayLine(), "Day 2|" + LumaroSimulator::Scripts::Runtime::DayModule::DayUI::GetTimeText(elapsed));
    EXPECT_TRUE(Shown("OpenSignGroup"));
    // Waits out just the steps that are left, for example 15 steps or 9 s from 705.
    RunSeconds((720 - elapsed) * 0.6);
    EXPECT_EQ(DayLine(), "Day 2| 09:00 PM");
    EXPECT_TRUE(Shown("ClosedSignGroup"));
    EXPECT_FALSE(Resolve<StoreDayController>()->IsStoreOpen());
}

}  // namespace
