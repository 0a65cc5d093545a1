// What the tutorials lay over the HUD must leave the HUD usable: the toast and the
// assistant's text both read, and the move stick works while the welcome asks to move.
#include "platform/engine/ui/RectTransform.h"
#include "store/player/PlayerMovementController.h"
#include "tests/store/tutorials/TutorialSteps.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
Rect WorldRectOf(engine::GameObject* o) { return o->GetComponent<engine::ui::RectTransform>()->WorldRect(); }

class TutorialOverlay : public tutorialtest::TutorialSteps {};

TEST_F(TutorialOverlay, TheToastStandsClearOfTheAssistantsTextAndTheHandButton) {
    Start(AfterTheTutorials("", 1));
    ASSERT_TRUE(TextShown()) << "the place-product tutorial speaks";
    RunSeconds(1.5);  // the view turns to the box, whose focus shows the tutorial's own toast
    const Rect assistant = WorldRectOf(Find<TutorialCanvas>(true)->GetReferences().assistantPanel);
    const Rect handButton = WorldRectOf(Object("InteractionButton"));
    const struct {
        const char* message;
        float scale;
    } cases[] = {{"Interact to pick and stock items.", UIWarningScreen::MESSAGE_SCALE},
                 {"Use the slider to set the price, then tap OK", UIWarningScreen::LONG_MESSAGE_SCALE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Toast()->WarnWithMessage(c.message, engine::Color::white());
        RunSeconds(UIWarningScreen::GROW_DURATION + 0.1);
        ASSERT_NEAR(Toast()->transform().localScale().x, c.scale, 1e-3f);
        const Rect toast = WorldRectOf(Toast()->gameObject());
        EXPECT_FALSE(Overlap(toast, assistant)) << "toast " << toast.y << ".." << toast.y + toast.height << ", assistant " << assistant.y
                                                << ".." << assistant.y + assistant.height;
        EXPECT_FALSE(Overlap(toast, handButton)) << "toast " << toast.y << ".." << toast.y + toast.height << ", hand button "
                                                 << handButton.y << ".." << handButton.y + handButton.height;
    }
}

TEST_F(TutorialOverlay, TheMoveStickMovesThePlayerWhileTheWelcomeAsksToMove) {
    Start("");
    TapUi("WelcomeCard");
    TapUi("AssistantCard");
    // Look by a drag on the look area, then wait for the move step.
    const Vector2 c = ScreenCentre();
    Drag(c + Vector2(c.x * 0.4f, 0), c + Vector2(c.x * 0.7f, 40), 12);
    RunSeconds(2.1);
    ASSERT_EQ(Text(), "Move Around");
    ASSERT_TRUE(Object("MoveTutorial") != nullptr);

    auto* player = Find<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerMovementController>();
    const Vector3 before = player->transform().position();
    const Vector2 stick = CentreOf(Object("MoveJoystick")->FindChild("Background"));
    Drag(stick, stick + Vector2(0, 80), 30);
    const Vector3 after = player->transform().position();
    EXPECT_GT(std::hypot(after.x - before.x, after.z - before.z), 0.2f) << "a drag on the stick walks the player";
    RunSeconds(2.1);
    EXPECT_TRUE(Done(1)) << "moving with the stick completes the welcome";
}

}  // namespace
