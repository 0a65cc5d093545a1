/*
 * Runs whole sales through the register and checks what the player would notice: money booked,
 * toast, sound, visible screen and the signal that sends the customer off. A sale goes from
 * cashier mode through scanned totals to a payment, which opens the cash or the card screen, and
 * ends with a complete signal fired on the bus. For cash, the counted change must be sent before
 * completing, while a card amount travels inside the complete signal itself. The later fixture
 * adds the cashier HUD to the same register, to check that buttons and panels follow the same
 * state changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/audio/AudioLibrary.h"
#include "store/checkout/CashierUIController.h"
#include "tests/store/checkout/CheckoutDoubles.h"

using namespace LumaroSimulator::Scripts::Runtime::PayMentModule;
using checkout_test::Register;
using Gameplay::AudioModule::AudioLibrary;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;
using Model::ScreenState;

namespace {

// Register is a base, so its bus and controller are fully built before the constructor body
// subscribes to them. Both callbacks capture this and write to the two members below.
struct Checkout : ::testing::Test, Register {
    int goAway = 0;
    std::vector<ScreenState> states;

    Checkout() {
        bus->Subscribe<Signal::OnCustomerGoAway>([this](Signal::OnCustomerGoAway) { ++goAway; });
        controller->OnScrenStateChange.Subscribe([this](ScreenState s) { states.push_back(s); });
    }

    // Scans products one by one (running totals), then the customer pays.
    void Sell(const std::vector<int>& runningTotals, int given, bool isCash) {
        // Cashier mode comes first, as it does in play: entering it puts the controller in the
        // Product state. In a loop the flag may already be set from the previous sale.
        playerState->AddState(PlayerState::IsCashier);
        for (int t : runningTotals) controller->OnProductCollected(t);
        controller->OnCustomerGiveMoney(given, isCash);
    }
    // The value is the whole change counted so far, not an increment: 655 followed by 656 shows
    // 6.56.
    void Count(int change) { bus->Fire(Signal::OnComputerDisplayUpdateSignal{change}); }
    // The cost is 0 because the cash path works from the last Count() instead. The card path below
    // compares the cents it is given.
    void CompleteCash() { bus->Fire(Signal::OnCompleteButtonClickedSignal{ScreenState::Cash, 0}); }
    void CompleteCard(int cents) { bus->Fire(Signal::OnCompleteButtonClickedSignal{ScreenState::CreditCard, cents}); }
};

// A finished sale books received minus counted. With 2000 received and 656 counted that is 1344,
// one cent under the total of 1345, hence the 0.01$ warning. Giving too little keeps the sale
// open, while giving too much still ends it. Change is payable up to wallet plus received cash:
// 1000 out of 0 + 1000 is accepted and books 0, but 5000 is refused, books nothing and still ends
// the sale.
TEST_F(Checkout, CashPaymentTable) {
    struct Case {
        const char* name;
        int wallet, total, received, counted;
        // Expected difference in the wallet, not its final amount. It goes negative when the extra
        // change exceeds the sale: 200 received minus 1700 counted is -1500.
        int booked;
        std::string warning;
        std::string sound;
        bool ends;
    };
    const Case cases[] = {
        {"exact change", 0, 1345, 2000, 655, 1345, "", AudioLibrary::CASH_SUCCESS, true},
        {"a cent extra", 0, 1345, 2000, 656, 1344, "YOU GAVE EXTRA 0.01$ MORE", AudioLibrary::CASH_FAIL, true},
        {"extra beyond the total", 2000, 100, 200, 1700, -1500, "YOU GAVE EXTRA 16.00$ MORE", AudioLibrary::CASH_FAIL, true},
        {"not enough change", 0, 1345, 2000, 650, 0, "NOT ENOUGH CHANGE", AudioLibrary::CASH_FAIL, false},
        {"paid the exact total", 0, 999, 999, 0, 999, "", AudioLibrary::CASH_SUCCESS, true},
        {"change beyond wallet and cash", 0, 999, 1000, 5000, 0, "THE CHANGE AMOUNT IS TOO HIGH", AudioLibrary::CASH_FAIL, true},
        {"received cash just covers the change", 0, 999, 1000, 1000, 0, "YOU GAVE EXTRA 9.99$ MORE", AudioLibrary::CASH_FAIL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so wallet, counter and toast are reset here. The
        // sound list is not, which is why only its last entry is compared.
        userData->wallet.Money = c.wallet;
        goAway = 0;
        toast->gameObject()->SetActive(false);
        Sell({c.total}, c.received, true);
        Count(c.counted);
        CompleteCash();
        EXPECT_EQ(Money() - c.wallet, c.booked);
        EXPECT_EQ(Warning(), c.warning);
        EXPECT_EQ(audio->Last(), c.sound);
        EXPECT_EQ(goAway, c.ends ? 1 : 0);
        EXPECT_EQ(controller->CurrentScreenState(), c.ends ? ScreenState::Product : ScreenState::Cash);
        // A refused payment leaves the controller on the cash screen, so the next row needs it
        // moved back before it can scan again.
        if (!c.ends) controller->UpdateScreenStatus(ScreenState::Product);
    }
}

TEST_F(Checkout, CashScreenShowsTheSaleAndColoursTheCountedChange) {
    // The totals are running ones, so the sale costs 1345 rather than 1845, and the change due is
    // 2000 - 1345 = 655. The giving text is green only when the count equals that: 656 is as red
    // as 0.
    Sell({500, 1345}, 2000, true);
    EXPECT_TRUE(cashScreen->gameObject()->activeSelf());
    EXPECT_FALSE(productScreen->gameObject()->activeSelf());
    EXPECT_EQ(cashScreen->TotalText()->text(), "$13.45");
    EXPECT_EQ(cashScreen->ReceivedText()->text(), "$20.00");
    EXPECT_EQ(cashScreen->DifferenceText()->text(), "6.55");
    EXPECT_EQ(cashScreen->GivingText()->text(), "<color=red>0.00</color>");
    Count(655);
    EXPECT_EQ(cashScreen->GivingText()->text(), "<color=green>6.55</color>");
    Count(656);
    EXPECT_EQ(cashScreen->GivingText()->text(), "<color=red>6.56</color>");

    // A customer who pays the exact total needs no change: green at once.
    controller->UpdateScreenStatus(ScreenState::Product);
    controller->OnProductCollected(999);
    controller->OnCustomerGiveMoney(999, true);
    EXPECT_EQ(cashScreen->GivingText()->text(), "<color=green>0.00</color>");
}

// Unlike cash, a wrong card amount books nothing and keeps the card screen open whether it is
// above or below the price. The same sale can then be completed: 100 + 1345 gives 1445.
TEST_F(Checkout, CardPaymentIsBookedOnlyForTheExactAmount) {
    userData->wallet.Money = 100;
    Sell({1345}, 1345, false);
    EXPECT_TRUE(cardScreen->gameObject()->activeSelf());
    EXPECT_EQ(cardScreen->TextValue()->text(), "13.45");
    for (int wrong : {1346, 1340, 0}) {
        SCOPED_TRACE(wrong);
        // Hidden again before each attempt, so the warning must come from this attempt and not
        // from the one before.
        toast->gameObject()->SetActive(false);
        CompleteCard(wrong);
        EXPECT_EQ(Warning(), "WRONG PAYMENT VALUE");
        EXPECT_EQ(audio->Last(), AudioLibrary::CASH_FAIL);
        EXPECT_EQ(Money(), 100);
        EXPECT_EQ(goAway, 0);
        EXPECT_EQ(controller->CurrentScreenState(), ScreenState::CreditCard);
    }
    CompleteCard(1345);
    EXPECT_EQ(Money(), 1445);
    EXPECT_EQ(audio->Last(), AudioLibrary::CASH_SUCCESS);
    EXPECT_EQ(goAway, 1);
    EXPECT_EQ(controller->CurrentScreenState(), ScreenState::Product);
}

// The signal carries the exact total and the right change is counted, so the state in the signal
// is the only reason to ignore it. The sale stays open on the cash screen.
TEST_F(Checkout, CompleteWithAnotherStateIsIgnored) {
    Sell({1345}, 2000, true);
    Count(655);
    for (ScreenState s : {ScreenState::None, ScreenState::Product, ScreenState::Waiting}) bus->Fire(Signal::OnCompleteButtonClickedSignal{s, 1345});
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(goAway, 0);
    EXPECT_EQ(controller->CurrentScreenState(), ScreenState::Cash);
}

TEST_F(Checkout, ScanningShowsTheRunningTotalWithTheScanSound) {
    playerState->AddState(PlayerState::IsCashier);
    controller->OnProductCollected(250);
    controller->OnProductCollected(1234);
    EXPECT_TRUE(productScreen->gameObject()->activeSelf());
    EXPECT_EQ(productScreen->CashValueText()->text(), "12.34");
    controller->OnCustomerGiveMoney(1234, false);
    EXPECT_EQ(std::count(audio->effects.begin(), audio->effects.end(), std::string(AudioLibrary::SCAN_PRODUCT)), 2);
    // Entering cashier mode gives Product, each of the two scans gives Waiting, and the payment
    // gives CreditCard. The second Waiting shows that subscribers are told again even when the
    // state has not changed.
    EXPECT_EQ(states, (std::vector<ScreenState>{ScreenState::Product, ScreenState::Waiting, ScreenState::Waiting, ScreenState::CreditCard}));
    // Leaving the products screen resets its text.
    controller->UpdateScreenStatus(ScreenState::Product);
    // The product screen is visible in the Waiting state, once something has been scanned. The
    // Product state hides it.
    EXPECT_FALSE(productScreen->gameObject()->activeSelf());
    EXPECT_EQ(productScreen->CashValueText()->text(), "$0.00");
    // Leaving cashier mode drops the controller to None, with both payment screens hidden.
    playerState->RemoveState(PlayerState::IsCashier);
    EXPECT_EQ(controller->CurrentScreenState(), ScreenState::None);
    EXPECT_FALSE(cardScreen->gameObject()->activeSelf());
    EXPECT_FALSE(cashScreen->gameObject()->activeSelf());
}

// The HUD in cashier mode, with the CashierUIController on the scene.
struct CashierHud : Checkout {
    Controller::CashierUIController* hud = nullptr;
    engine::GameObject* shown = nullptr;
    engine::GameObject* hidden = nullptr;
    engine::GameObject* drawer = nullptr;
    engine::GameObject* keypad = nullptr;

    CashierHud() {
        shown = engine::ui::CreateUIObject("Joysticks", canvas);
        hidden = engine::ui::CreateUIObject("DeliveryInfo", canvas);
        hidden->SetActive(false);
        drawer = engine::ui::CreateUIObject("CashPaymentPanel", canvas);
        drawer->SetActive(false);
        keypad = engine::ui::CreateUIObject("PosPaymentPanel", canvas);
        keypad->SetActive(false);
        hud = engine::ui::CreateUIObject("CashierUI", canvas)->AddComponent<Controller::CashierUIController>();
        // The HUD controller gets the same player state, checkout controller and leave button as
        // the register, so a sale driven through the base fixture reaches it as well.
        hud->Construct(playerState, controller, NonOwning(leaveButton), audio);
        hud->SetObjectsToClose({shown, hidden});
        hud->SetPaymentPanels(drawer, keypad);
        h.RunFrame();
    }
    bool LeaveShown() const { return leaveButton->gameObject()->activeSelf(); }
};

// The player may leave only between sales. The first scan hides the button, the payment keeps it
// hidden, and the completed sale brings it back. Pressing it removes the cashier flag, which hides
// it again.
TEST_F(CashierHud, LeaveButtonFollowsTheSale) {
    EXPECT_FALSE(LeaveShown());
    playerState->AddState(PlayerState::IsCashier);
    EXPECT_TRUE(LeaveShown());
    controller->OnProductCollected(1345);
    EXPECT_FALSE(LeaveShown());
    controller->OnCustomerGiveMoney(1345, false);
    EXPECT_FALSE(LeaveShown());
    EXPECT_TRUE(keypad->activeSelf());
    EXPECT_FALSE(drawer->activeSelf());
    CompleteCard(1345);
    EXPECT_TRUE(LeaveShown());
    leaveButton->OnLeaveCheckOut();
    EXPECT_FALSE(playerState->HasState(PlayerState::IsCashier));
    EXPECT_FALSE(LeaveShown());
}

// Visibility is remembered on entering cashier mode and put back on leaving. The hidden object
// must therefore stay hidden after the first round, and return as visible once it was switched on
// before the second.
TEST_F(CashierHud, LeavingRestoresEachHudObjectAsItWas) {
    playerState->AddState(PlayerState::IsCashier);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    // Another flag changing meanwhile does not touch the HUD.
    playerState->AddState(PlayerState::IsCashierCameraPositionSet);
    EXPECT_FALSE(shown->activeSelf());
    playerState->RemoveState(PlayerState::IsCashier);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    // A second round remembers afresh.
    hidden->SetActive(true);
    playerState->AddState(PlayerState::IsCashier);
    playerState->RemoveState(PlayerState::IsCashier);
    EXPECT_TRUE(hidden->activeSelf());
}

// The register sound is the last one recorded, so it plays after the scan sound of the same sale.
TEST_F(CashierHud, CashPaymentOpensTheDrawerWithTheRegisterSound) {
    Sell({1345}, 2000, true);
    EXPECT_TRUE(drawer->activeSelf());
    EXPECT_FALSE(keypad->activeSelf());
    EXPECT_EQ(audio->Last(), AudioLibrary::REGISTER_OPEN);
}

}  // namespace
