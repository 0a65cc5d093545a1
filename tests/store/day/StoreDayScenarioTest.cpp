/*
 * Plays a whole store day through the user interface and checks that all books agree at the end.
 * Frame by frame the test follows the customers in the store and lets a scripted player do at most
 * one job at the register: close a level panel, settle a payment, tap the customer's hand or scan
 * a product. The player keeps its own tallies of sales and customers, and after closing time these
 * are compared with the summary, the wallet and the save. The next day is then started to see
 * which values reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "store/boot/UIWarningScreen.h"
#include "store/boxes/ProductView.h"
#include "store/checkout/CashScreen.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/CreditCardScreen.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/NpcHandReference.h"
#include "store/day/DayEndPanel.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "platform/engine/navigation/NavMesh.h"
#include "store/player/PlayerState.h"
#include "framework/util/StateController.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::Scripts::Runtime;
using CustomerModule::CustomerTarget;
using CustomerModule::NpcCustomerView;
using PayMentModule::Model::ScreenState;

namespace {

// Cents from a money text as the register shows it ("$13.45", "13.45", "-2.00").
int CentsOf(const std::string& text) {
    // Everything but digits is skipped, the decimal point too, so "$13.45" becomes 1345. This
    // works only for texts with two decimals: "13.4" would give 134.
    int cents = 0;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) cents = cents * 10 + (c - '0');
    return text.find('-') != std::string::npos ? -cents : cents;
}

// One whole store day played through the scene: the store opens, customers come in,
// shop and queue; the player sits at the register, scans, takes cash (counting the
// change out of the drawer) or a card (keying the amount), until the clock closes the
// store and the day ends on its summary.
struct WholeDay : storetest::StoreFixture {
    std::shared_ptr<CustomerModule::CustomerSpawnController> spawner;
    std::shared_ptr<CustomerModule::CustomerActionController> actions;
    std::shared_ptr<CustomerModule::CustomerShoppingController> shopping;
    std::shared_ptr<PayMentModule::Controller::CheckoutScreenController> screen;
    std::shared_ptr<DayModule::StoreDayController> day;

    // Counted by the scripted player itself, independently of the game, and used as the expected
    // values at the end of the day.
    int served = 0, paidCash = 0, paidCard = 0;
    int booked = 0;  // cents the player took in
    int refusedCash = 0, refusedCard = 0;
    int levelUps = 0;
    // Holds an entry only while a figure is inside. Figures are reused, so the entry has to go
    // when one leaves; otherwise its next visit would be measured from the start of the first.
    std::map<NpcCustomerView*, double> inStoreSince;
    double longestVisit = 0;

    double Now() { return engine().time(); }
    bool Shown(const std::string& name) {
        auto* o = Object(name);
        return o && o->activeInHierarchy();
    }
    std::string Toast() {
        auto* text = Find<PayMentModule::View::UIWarningScreen>(true)->WarningMessage();
        return text ? text->text() : "";
    }

    // Every figure in the store is followed from the moment it comes in to the moment
    // it walks out again.
    void FollowCustomers() {
        for (const auto& handle : spawner->PooledCustomers) {
            NpcCustomerView* c = handle.Get();
            if (!c) continue;
            const bool inside = c->GetCustomerTarget() != CustomerTarget::OutSide;
            auto it = inStoreSince.find(c);
            if (inside && it == inStoreSince.end()) inStoreSince[c] = Now();
            // Only a finished visit counts towards the longest one. Customers still inside keep
            // their entry, which the test looks through after the day.
            if (!inside && it != inStoreSince.end()) {
                longestVisit = std::max(longestVisit, Now() - it->second);
                inStoreSince.erase(it);
            }
        }
    }

    void TapDrawer(int cents) {
        // The largest value that still fits is tapped first. Change of 1380 becomes 1000, three
        // times 100, 50, 25 and 5. The final 1 makes each positive amount come out exactly, and
        // zero taps nothing.
        for (int value : {5000, 2000, 1000, 500, 100, 50, 25, 10, 5, 1})
            while (cents >= value) {
                TapUi("Cash_" + std::to_string(value));
                cents -= value;
            }
    }
    void KeyAmount(int cents) {
        // The two decimals are made digit by digit to keep a leading zero: 1305 is keyed as 13.05
        // and 7 as 0.07.
        const std::string amount = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
        for (char c : amount) TapUi(c == '.' ? std::string("DecimalButton") : "Digit_" + std::string(1, c));
    }

    // What the player does at the register this moment, if anything.
    void Serve() {
        // Each branch ends the turn, so later ones are reached only when nothing more urgent is
        // open; the caller comes back on the next frame.
        if (Shown("KeepPlayingButton")) {
            // A level reached: the player reads the panel and plays on.
            TapUi("KeepPlayingButton");
            RunSeconds(0.5);
            ++levelUps;
            return;
        }
        if (screen->CurrentScreenState() == ScreenState::Cash && Shown("CashPaymentPanel")) {
            auto* cashScreen = Find<PayMentModule::View::CashScreen>(true);
            const int total = CentsOf(cashScreen->TotalText()->text());
            const int received = CentsOf(cashScreen->ReceivedText()->text());
            ASSERT_GE(received, total);
            // Tried once per day, and only with at least 2 cents of change due. With 1 cent due,
            // the single cent tapped below would be the right change and would be accepted.
            if (refusedCash == 0 && received - total >= 2) {
                // Too little change first: refused, and the drawer keeps what was counted.
                TapDrawer(1);
                TapUi("CompleteButton");
                EXPECT_EQ(Toast(), "NOT ENOUGH CHANGE");
                EXPECT_TRUE(Shown("CashPaymentPanel"));
                ++refusedCash;
                // Empties the counted change, so the full amount can be counted from zero again.
                TapUi("DeleteButton");
            }
            TapDrawer(received - total);
            TapUi("CompleteButton");
            EXPECT_FALSE(Shown("CashPaymentPanel"));
            booked += total;
            ++paidCash;
            ++served;
            return;
        }
        if (screen->CurrentScreenState() == ScreenState::CreditCard && Shown("PosPaymentPanel")) {
            const int total = CentsOf(Find<PayMentModule::View::CreditCardScreen>(true)->TextValue()->text());
            if (refusedCard == 0) {
                // One cent too much is enough to be refused, since a card payment must match the
                // total exactly. The entry is cleared before the right amount is keyed.
                KeyAmount(total + 1);
                TapUi("CompleteButton");
                EXPECT_EQ(Toast(), "WRONG PAYMENT VALUE");
                EXPECT_TRUE(Shown("PosPaymentPanel"));
                ++refusedCard;
                TapUi("DeleteButton");
            }
            KeyAmount(total);
            TapUi("CompleteButton");
            EXPECT_FALSE(Shown("PosPaymentPanel"));
            booked += total;
            ++paidCard;
            ++served;
            return;
        }
        NpcCustomerView* head = shopping->CustomerInTheFirstOrder();
        if (!head) return;
        // The hand goes before the products on the table. If it has no transform of its own to
        // tap, its game object is used.
        if (auto* hand = head->HandReference(); hand && hand->IsSelectable()) {
            TapWorld(hand->HandTransform() ? hand->HandTransform() : hand->gameObject());
            return;
        }
        // Works on a copy, so a tap that takes a product off the table cannot change the list
        // being walked. A product still moving into place is passed over and gets its turn on a
        // later frame.
        const auto onTable = *shopping->ProductViewsOnTable();
        for (const auto& handle : onTable)
            if (auto* product = handle.Get(); product && product->gameObject()->activeInHierarchy() && product->IsSelectable() && !product->IsPlaceAnimationPlaying()) {
                TapWorld(product->gameObject());
                return;
            }
    }
};

TEST_F(WholeDay, CustomersArriveBuyAndPayAndTheDayEndsOnItsSummary) {
    auto save = storetest::PreparedStoreSave({1, 2, 3}, 10);
    LaunchOptions options;
    options.saveJson = save.dump();
    // Steps of a fifteenth of a second keep the number of frames for a whole day small.
    options.fixedDelta = 1.0f / 15.0f;
    Launch(options);
    spawner = Resolve<CustomerModule::CustomerSpawnController>();
    actions = Resolve<CustomerModule::CustomerActionController>();
    shopping = Resolve<CustomerModule::CustomerShoppingController>();
    screen = Resolve<PayMentModule::Controller::CheckoutScreenController>();
    day = Resolve<DayModule::StoreDayController>();
    const int startMoney = save["wallet"]["Money"];

    auto* signs = Find<DayModule::OpenAndCloseSigns>(true);
    ASSERT_TRUE(signs->CanInteract());
    signs->Interact({});
    RunFrames(2);
    ASSERT_TRUE(day->IsStoreOpen());

    // The player takes the cashier's seat.
    auto* counter = actions->CheckoutNpcTarget();
    ASSERT_TRUE(counter->CanInteract());
    counter->Interact({});
    auto player = Resolve<StateController<PlayerModule::PlayerState>>();
    // Sitting down takes a while; the player starts serving only once the camera has reached the
    // cashier's position.
    ASSERT_TRUE(RunUntil([&] { return player->HasState(PlayerModule::PlayerState::IsCashierCameraPositionSet); }, 60 * 5));

    const double opened = Now();
    bool summaryShown = false;
    // The day itself needs at least 720 * 0.583, about 420 seconds. The limit of 900 leaves time
    // to serve the last customers and turns a day that cannot end into a failure instead of an
    // endless loop.
    while (Now() - opened < 900 && !summaryShown) {
        FollowCustomers();
        Serve();
        // A fatal assertion inside Serve leaves only Serve, so the test has to stop itself here.
        if (::testing::Test::HasFatalFailure()) return;
        // A closed store is not enough: customers may still be inside, so the day must also be
        // ready to end. If the tap does not bring up the summary, the loop goes on and tries
        // again.
        if (!day->IsStoreOpen() && day->IsDayReadyToEnd() && Shown("DayEndButton")) {
            TapUi("DayEndButton");
            RunSeconds(1.0);
            summaryShown = Find<DayModule::DayEndPanel>(true)->gameObject()->activeInHierarchy();
        }
        RunFrames(1);
    }
    ASSERT_TRUE(summaryShown) << "the day did not end; served " << served;
    // The clock ran its whole day: 720 steps of at least 0.583 s.
    EXPECT_GE(Now() - opened, 720 * 0.583);

    EXPECT_GE(served, 8) << "a whole day should serve a fair number of customers";
    EXPECT_GT(paidCash, 0);
    EXPECT_GT(paidCard, 0);
    // Each kind is refused at most once, so a sum of 2 means that both the short change and the
    // wrong card amount were tried.
    EXPECT_EQ(refusedCash + refusedCard, 2);
    // No one is stuck: every customer who came in paid or left in a bounded time, and
    // nobody is left inside carrying products.
    EXPECT_GT(longestVisit, 0.0);
    EXPECT_LT(longestVisit, 120.0);
    for (const auto& [customer, since] : inStoreSince) EXPECT_EQ(customer->CollectedItemCount(), 0) << "a customer still carries products";
    EXPECT_TRUE(actions->CustomerInCheckOutLine().empty());

    // The summary, the wallet, the experience and the save agree.
    const auto* window = Find<DayModule::DayEndPanel>(true)->gameObject()->FindChild("Window");
    auto value = [&](const std::string& row) { return window->FindChild(row + "Row")->FindChild("Value")->GetComponent<engine::ui::Text>()->text(); };
    EXPECT_EQ(value("Customers served"), std::to_string(served));
    EXPECT_EQ(CentsOf(value("Income")), booked);
    // Nothing was bought during the day, so there are no costs to take off and profit equals
    // income.
    EXPECT_EQ(CentsOf(value("Profit")), booked);
    EXPECT_EQ(CentsOf(value("Balance")), startMoney + booked);
    SaveNow();
    auto saved = SavedGame();
    EXPECT_EQ(saved["wallet"]["Money"], startMoney + booked);
    // Experience comes from served customers alone; refused attempts add nothing. The level starts
    // at 1 and must have risen once for each panel the player closed.
    EXPECT_EQ(saved["XP"], served * CustomerModule::CustomerActionController::CUSTOMER_XP);
    EXPECT_GT(levelUps, 0);
    EXPECT_EQ(saved["ShopLevel"].get<int>(), 1 + levelUps);
    EXPECT_EQ(saved["userDayInfo"]["CustomerCount"], served);
    EXPECT_EQ(saved["userDayInfo"]["Income"], booked);
    EXPECT_EQ(saved["userDayInfo"]["ElapsedTimeAfterStoreOpened"], 720);
    EXPECT_EQ(saved["userDayInfo"]["IsStoreOpen"], false);
    // With everyone served, no customer may be left in the save to come back at the next launch.
    EXPECT_TRUE(saved["customerUserData"]["CustomerUserDataInfos"].empty());

    // The next day starts with its counters at zero.
    TapUi("NextDayButton");
    RunSeconds(1.0);
    SaveNow();
    saved = SavedGame();
    // Only the counters of the day start again. The money carries over unchanged.
    EXPECT_EQ(saved["userDayInfo"]["Day"], 2);
    EXPECT_EQ(saved["userDayInfo"]["CustomerCount"], 0);
    EXPECT_EQ(saved["wallet"]["Money"], startMoney + booked);
}

}  // namespace
