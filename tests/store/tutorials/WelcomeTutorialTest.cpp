/*
 * Plays the welcome tutorial from a new game with simulated taps, drags and key presses, checking
 * the text and the visible objects after each step. The order is fixed: two cards, then looking,
 * then moving, with waits that bracket the pauses in between. A second test launches a save with
 * later tutorials done and expects neither the welcome card nor the assistant panel.
 */
#include <gtest/gtest.h>

#include "platform/engine/input/Input.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialController.h"
#include "tests/store/StoreFixture.h"

namespace {

using LumaroSimulator::TutorialModule::Scripts::TutorialCanvas;
using LumaroSimulator::TutorialModule::Scripts::TutorialController;

class WelcomeTutorial : public storetest::StoreFixture {
protected:
    TutorialCanvas* Canvas() { return Find<TutorialCanvas>(true); }
    bool Shown(const std::string& name) { return Object(name) != nullptr; }
    std::string Text() { return Canvas()->DisplayedAssistantText(); }
    void DragLook() {
        const engine::Vector2 c = ScreenCentre();
        // The drag stays in the right half of the screen: at a width of 1000 the centre is 500, so
        // x runs from 700 to 850.
        Drag(c + engine::Vector2(c.x * 0.4f, 0), c + engine::Vector2(c.x * 0.7f, 40), 12);
    }
};

TEST_F(WelcomeTutorial, CardsThenLookThenMoveCompleteTheFirstTutorial) {
    Launch();
    auto controller = Resolve<TutorialController>();
    ASSERT_TRUE(Shown("WelcomeCard"));
    EXPECT_FALSE(Shown("AssistantCard"));
    RunSeconds(0.3);
    // Read after 0.3 s instead of at once, which gives the tint time to settle at its alpha.
    EXPECT_NEAR(Canvas()->GetReferences().tint->color().a, 0.7f, 0.01f);

    TapUi("WelcomeCard");
    EXPECT_FALSE(Shown("WelcomeCard"));
    ASSERT_TRUE(Shown("AssistantCard"));
    EXPECT_EQ(Text(), "Objective");

    TapUi("AssistantCard");
    EXPECT_EQ(Text(), "Take a look around!");
    EXPECT_TRUE(Shown("LookTutorial"));

    // Moving does not stand in for looking.
    HoldKey(engine::KeyCode::W, 0.5);
    // The walk just made lasted 0.5 s, longer than the 0.3 s that satisfies the move step later,
    // and still must not end the look step.
    EXPECT_TRUE(Shown("LookTutorial"));
    EXPECT_EQ(Text(), "Take a look around!");

    DragLook();
    RunSeconds(0.75);
    EXPECT_FALSE(Shown("LookTutorial"));
    EXPECT_FALSE(Canvas()->IsAssistantPanelShown());
    // Together with the 0.75 s above this makes 2.05 s since the drag: the look step has cleared
    // by the first check and the move step has appeared by the second.
    RunSeconds(1.3);
    EXPECT_EQ(Text(), "Move Around");
    EXPECT_TRUE(Canvas()->IsAssistantPanelShown());
    EXPECT_TRUE(Shown("MoveTutorial"));
    EXPECT_FALSE(controller->IsTutorialCompleted(1));

    HoldKey(engine::KeyCode::W, 0.3);
    RunSeconds(1.5);
    EXPECT_FALSE(controller->IsTutorialCompleted(1));
    // Counted from the end of the key press, the welcome is still open at 1.5 s and complete at
    // 2.1 s.
    RunSeconds(0.6);
    EXPECT_TRUE(controller->IsTutorialCompleted(1));
    EXPECT_FALSE(Shown("WelcomeTutorialPanel"));
    SaveNow();
    // A new game has no earlier completions, so id 1 is the first entry.
    EXPECT_EQ(SavedGame()["tutorialUserInfo"]["CompletedTutorials"][0], 1);
}

TEST_F(WelcomeTutorial, ALaterLaunchStartsNothingBeforeItsTime) {
    // Tutorials 1 to 7 done at shop level 1, the store open: nothing starts after the splash.
    Launch(R"({"ShopLevel": 1, "userDayInfo": {"Day": 1, "IsStoreOpen": true},
               "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7]}})");
    RunSeconds(1);
    EXPECT_FALSE(Shown("WelcomeCard"));
    // The card would betray the welcome starting again; the panel covers later tutorials that
    // speak through the assistant, such as the licence one.
    EXPECT_FALSE(Canvas()->IsAssistantPanelShown());
}

}  // namespace
