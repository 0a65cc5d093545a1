/*
 * Checks the tutorial display on small hand-built scenes in a headless engine, without the store.
 * The off-screen pointer is tested as plain arithmetic on a projected point. The assistant text is
 * tested through its override, which covers the tutorial's own text and panel state and gives them
 * back when it ends. The hand overlay is tested over time, by running the engine for part of an
 * animation and reading scale, position and opacity, and then against the settings panel, whose
 * toggle event hides and restores it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "framework/settings/SettingsPanel.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialTemplates.h"

namespace {

using namespace LumaroSimulator::TutorialModule::Scripts;
using engine::Vector2;
using engine::Vector3;

// Off-screen targets are measured from the screen centre (500, 250) and drawn in to a rectangle of
// half size 450 x 225. For (1200, 700) the offset is (700, 450); height is the tighter limit, 225
// / 450 = 0.5, so the pointer sits at (500 + 350, 250 + 225) = (850, 475). Its rotation is the
// offset's angle less 90 degrees, since the unrotated pointer points up: 32.74 - 90 = -57.26.
TEST(TutorialCanvasPointer, LiesOnTheInnerRectangleTowardsTheTarget) {
    struct Case {
        Vector3 projected;
        bool shown;
        Vector2 position;
        float rotation;
    };
    // A 1000 x 500 screen; the pointer stays on the rectangle at 0.9 of the half screen.
    const Case cases[] = {
        {{500, 250, 5}, false, {}, 0},
        {{500, 800, 5}, true, {500, 475}, 0},
        {{1500, 250, 5}, true, {950, 250}, -90},
        {{1200, 700, 5}, true, {850, 475}, -57.26f},
        {{0, 250, 5}, true, {50, 250}, 90},            // the edge counts as off screen
        {{700, 300, -5}, true, {50, 43.75f}, -245.38f},  // behind the camera: mirrored
    };
    // With a negative z the projected point itself is negated before the centre is taken off. So
    // (700, 300) becomes (-700, -300), an offset of (-1200, -550); scaled by 450 / 1200 = 0.375 it
    // gives (-450, -206.25) and the position (50, 43.75). Mirroring around the centre instead
    // would give a different height, 137.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.projected.x << "," << c.projected.y << "," << c.projected.z);
        auto placement = TutorialCanvas::PlacePointer(c.projected, 1000, 500);
        ASSERT_EQ(placement.has_value(), c.shown);
        // A target on the screen has no placement to compare.
        if (!placement) continue;
        EXPECT_NEAR(placement->position.x, c.position.x, 0.01f);
        EXPECT_NEAR(placement->position.y, c.position.y, 0.01f);
        EXPECT_NEAR(placement->rotationZ, c.rotation, 0.01f);
    }
}

// The smallest HUD the canvas needs: a root canvas, the tutorial canvas below it, and one panel
// with one text. The panel starts hidden, so a test that expects it shown has to show it first.
struct CanvasBench : ::testing::Test {
    engine::Headless h;
    TutorialCanvas* canvas = nullptr;
    engine::GameObject* panel = nullptr;
    engine::ui::Text* text = nullptr;

    CanvasBench() {
        engine::GameObject* root = engine::ui::CreateUIObject("Hud");
        root->AddComponent<engine::ui::Canvas>();
        engine::GameObject* o = engine::ui::CreateUIObject("TutorialCanvas", root);
        canvas = o->AddComponent<TutorialCanvas>();
        panel = engine::ui::CreateUIObject("AssistantPanel", o);
        text = engine::ui::CreateUIObject("AssistantText", panel)->AddComponent<engine::ui::Text>();
        TutorialCanvas::References r;
        r.assistantPanel = panel;
        r.assistantText = text;
        canvas->SetReferences(r);
        panel->SetActive(false);  // as the HUD builds it
        h.RunFrame();
    }
};

// While the override is on, calls from the tutorial are remembered and not displayed. The text B
// and the hidden panel arrive under A, and both take effect once the override ends, in place of
// the older "counting".
TEST_F(CanvasBench, OverrideHoldsTheTutorialsChangesUntilItEnds) {
    canvas->SetAssistantText("counting").SetAssistantPanel(true);
    canvas->SetAssistantTextOverride(true, "A");
    EXPECT_EQ(text->text(), "A");
    canvas->SetAssistantText("B").SetAssistantPanel(false);
    EXPECT_EQ(text->text(), "A");
    EXPECT_TRUE(panel->activeSelf());
    canvas->SetAssistantTextOverride(false);
    EXPECT_EQ(text->text(), "B");
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(CanvasBench, OverrideTwiceThenOffRestoresWhatCameBefore) {
    canvas->SetAssistantText("before").SetAssistantPanel(true);
    // The second call only replaces the text on show. If it also stored the current state for
    // later, "A" would be restored below and "before" would be lost.
    canvas->SetAssistantTextOverride(true, "A").SetAssistantTextOverride(true, "A2");
    EXPECT_EQ(text->text(), "A2");
    canvas->SetAssistantTextOverride(false);
    EXPECT_EQ(text->text(), "before");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(canvas->IsAssistantOverrideOn());
}

TEST_F(CanvasBench, OverrideOverAnEmptyTextStillEnds) {
    // Nothing shown when the store day's hint goes up: "off" must still take it down,
    // and later tutorial texts must show.
    canvas->SetAssistantTextOverride(true, "Your store is closed");
    canvas->SetAssistantTextOverride(false);
    // The end of the override must not depend on there being a text to restore. If an empty text
    // were taken to mean that no override is on, the hint would stay up and hold back what
    // follows.
    EXPECT_FALSE(canvas->IsAssistantOverrideOn());
    EXPECT_FALSE(panel->activeSelf());
    canvas->SetAssistantText("next tutorial").SetAssistantPanel(true);
    EXPECT_EQ(text->text(), "next tutorial");
    EXPECT_TRUE(panel->activeSelf());
}

// Builds the overlay from its registered template, as a panel of its own with no HUD around it.
struct OverlayBench : ::testing::Test {
    engine::Headless h;
    InGameTutorialInfoPanel* overlay = nullptr;

    OverlayBench() {
        // The template is loaded by its path, so it has to be registered before that lookup.
        RegisterTutorialTemplates();
        overlay = h.engine().Instantiate(engine::Resources::LoadTemplate<InGameTutorialInfoPanel>("Panels/InGameTutorialInfoPanel"));
        h.RunFrame();
    }
    engine::GameObject* Hand() const { return overlay->GetReferences().handImage->gameObject(); }
    float HandScale() const { return Hand()->transform().localScale().x; }
    float HandAlpha() const { return overlay->GetReferences().handImage->color().a; }
};

// One pulse lasts a second: 0.8 at the start, 0.6 after half a second, 0.8 again at one second.
// The first check is tight because no time has passed; the later ones allow 0.02 for where the
// frames fall.
TEST_F(OverlayBench, PulseBreathesBetweenPointEightAndPointSix) {
    overlay->Toggle(true, TutorialInfo().DisplayHand(Vector3(300, 200, 0), HandActionInfo::Scale(), 30, 185));
    EXPECT_TRUE(overlay->IsHandShown());
    EXPECT_NEAR(overlay->HandPosition().x, 300, 0.01f);
    EXPECT_NEAR(HandScale(), 0.8f, 1e-4f);
    h.RunSeconds(0.5);
    EXPECT_NEAR(HandScale(), 0.6f, 0.02f);
    h.RunSeconds(0.5);
    EXPECT_NEAR(HandScale(), 0.8f, 0.02f);
    overlay->Toggle(false, TutorialInfo());
    EXPECT_FALSE(overlay->IsHandShown());
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
}

TEST_F(OverlayBench, SwipeMovesFadesAndComesBackOpaqueWhenStopped) {
    overlay->Toggle(true, TutorialInfo().DisplayHand(Vector3(300, 200, 0), HandActionInfo::Slide(Vector2(200, 0)), 0, 120));
    const Vector3 start = Hand()->transform().localPosition();
    // Just before the first second ends, the hand has covered more than 150 of its 200 units and
    // has nearly faded out. At 1.3 s it is back at the start and opaque, resting before the next
    // swipe.
    h.RunSeconds(0.99);
    EXPECT_GT(Hand()->transform().localPosition().x, start.x + 150);
    EXPECT_LT(HandAlpha(), 0.2f);
    h.RunSeconds(0.31);
    EXPECT_NEAR(Hand()->transform().localPosition().x, start.x, 0.5f);
    EXPECT_GT(HandAlpha(), 0.9f);
    h.RunSeconds(0.8);  // fading out again
    overlay->Toggle(true, TutorialInfo().DisplayHand(Vector3(300, 200, 0), HandActionInfo::Scale(), 0, 120));
    // The swipe was stopped in the middle of a fade, and the pulse changes only the scale. Unless
    // starting a new hand resets the opacity, the pulsing hand would stay half transparent.
    EXPECT_FLOAT_EQ(HandAlpha(), 1.0f);
}

TEST_F(OverlayBench, SettingsPanelHidesTheOverlayWhileItIsOpenEvenAcrossAHide) {
    using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel;
    using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;
    auto* settings = engine::ui::CreateUIObject("Settings")->AddComponent<SettingsPanel>();
    auto* other = engine::ui::CreateUIObject("Other")->AddComponent<UIPanel>();
    h.RunFrame();
    engine::ui::Canvas* canvas = overlay->GetReferences().canvas;
    const TutorialInfo hand = TutorialInfo().DisplayHand(Vector3(100, 100, 0), HandActionInfo::Scale(), 0, 120);

    overlay->Toggle(true, hand);
    overlay->Toggle(true, hand);  // shown again without a hide: still one subscription
    // The event is shared by different panels, so the overlay has to check which one was toggled
    // and ignore the rest.
    UIPanel::OnToggledEvent().Invoke(other, true);
    EXPECT_TRUE(canvas->enabled());
    UIPanel::OnToggledEvent().Invoke(settings, true);
    EXPECT_FALSE(canvas->enabled());
    EXPECT_FALSE(overlay->IsShown());
    UIPanel::OnToggledEvent().Invoke(settings, false);
    // Closing the settings brings the hand back without another Toggle call.
    EXPECT_TRUE(canvas->enabled());

    // Hidden while the settings are open, then the settings close: the next hand shows.
    UIPanel::OnToggledEvent().Invoke(settings, true);
    // The overlay is hidden while its canvas is switched off, and the settings close while it is
    // hidden. The next show must still switch the canvas on, or the hand would be active but
    // invisible.
    overlay->Toggle(false, TutorialInfo());
    UIPanel::OnToggledEvent().Invoke(settings, false);
    overlay->Toggle(true, hand);
    EXPECT_TRUE(overlay->IsHandShown());
}

// The builder is given only a text and a position, so the size comes from its default. Asking for
// the info panel must leave the hand off.
TEST(TutorialInfoBuilders, InfoPanelHasItsDefaultSize) {
    TutorialInfo info = TutorialInfo().OpenInfoPanel("hi", Vector3(1, 2, 0));
    EXPECT_TRUE(info.infoPopUpInfo.isInfoPopUpActive);
    EXPECT_EQ(info.infoPopUpInfo.size.x, 1212);
    EXPECT_EQ(info.infoPopUpInfo.size.y, 449);
    EXPECT_FALSE(info.handInfo.isHandActive);
}

}  // namespace
