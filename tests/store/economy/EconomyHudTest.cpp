/*
 * Checks the currency counters, the level bar and the level-up panel in the launched game. Tests
 * change the wallet or the experience through the resolved controllers and read the result from
 * the HUD objects, which must follow without being asked. Balances and experience come from the
 * save given to Launch, or from a new game when there is none. Closing panels need some running
 * time before their state is checked.
 */
#include <gtest/gtest.h>

#include "store/player/ShopButton.h"

#include "platform/engine/ui/Text.h"
#include "store/economy/CurrencyController.h"
#include "store/levels/LevelUpController.h"
#include "store/shop/ShopUIPanel.h"
#include "tests/store/StoreFixture.h"

using LumaroSimulator::CurrencyModule::CurrencyController;
using LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpController;

namespace {

struct EconomyHud : storetest::StoreFixture {
    // Takes the first Text on the object or below it, hidden ones included. A missing object is
    // reported under its name and then reads as empty, so the test goes on instead of crashing.
    std::string Text(const std::string& counter) {
        engine::GameObject* o = Object(counter);
        EXPECT_NE(o, nullptr) << counter;
        auto* text = o ? o->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
        return text ? text->text() : "";
    }
};

}  // namespace

TEST_F(EconomyHud, ANewGameShowsFortyDollarsFullEnergyAndLevelOne) {
    Launch();
    // The shipped tables load whole.
    EXPECT_FALSE(log.Contains("ShopData:"));
    EXPECT_FALSE(log.Contains("LevelUpData:"));
    EXPECT_EQ(Text("MoneyCurrencyView"), "40.00 $");
    EXPECT_EQ(Text("EnergyCurrencyView"), "100");
    EXPECT_EQ(Text("ShopLevelUI"), "SHOP LVL 1");

    // Every change shows at once, whichever currency changed.
    auto wallet = Resolve<CurrencyController>();
    // 4000 - 5000 = -1000: the counter has to show a debt with its sign.
    wallet->AddMoney(-5000);
    EXPECT_EQ(Text("MoneyCurrencyView"), "-10.00 $");
    wallet->TryPurchaseWithEnergy(40, true);
    EXPECT_EQ(Text("EnergyCurrencyView"), "60");

    // A counter that is gone no longer listens.
    engine::GameObject::Destroy(Object("MoneyCurrencyView"));
    // Gives the destruction a frame to take effect before the next money signal goes out.
    RunFrames(1);
    wallet->AddMoney(100);
    EXPECT_EQ(Text("EnergyCurrencyView"), "60");
}

TEST_F(EconomyHud, ASavedGameShowsItsBalancesAndItsLevelBar) {
    Launch(R"({"ShopLevel": 2, "XP": 85, "wallet": {"Money": 123456, "Energy": 7}})");
    EXPECT_EQ(Text("MoneyCurrencyView"), "1234.56 $");
    EXPECT_EQ(Text("EnergyCurrencyView"), "7");
    EXPECT_EQ(Text("ShopLevelUI"), "SHOP LVL 2");
    // Level 2 runs from 50 to 120 XP: 85 is half way.
    engine::GameObject* bar = Object("ShopLevelUI")->FindChild("ExperienceBar");
    ASSERT_NE(bar, nullptr);
    auto* rect = bar->FindChild("Fill")->GetComponent<engine::ui::RectTransform>();
    // The fill slides with progress: (85 - 50) / (120 - 50) = 0.5, so it stands at half its own
    // width.
    EXPECT_NEAR(rect->anchoredPosition().x, 0.5f * rect->rect().width, 0.01f);

    // 85 + 35 = 120 lands exactly on the next threshold. That already counts as level 3, whose bar
    // starts empty at x = 0.
    Resolve<LevelUpController>()->AddXP(35);
    EXPECT_EQ(Text("ShopLevelUI"), "SHOP LVL 3");
    EXPECT_NEAR(rect->anchoredPosition().x, 0.0f, 0.01f);
}

TEST_F(EconomyHud, TheFifthCustomerOpensTheLevelUpPanelUntilThePlayerMovesOn) {
    Launch();
    auto levels = Resolve<LevelUpController>();
    // Four customers bring 40 XP, short of the 50 that level 2 needs; the fifth reaches it
    // exactly.
    for (int customer = 0; customer < 4; ++customer) levels->AddXP(10);
    EXPECT_EQ(Object("LevelUpUIPanel"), nullptr);

    levels->AddXP(10);
    RunSeconds(0.5);
    ASSERT_NE(Object("LevelUpUIPanel"), nullptr);
    EXPECT_EQ(Text("LevelBadge"), "2");
    EXPECT_NE(Object("Reward_1"), nullptr);
    EXPECT_EQ(Text("Reward_1"), "Licence 2 for sale");
    EXPECT_EQ(Text("ShopLevelUI"), "SHOP LVL 2");
    // The shop button's dot lights up (the button itself waits for the restock tutorial).
    auto* shopButton = Find<LumaroSimulator::Scripts::Runtime::PlayerModule::ShopButton>(true);
    ASSERT_NE(shopButton, nullptr);
    ASSERT_NE(shopButton->gameObject()->FindChild("Badge"), nullptr);
    EXPECT_TRUE(shopButton->gameObject()->FindChild("Badge")->activeSelf());

    TapUi("KeepPlayingButton");
    RunSeconds(0.5);
    EXPECT_EQ(Object("LevelUpUIPanel"), nullptr);

    SaveNow();
    const auto saved = SavedGame();
    EXPECT_EQ(saved["ShopLevel"], 2);
    // Experience is a running total and is not reset by a new level.
    EXPECT_EQ(saved["XP"], 50);
    EXPECT_EQ(saved["badgeInfo"]["Badges"], nlohmann::json::array({1, 3}));
}

TEST_F(EconomyHud, TappingACounterOpensTheShop) {
    Launch(AfterTheTutorials());
    for (const char* counter : {"MoneyCurrencyView", "EnergyCurrencyView"}) {
        // Names the counter in any failure, since both passes share the same checks.
        SCOPED_TRACE(counter);
        auto* shop = Find<LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel>(true);
        ASSERT_NE(shop, nullptr);
        ASSERT_FALSE(shop->gameObject()->activeSelf());
        TapUi(counter);
        RunSeconds(0.5);
        EXPECT_TRUE(shop->gameObject()->activeSelf());
        // Closes the shop again, so that the next counter starts from a hidden panel as asserted
        // above.
        shop->Close();
        RunSeconds(0.5);
    }
}
