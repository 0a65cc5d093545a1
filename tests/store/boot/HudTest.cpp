/*
 * Builds the store HUD in a headless engine at chosen screen sizes and checks its geometry,
 * starting state and draw order. Build sets the size, calls BuildHud and runs a frame, after which
 * the tests read world rectangles through On and compare them with Inside and Overlap. The screen
 * and the UI system are reached through Current(), so a test that builds more than once destroys
 * both canvases between builds. World rectangles start at the lower left corner of the screen,
 * with y growing upwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Headless.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UISystem.h"
#include "store/boot/scene/HudBuilder.h"

using namespace LumaroSimulator::Scripts::Runtime::StoreScene;
using engine::GameObject;
using engine::Rect;
using engine::ui::RequireRect;

namespace {

struct Hud : ::testing::Test {
    // Declared before hud, so the engine is constructed before the HUD pointers are filled and is
    // destroyed after them.
    engine::Headless h;
    HudObjects hud;

    // The size is set before building, and one frame runs before any rectangle is read. A second
    // call overwrites hud without destroying the objects it pointed to, which is left to the
    // caller.
    void Build(int width, int height) {
        engine::Screen::Current().SetSize(width, height);
        hud = BuildHud();
        h.RunFrame();
    }
    static Rect On(GameObject* o) { return RequireRect(o)->WorldRect(); }
    // Each side may stick out by a hundredth of a pixel, to absorb float rounding: a right edge at
    // 1280.005 still fits a screen 1280 wide, one at 1280.02 does not.
    static bool Inside(const Rect& inner, const Rect& outer) {
        const float e = 0.01f;
        return inner.xMin() >= outer.xMin() - e && inner.yMin() >= outer.yMin() - e && inner.xMax() <= outer.xMax() + e &&
               inner.yMax() <= outer.yMax() + e;
    }
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at x = 100 and one starting there are apart.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
    // Pairs each part with the object name it must carry. The warning screen is held as a
    // component, so its object is taken here, and Build must have run first.
    std::vector<std::pair<std::string, GameObject*>> Parts() const {
        return {{"MoveJoystick", hud.moveJoystick},
                {"RotationJoystick", hud.rotationJoystick},
                {"JumpButton", hud.jumpButton},
                {"InteractionButton", hud.interactionButton},
                {"ShopButton", hud.shopButton},
                {"CrossHairView", hud.crossHair},
                {"MoneyCurrencyView", hud.moneyCounter},
                {"EnergyCurrencyView", hud.energyCounter},
                {"ShopLevelUI", hud.levelView},
                {"OrderDeliveryInfoView", hud.orderDeliveryInfoView},
                {"TutorialCanvas", hud.tutorialCanvas},
                {"UIWarningScreen", hud.warningScreen->gameObject()},
                {"Panels", hud.panels}};
    }
};

}  // namespace

TEST_F(Hud, PartsAreNamedAndLaidOutInsideTheScreen) {
    // The first two sizes share the 16:9 shape and differ in scale; 2400x1080 is wider (20:9), so
    // it also shows parts that hold only for one aspect ratio.
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Build(width, height);
        const Rect screen(0, 0, static_cast<float>(width), static_cast<float>(height));
        const float w = screen.width, hgt = screen.height;

        for (auto& [name, object] : Parts()) {
            SCOPED_TRACE(name);
            // An ASSERT, because the next lines dereference the object.
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->name(), name);
            EXPECT_TRUE(Inside(On(object), screen));
        }

        // Sticks: move in the lower left, look over the whole right half.
        const Rect move = On(hud.moveJoystick), look = On(hud.rotationJoystick);
        EXPECT_NEAR(move.xMin(), 0, 0.01f);
        EXPECT_NEAR(move.yMin(), 0, 0.01f);
        EXPECT_LE(move.xMax(), w / 2);
        // At 2400x1080 the look area runs from x = 1200 to 2400 over the full height of 1080,
        // while the move stick must end at 1200 or before, so the two never compete for a touch.
        EXPECT_NEAR(look.xMin(), w / 2, 0.01f);
        EXPECT_NEAR(look.xMax(), w, 0.01f);
        EXPECT_NEAR(look.height, hgt, 0.01f);
        EXPECT_TRUE(Inside(On(hud.moveJoystickBackground->gameObject()), move));

        // Buttons on the right, apart from each other; the shop at the top.
        const Rect jump = On(hud.jumpButton), interact = On(hud.interactionButton), shop = On(hud.shopButton);
        EXPECT_GT(jump.xMin(), w / 2);
        EXPECT_LT(jump.center().y, hgt / 2);
        EXPECT_GT(interact.xMin(), w / 2);
        EXPECT_GT(shop.center().y, hgt / 2);
        EXPECT_FALSE(Overlap(jump, interact));
        EXPECT_FALSE(Overlap(jump, shop));
        EXPECT_FALSE(Overlap(interact, shop));

        // Crosshair and toast centred.
        EXPECT_NEAR(On(hud.crossHair).center().x, w / 2, 0.01f);
        EXPECT_NEAR(On(hud.crossHair).center().y, hgt / 2, 0.01f);
        EXPECT_NEAR(On(hud.warningScreen->gameObject()).center().x, w / 2, 0.01f);

        // Counters at the top, not on one another nor on the level view.
        const Rect money = On(hud.moneyCounter), energy = On(hud.energyCounter), level = On(hud.levelView);
        EXPECT_GT(money.yMin(), hgt / 2);
        EXPECT_FALSE(Overlap(money, energy));
        EXPECT_FALSE(Overlap(money, level));
        EXPECT_FALSE(Overlap(level, shop));
        EXPECT_NEAR(level.center().x, w / 2, 0.01f);

        // The reference layout scales with the screen: the jump button is 130 reference pixels wide.
        EXPECT_NEAR(jump.width, 130 * ReferenceResolutionRoot::ScaleFor(width, height), 0.01f);

        // The next pass overwrites hud, so both canvases are destroyed while their pointers are
        // still at hand, and a frame runs before the next build. Otherwise the HUD of the previous
        // size would still be around.
        GameObject::Destroy(hud.canvas->gameObject());
        GameObject::Destroy(hud.splashCanvas->gameObject());
        h.RunFrame();
    }
}

TEST_F(Hud, FollowsAScreenResize) {
    Build(1280, 720);
    // At 1280x720 one reference unit is one pixel, so the margin of 28 puts the right edge at
    // 1252.
    EXPECT_NEAR(On(hud.shopButton).xMax(), 1280 - 28, 0.01f);
    // Only the size changes here; the HUD is not rebuilt, so the same objects must move. The scale
    // becomes 1.5 and the margin 42, which puts the right edge at 1878 and the top edge at 1038.
    engine::Screen::Current().SetSize(1920, 1080);
    h.RunFrame();
    EXPECT_NEAR(On(hud.shopButton).xMax(), 1920 - 28 * 1.5f, 0.01f);
    EXPECT_NEAR(On(hud.shopButton).yMax(), 1080 - 28 * 1.5f, 0.01f);
    EXPECT_NEAR(On(hud.rotationJoystick).xMin(), 960, 0.01f);
    EXPECT_NEAR(On(hud.splashCanvas->gameObject()).width, 1920, 0.01f);
}

TEST_F(Hud, StartsWithOnlyThePlayingPartsShown) {
    Build(1280, 720);
    EXPECT_FALSE(hud.warningScreen->gameObject()->activeSelf());
    // Both names must lead to the same text component, since the check at the end reads the
    // toast's message through warningText.
    EXPECT_EQ(hud.warningScreen->WarningMessage(), hud.warningText);
    EXPECT_FALSE(hud.orderDeliveryInfoView->activeSelf());
    EXPECT_FALSE(hud.assistantPanel->activeSelf());
    EXPECT_EQ(hud.assistantText->text(), "");
    EXPECT_FALSE(hud.interactionHighlight->gameObject()->activeSelf());
    // The tutorial canvas is judged by its raycast blocking and not by its active flag: while
    // blocking is off, it does not take touches meant for the controls.
    EXPECT_FALSE(hud.tutorialCanvas->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts());
    EXPECT_EQ(hud.moneyText->text(), "0 $");
    EXPECT_TRUE(hud.splashCanvas->gameObject()->activeSelf());

    // The toast shows centred, over the HUD.
    hud.warningScreen->WarnWithMessage("Not Enough Money");
    // Gives the toast time to appear before it is measured; 640 is half of the 1280 pixel width.
    h.RunSeconds(1.0);
    EXPECT_NEAR(On(hud.warningText->gameObject()).center().x, 640, 0.01f);
    EXPECT_EQ(hud.warningText->text(), "Not Enough Money");
}

TEST_F(Hud, SplashCoversTheScreenAndDrawsOnTop) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(width);
        Build(width, height);
        GameObject* splash = hud.splashCanvas->gameObject();
        GameObject* backdrop = splash->FindChild("Backdrop");
        ASSERT_NE(backdrop, nullptr);
        const Rect cover = On(backdrop);
        EXPECT_NEAR(cover.xMin(), 0, 0.01f);
        EXPECT_NEAR(cover.yMin(), 0, 0.01f);
        EXPECT_NEAR(cover.width, width, 0.01f);
        EXPECT_NEAR(cover.height, height, 0.01f);
        EXPECT_TRUE(backdrop->GetComponent<engine::ui::Image>()->raycastTarget());
        EXPECT_EQ(hud.splashTitle->text(), "Lumaro Simulator");

        // Every graphic of the splash comes after every graphic of the HUD.
        auto order = engine::ui::UISystem::Current().DrawOrder();
        // Starts at the size of the list, meaning not found, so the assertion after the loop fails
        // before the index could be used out of range.
        std::size_t firstSplash = order.size();
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i]->gameObject()->IsChildOf(splash)) {
                firstSplash = i;
                break;
            }
        ASSERT_LT(firstSplash, order.size());
        EXPECT_GT(firstSplash, 10u);  // the HUD draws first
        // The backdrop has to be the first graphic of the splash, or it would cover the title and
        // bar drawn before it.
        EXPECT_EQ(order[firstSplash]->gameObject(), backdrop);
        // With firstSplash being the first match, this proves that the list splits into two
        // unbroken runs: everything else, then the splash.
        for (std::size_t i = firstSplash; i < order.size(); ++i) EXPECT_TRUE(order[i]->gameObject()->IsChildOf(splash));

        // The splash is wired: its bar's moving part starts left of the bar, its width the bar's.
        EXPECT_EQ(hud.splash->SliderTransform(), hud.splashSlider);
        EXPECT_EQ(hud.splash->CanvasGroup(), hud.splashGroup);
        const Rect bar = On(hud.splashSlider->gameObject()->parent());
        const Rect fill = On(hud.splashSlider->gameObject());
        // The moving part ends where the bar begins and is just as wide, so a shift by one bar
        // width fills the bar exactly: for a bar from 100 to 500 it starts at -300 to 100 and
        // needs to move 400.
        EXPECT_NEAR(fill.xMax(), bar.xMin(), 0.01f);
        EXPECT_NEAR(fill.width, bar.width, 0.01f);

        GameObject::Destroy(hud.canvas->gameObject());
        GameObject::Destroy(splash);
        h.RunFrame();
    }
}
