/*
 * Tests the two panels a cashier pays out or types with, by clicking their buttons and collecting
 * the signals they send. The cash drawer reports its running sum after each change and completes
 * with the Cash state; the card keypad keeps typed text and turns it into cents only on
 * completion. Both listen on one bus and clear themselves when the customer leaves. No register is
 * attached here, so a completed payment gets no answer and the panels keep their input. The money
 * text helper is tested separately at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ui/ButtonWidgets.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/checkout/CashPaymentPanel.h"
#include "store/checkout/MoneyValueHelper.h"
#include "store/checkout/PosPaymentPanel.h"

using namespace LumaroSimulator::Scripts::Runtime;
using KorvelGames::BaseProject::UI::BaseButtonUI;
using PaymentModule::CashPaymentModule::UI::CashPaymentButton;
using PaymentModule::CashPaymentModule::UI::CashPaymentPanel;
using PayMentModule::CashPaymentModule::Utility::MoneyValueHelper;
using PayMentModule::CreditCardPaymentModule::UI::PosDeviceButton;
using PayMentModule::CreditCardPaymentModule::UI::PosPaymentPanel;
namespace Signal = PayMentModule::Signal;

namespace {

BaseButtonUI* MakeButton(engine::GameObject* parent, const std::string& name) {
    return engine::ui::CreateUIObject(name, parent)->AddComponent<BaseButtonUI>();
}

// Builds both panels in full, with ten buttons each, and records what they publish. The components
// are held as raw pointers into the scene, so the engine is declared first and outlives the other
// members.
struct Panels : ::testing::Test {
    engine::Headless h;
    std::shared_ptr<ObserverModule::SignalTransceiver> bus = std::make_shared<ObserverModule::SignalTransceiver>();
    engine::GameObject* canvas = nullptr;
    CashPaymentPanel* drawer = nullptr;
    std::vector<CashPaymentButton*> coins;
    BaseButtonUI *cashComplete = nullptr, *cashUndo = nullptr, *cashDelete = nullptr;
    PosPaymentPanel* keypad = nullptr;
    engine::ui::Text* display = nullptr;
    std::vector<PosDeviceButton*> digits;
    BaseButtonUI *posComplete = nullptr, *posUndo = nullptr, *posDelete = nullptr, *posDecimal = nullptr;
    std::vector<int> sums;
    std::vector<Signal::OnCompleteButtonClickedSignal> completes;

    // Buttons and texts are handed to each panel before Construct connects it to the bus. The
    // recording callbacks are added last, so the lists hold only what is sent after the setup.
    Panels() {
        canvas = engine::ui::CreateUIObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        auto* drawerObject = engine::ui::CreateUIObject("CashPaymentPanel", canvas);
        drawer = drawerObject->AddComponent<CashPaymentPanel>();
        // The buttons get no value here. The panel assigns the denominations by position when it
        // receives the list.
        for (int i = 0; i < 10; ++i) {
            auto* b = MakeButton(drawerObject, "Cash_" + std::to_string(i));
            auto* coin = b->gameObject()->AddComponent<CashPaymentButton>();
            coin->SetParts(engine::ui::CreateUIObject("Label", b->gameObject())->AddComponent<engine::ui::Text>(), b);
            coins.push_back(coin);
        }
        drawer->SetCashPaymentButtons(coins);
        cashComplete = MakeButton(drawerObject, "Complete");
        cashUndo = MakeButton(drawerObject, "Undo");
        cashDelete = MakeButton(drawerObject, "Delete");
        drawer->SetButtons(cashComplete, cashUndo, cashDelete);
        drawer->Construct(bus);

        auto* keypadObject = engine::ui::CreateUIObject("PosPaymentPanel", canvas);
        keypad = keypadObject->AddComponent<PosPaymentPanel>();
        display = engine::ui::CreateUIObject("Display", keypadObject)->AddComponent<engine::ui::Text>();
        // Digits are stored in order, so the index of a key equals the digit it types. Keys()
        // relies on that.
        for (int d = 0; d < 10; ++d) {
            auto* b = MakeButton(keypadObject, "Digit_" + std::to_string(d));
            auto* key = b->gameObject()->AddComponent<PosDeviceButton>();
            key->SetParts(d, engine::ui::CreateUIObject("Label", b->gameObject())->AddComponent<engine::ui::Text>(), b);
            digits.push_back(key);
        }
        posComplete = MakeButton(keypadObject, "Complete");
        posUndo = MakeButton(keypadObject, "Undo");
        posDelete = MakeButton(keypadObject, "Delete");
        posDecimal = MakeButton(keypadObject, "Decimal");
        keypad->SetParts(display, posComplete, posUndo, posDelete, posDecimal, digits);
        keypad->Construct(bus);

        bus->Subscribe<Signal::OnComputerDisplayUpdateSignal>([this](Signal::OnComputerDisplayUpdateSignal s) { sums.push_back(s.UpdateValue); });
        bus->Subscribe<Signal::OnCompleteButtonClickedSignal>([this](Signal::OnCompleteButtonClickedSignal s) { completes.push_back(s); });
        h.RunFrame();
    }

    // Invokes the click event directly, so no pointer position or raycast is involved.
    void Click(BaseButtonUI* b) { b->onClick.Invoke(); }
    // Finds the button by its value rather than its position. FAIL returns from this helper only:
    // the test is marked as failed but goes on running.
    void Coin(int cents) {
        for (auto* c : coins)
            if (c->CashValue() == cents) return Click(c->BaseButton());
        FAIL() << "no coin of " << cents;
    }
    // Keys: digits, '.', 'u' undo, 'd' delete.
    void Keys(const std::string& keys) {
        for (char k : keys) {
            if (k == '.') Click(posDecimal);
            else if (k == 'u') Click(posUndo);
            else if (k == 'd') Click(posDelete);
            else Click(digits[static_cast<std::size_t>(k - '0')]->BaseButton());
        }
    }
};

// Values are in cents. Labels switch from cents to dollars at 100, so 50 reads "50c" and 100 reads
// "$1".
TEST_F(Panels, DrawerButtonsCarryTheDenominationsAndLabels) {
    const std::vector<std::pair<int, std::string>> expected{{1, "1c"},    {5, "5c"},    {10, "10c"},   {25, "25c"},   {50, "50c"},
                                                            {100, "$1"}, {500, "$5"}, {1000, "$10"}, {2000, "$20"}, {5000, "$50"}};
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_EQ(coins[i]->CashValue(), expected[i].first);
        EXPECT_EQ(coins[i]->CashValueText()->text(), expected[i].second);
    }
}

// Undo takes back the last coin, so 502 becomes 501, and delete empties the drawer with a single
// 0. On an empty drawer both are silent and the list stays at five entries, yet complete still
// fires.
TEST_F(Panels, DrawerCountsUndoesAndClears) {
    Coin(500);
    Coin(1);
    Coin(1);
    Click(cashUndo);
    Click(cashDelete);
    EXPECT_EQ(sums, (std::vector<int>{500, 501, 502, 501, 0}));
    // Nothing to undo or delete: no signal.
    Click(cashUndo);
    Click(cashDelete);
    EXPECT_EQ(sums.size(), 5u);
    Click(cashComplete);
    ASSERT_EQ(completes.size(), 1u);
    EXPECT_EQ(completes[0].ScreenState, PayMentModule::Model::ScreenState::Cash);
    EXPECT_EQ(completes[0].Cost, 0);
}

// There are ten denominations, so an eleventh button would have no value. The error must name the
// panel and the number of buttons, which lets whoever set up the scene find the mistake.
TEST_F(Panels, DrawerWithMoreButtonsThanDenominationsIsRefused) {
    auto* extra = MakeButton(drawer->gameObject(), "Cash_10")->gameObject()->AddComponent<CashPaymentButton>();
    std::vector<CashPaymentButton*> eleven = coins;
    eleven.push_back(extra);
    try {
        drawer->SetCashPaymentButtons(eleven);
        FAIL() << "eleven buttons were taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("CashPaymentPanel"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("11"), std::string::npos) << e.what();
    }
}

// At most four whole digits and two decimals are accepted, and further keys are dropped: "12345"
// stays 1234. A leading point becomes "0." and a second one is ignored. The fraction is scaled by
// place, so "5.5" is 550 cents and "5.05" is 505. After a delete there is nothing to complete,
// whereas "0." completes with 0 cents.
TEST_F(Panels, KeypadInputRulesAndAmounts) {
    struct Case {
        std::string keys;
        std::string display;
        int cents;  // -1: complete fires nothing
    };
    const Case cases[] = {
        {"12345", "1234", 123400},
        {"1234.567", "1234.56", 123456},
        {".", "0.", 0},
        {"..", "0.", 0},
        {"5.5", "5.5", 550},
        {"5.05", "5.05", 505},
        {"12.", "12.", 1200},
        {"0012", "0012", 1200},
        {"", "", -1},
        {"12d", "0", -1},
        {"12du", "0", -1},
        {"12u", "1", 100},
        {"1.2uu", "1", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Puts the display in a known condition, so text left by the previous row cannot pass for
        // the result of this one.
        display->SetText("");
        completes.clear();
        Keys(c.keys);
        EXPECT_EQ(display->text(), c.display);
        Click(posComplete);
        if (c.cents < 0) {
            EXPECT_TRUE(completes.empty());
        } else {
            // Must be a fatal check, because the next lines index the first element.
            ASSERT_EQ(completes.size(), 1u);
            EXPECT_EQ(completes[0].ScreenState, PayMentModule::Model::ScreenState::CreditCard);
            EXPECT_EQ(completes[0].Cost, c.cents);
        }
        // The input stays after complete; clear it for the next case.
        keypad->OnDeleteButtonClicked();
        // Delete has already emptied the input, and undo on an empty input changes nothing, as the
        // "12du" row shows.
        keypad->OnUndoButtonClicked();
    }
}

// The drawer publishes a 0 so that the counted change on screen is reset with it. The keypad shows
// "0" although its input is empty. Both panels also hide themselves, without any help from the HUD
// controller.
TEST_F(Panels, SaleEndClearsAndHidesBothPanels) {
    Coin(1000);
    Keys("13.4");
    Click(posComplete);  // refused by the register: the input stays
    EXPECT_EQ(keypad->CurrentInput(), "13.4");
    // Drops the 1000 from the coin, so the single 0 expected below can come only from the end of
    // the sale.
    sums.clear();
    bus->Fire(Signal::OnCustomerGoAway{});
    EXPECT_TRUE(drawer->InputHistory().empty());
    EXPECT_EQ(sums, std::vector<int>{0});
    EXPECT_EQ(keypad->CurrentInput(), "");
    EXPECT_EQ(display->text(), "0");
    EXPECT_FALSE(drawer->gameObject()->activeSelf());
    EXPECT_FALSE(keypad->gameObject()->activeSelf());
}

// The short form suits coin labels, in cents below 100 and whole dollars from there on. The long
// form keeps two decimals and puts the sign after the dollar mark, so -5 gives "$-0.05". A
// floating-point argument is read as cents too.
TEST(MoneyValueHelper, Texts) {
    EXPECT_EQ(MoneyValueHelper::GetCostText(1), "1c");
    EXPECT_EQ(MoneyValueHelper::GetCostText(99), "99c");
    EXPECT_EQ(MoneyValueHelper::GetCostText(100), "$1");
    EXPECT_EQ(MoneyValueHelper::GetCostText(5000), "$50");
    EXPECT_EQ(MoneyValueHelper::GetCentsAsDollars(0), "$0.00");
    EXPECT_EQ(MoneyValueHelper::GetCentsAsDollars(123456), "$1234.56");
    EXPECT_EQ(MoneyValueHelper::GetCentsAsDollars(-5), "$-0.05");
    EXPECT_EQ(MoneyValueHelper::GetCentsAsDollars(1234.0), "$12.34");
}

}  // namespace
