/*
 * Checks the wallet's rules for spending, adding and reporting money and energy.
 * CurrencyController changes the balances in the shared UserData and announces the outcome on the
 * bus: an update when a balance is set, or a refusal when a purchase fails and a warning was asked
 * for. The fixture records both kinds of signal, so tests can compare the stored balance with what
 * was announced. The last test adds CurrencyMessageTrigger, which turns refusals into the warning
 * toast.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/Text.h"
#include "store/boot/UIWarningScreen.h"
#include "store/economy/CurrencyController.h"
#include "store/economy/CurrencyMessageTrigger.h"

using namespace LumaroSimulator::CurrencyModule;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;

namespace {

struct WalletService : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::shared_ptr<SignalTransceiver> bus = std::make_shared<SignalTransceiver>();
    // Must stay below user and bus: members are built in order of declaration, and this one is
    // built from both.
    CurrencyController wallet{user, bus};
    std::vector<CurrencyUpdatedSignal> updates;
    std::vector<PurchaseFailedSignal> refusals;

    void SetUp() override {
        user->wallet.Money = 4000;
        user->wallet.Energy = 100;
        // The check inside the handler requires the balance to be stored before the signal is
        // fired. Firing first would hand listeners the old amount.
        bus->Subscribe<CurrencyUpdatedSignal>([this](CurrencyUpdatedSignal s) {
            // Handlers read the new balance from the controller.
            EXPECT_EQ(wallet.GetCurrencyAmount(s.CurrencyType), s.CurrentAmount);
            updates.push_back(s);
        });
        bus->Subscribe<PurchaseFailedSignal>([this](PurchaseFailedSignal s) { refusals.push_back(s); });
    }
};

}  // namespace

TEST_F(WalletService, SpendingExactlyTheBalanceSucceedsAndOneMoreIsRefused) {
    EXPECT_FALSE(wallet.TryPurchaseWithMoney(4001, true));
    EXPECT_EQ(user->wallet.Money, 4000);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].Currency, CurrencyType::Money);
    // A refused purchase leaves the balance alone and sends no update.
    EXPECT_TRUE(updates.empty());

    EXPECT_FALSE(wallet.TryPurchaseWithMoney(4001, false));
    EXPECT_EQ(refusals.size(), 1u);  // no warning asked for

    EXPECT_TRUE(wallet.TryPurchaseWithMoney(4000, true));
    EXPECT_EQ(user->wallet.Money, 0);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].CurrencyType, CurrencyType::Money);
    // The change is signed: a spend of 4000 is reported as -4000.
    EXPECT_EQ(updates[0].ChangeAmount, -4000);
    EXPECT_EQ(updates[0].CurrentAmount, 0);
    EXPECT_EQ(wallet.GetCurrencyString(CurrencyType::Money), "0.00");
}

TEST_F(WalletService, EnergySpendsAndZeroSpendsStillSignal) {
    // A price of zero is an ordinary purchase: it succeeds and still sends an update, with a
    // change of 0.
    EXPECT_TRUE(wallet.TryPurchaseWithEnergy(0, true));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].CurrencyType, CurrencyType::Energy);
    EXPECT_EQ(updates[0].ChangeAmount, 0);
    EXPECT_EQ(updates[0].CurrentAmount, 100);

    EXPECT_TRUE(wallet.TryPurchaseWithMoney(0, true));
    EXPECT_EQ(updates.size(), 2u);

    EXPECT_FALSE(wallet.TryPurchaseWithEnergy(101, true));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].Currency, CurrencyType::Energy);
    EXPECT_TRUE(wallet.TryPurchaseWithEnergy(100, false));
    EXPECT_EQ(user->wallet.Energy, 0);
    EXPECT_TRUE(wallet.HasEnoughEnergy(0));
    EXPECT_FALSE(wallet.HasEnoughEnergy(1));
}

TEST_F(WalletService, AddingIsNeverClampedAtZeroAndReadsBackAsText) {
    wallet.AddMoney(-5000);
    EXPECT_EQ(user->wallet.Money, -1000);
    EXPECT_EQ(wallet.GetCurrencyString(CurrencyType::Money), "-10.00");
    // With a balance of -1000 even a price of zero is out of reach, because the test compares the
    // price with the balance and has no special case for zero.
    EXPECT_FALSE(wallet.HasEnoughMoney(0));
    // -1000 + 1500 = 500, so a price of 500 just fits and 501 does not.
    EXPECT_TRUE(wallet.HasEnoughMoney(500, 1500));  // the customer's cash counted in
    EXPECT_FALSE(wallet.HasEnoughMoney(501, 1500));

    wallet.AddEnergy(-150);
    EXPECT_EQ(wallet.GetCurrencyString(CurrencyType::Energy), "-50");
    // A value outside the enum reads as zero instead of failing.
    EXPECT_EQ(wallet.GetCurrencyAmount(static_cast<CurrencyType>(7)), 0);
    EXPECT_EQ(wallet.GetCurrencyString(static_cast<CurrencyType>(7)), "0");

    // From -1000 the first addition still fits, at 2147482647. The second would overflow 32 bits,
    // so the balance has to stop at the maximum and not wrap to a negative.
    wallet.AddMoney(std::numeric_limits<std::int32_t>::max());
    wallet.AddMoney(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(user->wallet.Money, std::numeric_limits<std::int32_t>::max());  // stops at the end of the range
}

TEST_F(WalletService, ARefusedPurchaseWithWarningShowsTheRedToast) {
    auto* toastObject = engine::GameObject::Create("UIWarningScreen");
    auto* toast = toastObject->AddComponent<UIWarningScreen>();
    auto* text = engine::GameObject::Create("WarningMessage", toastObject)->AddComponent<engine::ui::Text>();
    toast->SetWarningMessage(text);
    toastObject->SetActive(false);
    // The toast belongs to its GameObject, so the pointer gets an empty deleter.
    auto trigger = std::make_shared<CurrencyMessageTrigger>(bus, std::shared_ptr<UIWarningScreen>(toast, [](UIWarningScreen*) {}));

    wallet.TryPurchaseWithMoney(4001, true);
    h.RunFrames(2);
    EXPECT_TRUE(toastObject->activeSelf());
    EXPECT_EQ(text->text(), "Not Enough Money");
    EXPECT_EQ(text->color(), UIWarningScreen::DEFAULT_COLOR);

    wallet.TryPurchaseWithEnergy(1000, true);
    EXPECT_EQ(text->text(), "Not Enough Energy");

    // The last refusal is for money, so a trigger that still listened would change the text back
    // to "Not Enough Money".
    trigger->Dispose();
    wallet.TryPurchaseWithMoney(9999, true);
    EXPECT_EQ(text->text(), "Not Enough Energy");  // no longer listening
}
