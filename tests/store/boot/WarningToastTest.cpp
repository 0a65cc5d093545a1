/*
 * Drives the warning toast through a headless engine and checks its text, colour, size and
 * lifetime at chosen moments. The fixture builds a canvas, the toast and its text child, then
 * leaves the toast hidden; each test shows it with WarnWithMessage and moves game time on by hand.
 * One showing lasts 3 s: it grows from zero, holds, and shrinks linearly from 2.5 s to 3 s.
 * Samples are taken 0.05 s either side of a phase's edge, so a changed duration shows up as a
 * failed check.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Headless.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "store/boot/UIWarningScreen.h"

using LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;

namespace {

struct WarningToast : ::testing::Test {
    engine::Headless h;
    UIWarningScreen* toast = nullptr;
    engine::ui::Text* text = nullptr;

    WarningToast() {
        // The text has to be handed to the toast before the first warning, which writes its
        // message and colour there. The root is switched off last, so that each test starts from a
        // hidden toast and sees WarnWithMessage turn it on.
        engine::GameObject* canvas = engine::ui::CreateUIObject("Hud");
        canvas->AddComponent<engine::ui::Canvas>();
        engine::GameObject* root = engine::ui::CreateUIObject("WarningScreen", canvas);
        toast = root->AddComponent<UIWarningScreen>();
        text = engine::ui::CreateUIObject("Message", root)->AddComponent<engine::ui::Text>();
        toast->SetWarningMessage(text);
        root->SetActive(false);
        h.RunFrame();
    }

    engine::GameObject* Object() const { return toast->gameObject(); }
    float Scale() const { return Object()->transform().localScale().x; }
};

}  // namespace

TEST_F(WarningToast, LengthIsCountedInUtf16Units) {
    // The size changes between 35 and 36 units. The apostrophe row has 37 bytes but 35 units, so a
    // byte count would wrongly enlarge it. The emoji row has 35 characters but 36 units, so a
    // count of characters would wrongly leave it at 1.
    struct Case {
        std::string message;
        std::size_t units;
        float scale;
    };
    const std::string apostrophe = "\xE2\x80\x99";    // one unit, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";     // two units, four bytes
    const Case cases[] = {
        {std::string(35, 'a'), 35, 1.0f},
        {std::string(36, 'a'), 36, 1.5f},
        {"Can" + apostrophe + "t" + std::string(30, 'x'), 35, 1.0f},
        {std::string(34, 'a') + emoji, 36, 1.5f},
        {"", 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(UIWarningScreen::Utf16Length(c.message), c.units);
        // The same toast is reused, so from the second case on each warning interrupts one that is
        // still holding, and the new scale must replace the old.
        toast->WarnWithMessage(c.message);
        h.RunSeconds(1.0);  // grown, holding
        EXPECT_FLOAT_EQ(Scale(), c.scale);
    }
}

TEST_F(WarningToast, PopsHoldsShrinksAndHides) {
    toast->WarnWithMessage("Not Enough Money");
    EXPECT_TRUE(Object()->activeSelf());
    EXPECT_EQ(Object()->transform().localScale(), engine::Vector3(0));
    EXPECT_EQ(text->text(), "Not Enough Money");

    h.RunSeconds(0.25);
    EXPECT_GT(Scale(), 0.0f);
    h.RunSeconds(0.3);  // 0.55 s: grown
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    h.RunSeconds(1.9);  // 2.45 s: still holding
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    h.RunSeconds(0.3);  // 2.75 s: halfway down, linear
    EXPECT_NEAR(Scale(), 0.5f, 0.05f);
    EXPECT_TRUE(Object()->activeSelf());
    h.RunSeconds(0.2);  // 2.95 s
    EXPECT_TRUE(Object()->activeSelf());
    h.RunSeconds(0.1);  // 3.05 s
    EXPECT_FALSE(Object()->activeSelf());
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(toast->CurrentSequence().IsActive());
}

TEST_F(WarningToast, TwoWarningsInOneFrameShowOnlyTheSecondForItsFullTime) {
    toast->WarnWithMessage("first");
    toast->WarnWithMessage("second", engine::Color::white());
    // Both calls fall at time zero, so 2.95 s and 3.05 s lie on either side of the second
    // warning's end.
    h.RunSeconds(2.95);
    EXPECT_TRUE(Object()->activeSelf());
    EXPECT_EQ(text->text(), "second");
    EXPECT_EQ(text->color(), engine::Color::white());
    h.RunSeconds(0.1);
    EXPECT_FALSE(Object()->activeSelf());
}

TEST_F(WarningToast, DefaultIsOpaqueRedAndAGivenColourIsUsedOnTheSameAnimation) {
    toast->WarnWithMessage("refused");
    EXPECT_EQ(text->color(), engine::Color(1, 0, 0, 1));
    h.RunSeconds(1.0);
    const float redScale = Scale();

    toast->WarnWithMessage("refused", engine::Color::white());
    EXPECT_EQ(text->color(), engine::Color::white());
    h.RunSeconds(1.0);
    EXPECT_FLOAT_EQ(Scale(), redScale);

    toast->WarnWithMessage("again");  // no colour: back to red
    EXPECT_EQ(text->color(), engine::Color(1, 0, 0, 1));
}

TEST_F(WarningToast, RestartKillsTheRunningToastWithoutCompletingIt) {
    toast->WarnWithMessage("first");
    h.RunSeconds(2.8);  // shrinking
    // The handle is kept because CurrentSequence gives the second warning's sequence after the
    // restart. Killed and completed are told apart here: a completed sequence would have run the
    // step that hides the toast.
    tween::Sequence first = toast->CurrentSequence();
    toast->WarnWithMessage("second");
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(first.IsComplete());
    EXPECT_EQ(Object()->transform().localScale(), engine::Vector3(0));
    EXPECT_TRUE(Object()->activeSelf());

    // The first toast would have ended here; its completion must not hide the second.
    h.RunSeconds(0.4);
    EXPECT_TRUE(Object()->activeSelf());
    EXPECT_GT(Scale(), 0.0f);
    // 0.4 s and 2.55 s add up to 2.95 s since the restart, so the second toast gets its full time
    // and nothing is carried over from the first.
    h.RunSeconds(2.55);  // 2.95 s into the second
    EXPECT_TRUE(Object()->activeSelf());
    h.RunSeconds(0.1);
    EXPECT_FALSE(Object()->activeSelf());
}

TEST_F(WarningToast, RunsOnGameTime) {
    // Four seconds is longer than a whole showing, so a toast running on unscaled time would
    // already be gone. With the scale back at 1 it still needs its full 3 s, which shows that none
    // of the paused time was counted.
    h.engine().SetTimeScale(0);
    toast->WarnWithMessage("paused");
    h.RunSeconds(4.0);
    EXPECT_TRUE(Object()->activeSelf());
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    h.engine().SetTimeScale(1);
    h.RunSeconds(3.05);
    EXPECT_FALSE(Object()->activeSelf());
}
