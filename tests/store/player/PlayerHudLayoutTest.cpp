/*
 * Measures the held-box buttons and the placement panel at several screen sizes and checks that
 * they stay on the screen and clear of the other buttons. No box is picked up; the rectangles are
 * looked up by object name.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "tests/store/StoreFixture.h"

namespace {

using engine::Rect;

class PlayerHud : public storetest::StoreFixture {
protected:
    Rect On(const std::string& path) {
        engine::GameObject* o = nullptr;
        // If several objects share the name, the last one found wins. If there is none, the test
        // fails and goes on with a default rectangle.
        for (auto* candidate : engine().FindAll<engine::ui::RectTransform>(true))
            if (candidate->gameObject()->name() == path) o = candidate->gameObject();
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<engine::ui::RectTransform>()->WorldRect() : Rect();
    }
    static bool Inside(const Rect& inner, const Rect& outer) {
        // Half a pixel of slack for rounding: a left edge at -0.4 passes, one at -0.6 does not.
        const float e = 0.5f;
        return inner.xMin() >= outer.xMin() - e && inner.yMin() >= outer.yMin() - e && inner.xMax() <= outer.xMax() + e &&
               inner.yMax() <= outer.yMax() + e;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        // Strict comparisons, so rectangles that just share an edge, such as 0 to 100 and 100 to
        // 200, do not overlap.
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
};

}  // namespace

// The held-box buttons and the placement panel fit every screen shape and cover none
// of the buttons that stay on screen with them.
TEST_F(PlayerHud, BoxButtonsAndPlacementPanelFitBesideTheOtherButtons) {
    Launch();
    const std::vector<std::string> mine = {"ThrowBoxButton", "ToggleBoxButton", "PlaceButton", "PutProductAgainButton", "PlaceableUI"};
    const std::vector<std::string> others = {"InteractionButton", "JumpButton", "ShopButton", "MoneyCurrencyView"};
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::Screen::Current().SetSize(width, height);
        RunFrames(2);
        const Rect screen(0, 0, static_cast<float>(width), static_cast<float>(height));
        std::vector<Rect> placed;
        for (const auto& name : mine) {
            SCOPED_TRACE(name);
            const Rect r = On(name);
            EXPECT_TRUE(Inside(r, screen));
            for (const auto& other : others) EXPECT_FALSE(Overlap(r, On(other))) << other;
            // The panel may cover the held-box buttons, since it takes their place once placing
            // starts. It is last in the list, so no later rectangle is compared with it.
            if (name != "PlaceableUI") {
                for (const Rect& p : placed) EXPECT_FALSE(Overlap(r, p));
            }
            placed.push_back(r);
        }
    }
}
