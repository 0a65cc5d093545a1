#include <gtest/gtest.h>

#include "framework/settings/SettingsPanel.h"
#include "platform/engine/input/Input.h"
#include "store/shop/ComputerInteract.h"
#include "store/shop/ShopUIPanel.h"
#include "tests/store/StoreFixture.h"

using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel;
using LumaroSimulator::ShopModule::Scripts::Runtime::ComputerInteract;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel;

namespace {

class BackKeyTest : public storetest::StoreFixture {
protected:
    void PressEscape() {
        engine::InputSimulator input(engine());
        input.KeyDown(engine::KeyCode::Escape);
        RunFrames(1);
        input.KeyUp(engine::KeyCode::Escape);
        RunSeconds(0.5);  // a closing animation
    }
    static bool Open(engine::Component* panel) { return panel->gameObject()->activeInHierarchy(); }
};

// Escape closes the open panels from the top down, each as its own close button would,
// and does nothing once none is open.
TEST_F(BackKeyTest, EscapeClosesTheTopPanelLikeItsCloseButton) {
    Launch(AfterTheTutorials());
    auto* settings = Find<SettingsPanel>(true);
    auto* shop = Find<ShopUIPanel>(true);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(shop, nullptr);

    TapUi("SettingsButton");
    RunSeconds(0.5);
    ASSERT_TRUE(Open(settings));
    PressEscape();
    EXPECT_FALSE(Open(settings));

    // The shop on the computer, and the settings over it.
    Find<ComputerInteract>(true)->Interact({});
    RunSeconds(0.6);
    ASSERT_TRUE(Open(shop));
    settings->TogglePanel(true);
    RunSeconds(0.5);
    ASSERT_TRUE(Open(settings));
    PressEscape();
    EXPECT_FALSE(Open(settings));
    EXPECT_TRUE(Open(shop));
    PressEscape();
    EXPECT_FALSE(Open(shop));
    PressEscape();
    EXPECT_FALSE(Open(settings));
    EXPECT_FALSE(Open(shop));

    // Back in play: the settings button opens the panel again.
    TapUi("SettingsButton");
    RunSeconds(0.5);
    EXPECT_TRUE(Open(settings));
}

}  // namespace
