#pragma once
// The whole game as a person plays it, in steps that the headless journey and its
// window twin call in the same order. Every step is a tap, a drag or a key through the
// engine's input simulator; the game's state is read to decide where to look and to
// check what happened, never changed directly.
//
// A twin marks the moments a player would remember (the first tutorial hand, the shop,
// a stocked rack, the register mid-sale, the day's summary) by overriding Moment().
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "framework/persistence/UserData.h"
#include "platform/sdk/SimOverlay.h"
#include "platform/sdk/Simulation.h"
#include "framework/util/StateController.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/boxes/ProductView.h"
#include "store/catalogue/OrderType.h"
#include "store/checkout/CashScreen.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/NpcHandReference.h"
#include "store/day/DayEndPanel.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "store/guides/GarbageBinInteractable.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/boot/SplashCanvas.h"
#include "store/interaction/InteractionController.h"
#include "store/levels/LevelUpSignal.h"
#include "store/licences/LicenseShopUIItem.h"
#include "store/licences/LicensesSectionView.h"
#include "store/placement/PlacementController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/PlayerState.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"
#include "store/shop/ComputerInteract.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopUIPanel.h"
#include "store/shop/StoreUIItem.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialController.h"
#include "tests/journey/JourneyPlayer.h"

namespace journey {

namespace names {
using LumaroSimulator::Scripts::Runtime::StateController;
using LumaroSimulator::Scripts::Runtime::CustomerModule::CheckoutNpcTargetView;
using LumaroSimulator::Scripts::Runtime::CustomerModule::NpcHandReference;
using LumaroSimulator::Scripts::Runtime::DayModule::DayEndPanel;
using LumaroSimulator::Scripts::Runtime::DayModule::OpenAndCloseSigns;
using LumaroSimulator::Scripts::Runtime::DayModule::StoreDayController;
using LumaroSimulator::Scripts::Runtime::Garbage::GarbageBinInteractable;
using LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable;
using LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController;
using LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxController;
using LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxView;
using LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductView;
using LumaroSimulator::Scripts::Runtime::PayMentModule::Controller::CheckoutScreenController;
using LumaroSimulator::Scripts::Runtime::PayMentModule::View::CashScreen;
using LumaroSimulator::Scripts::Runtime::PlacementModule::PlacementController;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerSelectionController;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;
using LumaroSimulator::Scripts::Runtime::RackModule::RackController;
using LumaroSimulator::Scripts::Runtime::RackModule::RackView;
using LumaroSimulator::Scripts::Runtime::RackModule::ShelfPriceView;
using LumaroSimulator::Scripts::Runtime::RackModule::ShelfView;
using LumaroSimulator::ShopModule::Scripts::Runtime::ComputerInteract;
using LumaroSimulator::ShopModule::Scripts::Runtime::LicensesSectionView;
using LumaroSimulator::ShopModule::Scripts::Runtime::ProductsSectionView;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel;
using LumaroSimulator::TutorialModule::Scripts::InGameTutorialInfoPanel;
using LumaroSimulator::TutorialModule::Scripts::TutorialCanvas;
using LumaroSimulator::TutorialModule::Scripts::TutorialController;
using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
}  // namespace names

class JourneySteps : public JourneyPlayer {
protected:
    // The moments a window twin pictures; the headless journey passes them by.
    enum class Moment { FirstTutorialHand, ShopPanel, StockedRack, RegisterMidSale, DayEndPanel };
    virtual void OnMoment(Moment) {}
    // Around every start and quit of the game (a window twin opens and closes its window).
    virtual void OnStarted() {}
    virtual void OnQuitting() {}

    // ---- what the player reads ----
    std::string Text() { return Find<names::TutorialCanvas>(true)->DisplayedAssistantText(); }
    bool Contains(const std::string& fragment) { return Text().find(fragment) != std::string::npos; }
    bool Done(int id) { return Resolve<names::TutorialController>()->IsTutorialCompleted(id); }
    bool Shown(const std::string& name) {
        auto* o = Object(name);
        return o && o->activeInHierarchy();
    }
    names::IInteractable* Focused() { return Resolve<names::InteractionController>()->CurrentInteractable(); }
    template <class T>
    T* FocusedAs() { return dynamic_cast<T*>(Focused()); }
    bool Seated() { return Resolve<names::StateController<names::PlayerState>>()->HasState(names::PlayerState::IsCashier); }
    names::UserData& Data() { return *Resolve<names::UserData>(); }
    names::PlayerSelectionController* Hands() { return Find<names::PlayerSelectionController>(); }

    static engine::GameObject* Descendant(engine::GameObject* root, const std::string& name) {
        for (auto* child : root->children()) {
            if (child->name() == name) return child;
            if (auto* found = Descendant(child, name)) return found;
        }
        return nullptr;
    }

    // The cents of the last money amount in a text such as "12.34 $" or "$0.50".
    static int CentsIn(const std::string& text) {
        long whole = 0, cents = 0;
        bool seenPoint = false, any = false;
        int decimals = 0;
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                any = true;
                if (seenPoint) {
                    if (decimals < 2) cents = cents * 10 + (c - '0'), ++decimals;
                } else {
                    whole = whole * 10 + (c - '0');
                }
            } else if (c == '.' && any) {
                seenPoint = true;
            }
        }
        if (decimals == 1) cents *= 10;
        return static_cast<int>(whole * 100 + cents);
    }

    // A full-screen ad on screen: the player waits for it to end (it closes by itself).
    bool WaitOutAnAd() {
        if (!AdCloseButton()) return false;
        RunUntil([&] { return AdCloseButton() == nullptr; }, FramesOf(30));
        RunSeconds(0.3);
        return true;
    }

    // A level reached shows its panel over everything: the player reads it and plays on.
    bool DismissLevelUp() {
        if (!Shown("KeepPlayingButton")) return false;
        RunSeconds(0.5);
        TapUi("KeepPlayingButton");
        RunSeconds(0.5);
        ++levelUps;
        return true;
    }

    // Walks up to the point and aims at it until the crosshair rests on an object of
    // type T. A look drag that ends over the focused object uses it (a release on it),
    // so the walk can already have done what it came for: `reached` says so.
    template <class T>
    bool FocusOn(const engine::Vector3& point, float reach = 2.2f, const std::function<bool()>& reached = {}) {
        RunSeconds(1.0);  // a newly shown arrow turns the view first
        auto there = [&] { return FocusedAs<T>() != nullptr || (reached && reached()); };
        for (int attempt = 0; attempt < 6 && !there(); ++attempt) {
            // The look stops short of 45 degrees down: something low is looked at from
            // far enough back.
            const float drop = std::max(0.0f, Eye()->transform().position().y - point.y);
            const float nearest = drop * 1.45f;
            const float far = std::max(reach + 0.8f, std::hypot(nearest, drop) + 0.4f);
            if (Distance(point) > far) WalkTo(point, std::max(reach, nearest + 0.2f));
            if (reached && reached()) return true;
            const engine::Vector3 eye = Eye()->transform().position();
            const float h = std::hypot(point.x - eye.x, point.z - eye.z);
            if (h < nearest) {
                AimAt(engine::Vector3(point.x, eye.y, point.z), 8, 4);
                HoldKey(engine::KeyCode::S, std::min(1.0, (nearest + 0.15 - h) / 3.5));
            }
            AimAt(point, 1.0f);
            RunFrames(3);
            if (there()) break;
            HoldKey(engine::KeyCode::W, 0.1);
        }
        if (!there()) {
            auto* cam = Eye();
            const auto e = cam->transform().position();
            const auto q = cam->WorldToScreenPoint(point);
            ADD_FAILURE() << "eye (" << e.x << ", " << e.y << ", " << e.z << ") point (" << point.x << ", " << point.y << ", " << point.z
                          << ") on screen (" << q.x << ", " << q.y << ", " << q.z << ") focused " << (Focused() ? "something" : "nothing")
                          << "; view " << ViewAngles().x << ", " << ViewAngles().y << " towards " << AnglesTowards(point).x << ", "
                          << AnglesTowards(point).y;
        }
        return there();
    }

    // ---- the first launch and the first tutorials ----
    void AcceptThePolicy() {
        WriteFile("preferences.json", "{}");
        LaunchOptions o;
        o.passSplash = false;
        StartGame(o);
        ASSERT_TRUE(RunUntil([&] { return Object("AcceptButton") != nullptr; }, 600)) << "no privacy-policy panel on a first launch";
        TapUi("AcceptButton");
        PassSplash();
    }

    void PlayWelcome() {
        ASSERT_TRUE(RunUntil([&] { return Object("WelcomeCard") != nullptr; }, 120));
        TapUi("WelcomeCard");
        TapUi("AssistantCard");
        ASSERT_EQ(Text(), "Take a look around!");
        Look(engine::Vector2(120, 0));
        RunSeconds(2.1);
        ASSERT_EQ(Text(), "Move Around");
        HoldKey(engine::KeyCode::S, 0.2);
        ASSERT_TRUE(RunUntil([&] { return Done(1); }, FramesOf(4))) << "the welcome did not complete";
    }

    // Opens the box in hand and stocks every item onto a rack of its kind, holding the
    // use button on one shelf after another.
    void StockHeldBox(names::OrderBoxView* box) {
        if (!box->IsOpen()) TapUi("ToggleBoxButton");
        ASSERT_TRUE(RunUntil([&] { return box->IsOpen(); }, FramesOf(2)));
        names::RackView* rack = nullptr;
        for (auto* r : engine().FindAll<names::RackView>())
            if (r->GetProductInfo() && box->GetProductInfo() && r->GetProductInfo()->shelfTypeId == box->GetProductInfo()->shelfTypeId) rack = r;
        ASSERT_NE(rack, nullptr) << "no rack for the box's goods";
        for (int round = 0; round < 8 && !box->IsEmpty(); ++round) {
            names::ShelfView* shelf = rack->Shelves()[round % rack->Shelves().size()];
            ASSERT_TRUE(FocusOn<names::ShelfView>(shelf->transform().position(), 1.6f)) << "could not reach a shelf";
            HoldInteract(1.5);
        }
        ASSERT_TRUE(box->IsEmpty());
        // Goods stocked for the first time ask for their price.
        if (RunUntil([&] { return Object("ConfirmButton") != nullptr; }, FramesOf(1))) {
            RunSeconds(0.6);
            TapUi("ConfirmButton");
            ASSERT_TRUE(RunUntil([&] { return Object("ShelfPriceUpdateUIPanel") == nullptr; }, FramesOf(2)));
        }
    }

    void BinHeldBox() {
        auto* bin = Find<names::GarbageBinInteractable>();
        ASSERT_NE(bin, nullptr);
        ASSERT_TRUE(FocusOn<names::GarbageBinInteractable>(bin->GetTopPoint() - engine::Vector3(0, 0.3f, 0))) << "could not reach the bin";
        TapInteract();
        auto* hand = Hands();
        ASSERT_NE(hand, nullptr);
        ASSERT_TRUE(RunUntil([&] { return !hand->HasGrippable(); }, FramesOf(2))) << "the bin did not take the empty box";
    }

    void PlayPlaceProduct() {
        ASSERT_TRUE(RunUntil([&] { return Contains("grab the box"); }, FramesOf(1))) << Text();
        auto* box = Find<names::OrderBoxView>();
        ASSERT_NE(box, nullptr) << "a new game has a box to stock";
        ASSERT_TRUE(FocusOn<names::OrderBoxView>(box->transform().position())) << "could not reach the box";
        // Focused on the box, the tutorial's hand points at the use button.
        auto* overlay = Find<names::InGameTutorialInfoPanel>();
        ASSERT_TRUE(RunUntil([&] { return overlay && overlay->IsHandShown(); }, FramesOf(1))) << "no tutorial hand on the box";
        RunSeconds(0.6);
        OnMoment(Moment::FirstTutorialHand);
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Contains("Place them on the"); }, FramesOf(2))) << Text();
        ASSERT_NO_FATAL_FAILURE(StockHeldBox(box));
        ASSERT_TRUE(RunUntil([&] { return Contains("toss the empty box"); }, FramesOf(2))) << Text();
        ASSERT_NO_FATAL_FAILURE(BinHeldBox());
        ASSERT_TRUE(RunUntil([&] { return Done(2); }, FramesOf(2)));
    }

    void PlaySetPrice() {
        ASSERT_TRUE(RunUntil([&] { return Contains("Tap the shelf tag"); }, FramesOf(2))) << Text();
        auto* tag = Find<names::ShelfPriceView>();
        ASSERT_NE(tag, nullptr) << "a stocked shelf has a price tag";
        ASSERT_TRUE(FocusOn<names::ShelfPriceView>(tag->GetTutorialPoint(), 1.6f)) << "could not reach the price tag";
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Object("ConfirmButton") != nullptr; }, FramesOf(2))) << "the price panel did not open";
        RunSeconds(0.6);
        TapUi("IncreaseButton");
        TapUi("ConfirmButton");
        ASSERT_TRUE(RunUntil([&] { return Done(3); }, FramesOf(2))) << Text();
    }

    void PlayOpenStore() {
        ASSERT_TRUE(RunUntil([&] { return Contains("open the store"); }, FramesOf(2))) << Text();
        ASSERT_NO_FATAL_FAILURE(OpenTheStoreAndSit());
        ASSERT_TRUE(RunUntil([&] { return Done(4); }, FramesOf(2))) << Text();
    }

    std::shared_ptr<names::StoreDayController> Day() { return Resolve<names::StoreDayController>(); }

    // Rounds the counter to the cashier's side (clear of the line) and uses it.
    void SitAtTheRegister() {
        auto* counter = Find<names::CheckoutNpcTargetView>();
        ASSERT_NE(counter, nullptr);
        engine::GameObject* point = counter->GetTutorialPoint();
        const engine::Vector3 eye = Eye()->transform().position();
        if (eye.x > 88.0f) WalkTo(engine::Vector3(88.6f, 0, 47.6f), 0.4f);
        WalkTo(engine::Vector3(87.2f, 0, 46.3f), 0.35f);
        if (!Seated()) {
            ASSERT_TRUE(FocusOn<names::CheckoutNpcTargetView>((point ? point : counter->gameObject())->transform().position(), 1.8f,
                                                             [&] { return Seated(); }))
                << "could not reach the counter";
            if (!Seated()) TapInteract();
        }
        ASSERT_TRUE(RunUntil([&] { return Seated(); }, FramesOf(3))) << "not seated at the register";
        RunSeconds(1.2);  // the view settles on the counter
    }

    void LeaveTheRegister() {
        if (!Seated()) return;
        WaitOutAnAd();
        TapUi("LeaveCheckOutButton");
        ASSERT_TRUE(RunUntil([&] { return Object("LeaveCheckOutButton") == nullptr; }, FramesOf(3)));
        RunSeconds(1.1);  // the view turns back to the room
    }

    // ---- the register ----
    // Serves the customer at the head of the line from the register: scans the products
    // laid on the counter, takes the cash or the card, and gives change or keys in the
    // amount. Returns whether someone was served; fails the test when no one comes and
    // one was required. A level-up on the way is read and dismissed.
    bool ServeOne(double waitSeconds = 120, bool required = true) {
        auto onTable = [&] {
            std::vector<names::ProductView*> out;
            for (auto* p : engine().FindAll<names::ProductView>())
                if (p->IsSelectable() && p->gameObject()->activeInHierarchy()) out.push_back(p);
            return out;
        };
        auto handOut = [&]() -> names::NpcHandReference* {
            for (auto* h : engine().FindAll<names::NpcHandReference>())
                if (h->IsSelectable()) return h;
            return nullptr;
        };
        bool someone = false;
        for (double waited = 0; waited < waitSeconds && !someone; waited += 0.5) {
            WaitOutAnAd();
            DismissLevelUp();
            someone = !onTable().empty() || handOut();
            if (!someone) RunSeconds(0.5);
        }
        if (!someone) {
            if (required) ADD_FAILURE() << "no customer came to the register";
            return false;
        }
        for (int guard = 0; guard < 40 && !handOut(); ++guard) {
            if (WaitOutAnAd() || DismissLevelUp()) continue;
            auto products = onTable();
            if (products.empty()) {
                RunSeconds(0.3);
                continue;
            }
            RunUntil([&] { return !products.front()->IsPlaceAnimationPlaying(); }, FramesOf(2));
            TapAt(ScreenPointOf(products.front()->transform().position()));
        }
        names::NpcHandReference* hand = handOut();
        if (!hand) {
            ADD_FAILURE() << "the customer did not hand over the money";
            return false;
        }
        RunSeconds(1.0);  // the arm reaches out
        engine::GameObject* palm = Descendant(hand->gameObject(), "Hand");
        if (!palm) {
            ADD_FAILURE() << "the customer has no hand to take the money from";
            return false;
        }
        TapAt(ScreenPointOf(palm->transform().position()));
        auto screen = Resolve<names::CheckoutScreenController>();
        if (!RunUntil([&] { return Object("CashPaymentPanel") || Object("PosPaymentPanel"); }, FramesOf(2))) {
            ADD_FAILURE() << "no payment panel after taking the money";
            return false;
        }
        RunSeconds(0.4);
        OnMoment(Moment::RegisterMidSale);
        const auto served = [&] { return !Object("CashPaymentPanel") && !Object("PosPaymentPanel"); };
        const bool cash = Object("CashPaymentPanel") != nullptr;
        if (cash) {
            auto* drawer = Find<names::CashScreen>();
            int change = drawer ? CentsIn(drawer->DifferenceText()->text()) : 0;
            for (int cents : {10000, 5000, 2000, 1000, 500, 100, 50, 25, 10, 5, 1}) {
                const std::string name = "Cash_" + std::to_string(cents);
                while (change >= cents && Object(name)) {
                    TapUi(name);
                    change -= cents;
                }
            }
            TapUi("CompleteButton");
        } else {
            const std::string due = screen->TotalProductCost().ToString();
            for (char c : due) {
                if (c >= '0' && c <= '9') TapUi(std::string("Digit_") + c);
                else if (c == '.') TapUi("DecimalButton");
            }
            TapUi("CompleteButton");
        }
        if (!RunUntil(served, FramesOf(2))) {
            ADD_FAILURE() << "the payment was not accepted";
            return false;
        }
        ++(cash ? cashSales : cardSales);
        return true;
    }

    // The first two customers, with cash or a card as they choose.
    void PlayTwoCustomers() {
        ASSERT_TRUE(RunUntil([&] { return Contains("Checkout Customers 0/2"); }, FramesOf(2))) << Text();
        ASSERT_TRUE(ServeOne());
        EXPECT_TRUE(Contains("Checkout Customers 1/2")) << Text();
        ASSERT_TRUE(ServeOne());
        ASSERT_TRUE(RunUntil([&] { return Done(5); }, FramesOf(2))) << Text();
    }

    // ---- the computer shop ----
    names::ProductsSectionView* Goods() { return Find<names::ProductsSectionView>(true); }
    bool ShopOpen() {
        auto* panel = Find<names::ShopUIPanel>(true);
        return panel && panel->gameObject()->activeInHierarchy();
    }
    void OpenShopAtTheComputer() {
        auto* computer = Find<names::ComputerInteract>();
        ASSERT_NE(computer, nullptr);
        engine::GameObject* screen = computer->gameObject()->FindChild("Screen");
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(FocusOn<names::ComputerInteract>(screen->transform().position(), 1.8f, [&] { return ShopOpen(); }))
            << "could not reach the computer";
        if (!ShopOpen()) TapInteract();
        ASSERT_TRUE(RunUntil([&] { return ShopOpen(); }, FramesOf(2))) << "the shop did not open";
        RunSeconds(0.6);  // its opening animation
    }
    void OpenShopFromTheHud() {
        ASSERT_TRUE(RunUntil([&] { return Shown("ShopButton"); }, FramesOf(3))) << "no shop button";
        TapUi("ShopButton");
        ASSERT_TRUE(RunUntil([&] { return ShopOpen(); }, FramesOf(2))) << "the shop did not open";
        RunSeconds(0.6);
    }
    void CloseShop() {
        TapUi("ExitButton");
        ASSERT_TRUE(RunUntil([&] { return !ShopOpen(); }, FramesOf(2))) << "the shop did not close";
        RunSeconds(0.3);
    }
    void ShowSection(const std::string& name) {
        TapUi("SectionButton_" + name);
        RunSeconds(0.6);
    }
    // Puts `boxes` boxes of the goods card `index` in the cart, on the tab shown.
    void AddToCart(int index, int boxes) {
        auto* card = Goods()->GetShopProductView(index);
        ASSERT_NE(card, nullptr);
        for (int i = 1; i < boxes; ++i) Tap(Descendant(card->gameObject(), "PlusButton"));
        Tap(Descendant(card->gameObject(), "AddButton"));
    }
    void Order() {
        ASSERT_FALSE(Goods()->Cart().Empty());
        TapUi("BuyButton");
        ASSERT_TRUE(RunUntil([&] { return Goods()->Cart().Empty(); }, FramesOf(1))) << "the order was not placed";
    }
    // Hurries the order under way with energy, on the delivery panel.
    void HurryTheDelivery() {
        ASSERT_TRUE(RunUntil([&] { return Shown("SkipWithEnergyButton"); }, FramesOf(2)));
        RunSeconds(0.5);
        TapUi("SkipWithEnergyButton");
    }
    // Waits for the box last delivered to land, picks it up and returns it.
    names::OrderBoxView* PickUpTheDelivery(std::size_t boxesBefore) {
        auto boxes = Resolve<names::OrderBoxController>();
        if (!RunUntil([&] { return boxes->Boxes().size() > boxesBefore; }, FramesOf(90))) {
            ADD_FAILURE() << "nothing was delivered";
            return nullptr;
        }
        names::OrderBoxView* box = boxes->GetLastSpawnedOrderBox();
        RunUntil([&] { return box->Rigidbody() == nullptr || box->Rigidbody()->IsSleeping(); }, FramesOf(5));
        auto* hand = Hands();
        if (!FocusOn<names::OrderBoxView>(box->transform().position(), 2.2f, [&] { return hand->HasGrippable(); })) return nullptr;
        if (!hand->HasGrippable()) TapInteract();
        if (!RunUntil([&] { return hand->HasGrippable(); }, FramesOf(2))) ADD_FAILURE() << "the box was not picked up";
        return box;
    }

    // Serves the customers until the racks are sold out and the restock tutorial asks
    // for the computer; then orders goods there, hurries the delivery with energy,
    // picks up the box (which completes the tutorial) and stocks it.
    void PlayRestock() {
        auto racks = Resolve<names::RackController>();
        for (int i = 0; i < 30 && !Contains("out of stock"); ++i) {
            if (!ServeOne(racks->HasAnyProduct() ? 90 : 6, false)) RunSeconds(1);
            ASSERT_FALSE(HasFailure());
        }
        ASSERT_TRUE(Contains("out of stock")) << Text();
        ASSERT_NO_FATAL_FAILURE(LeaveTheRegister());
        ASSERT_NO_FATAL_FAILURE(OpenShopAtTheComputer());
        ASSERT_TRUE(Goods()->gameObject()->activeInHierarchy()) << "the shop did not open on its goods";
        const std::size_t boxes = Resolve<names::OrderBoxController>()->Boxes().size();
        // A box of soap bars for the Hygiene rack and one of lipsticks for the Make Up rack.
        ASSERT_NO_FATAL_FAILURE(AddToCart(1, 1));
        ASSERT_NO_FATAL_FAILURE(AddToCart(2, 1));
        ASSERT_NO_FATAL_FAILURE(Order());
        ASSERT_NO_FATAL_FAILURE(CloseShop());
        ASSERT_TRUE(RunUntil([&] { return Contains("Your order will be here"); }, FramesOf(2))) << Text();
        ASSERT_NO_FATAL_FAILURE(HurryTheDelivery());
        ASSERT_TRUE(RunUntil([&] { return Contains("stock these items"); }, FramesOf(90))) << Text();
        names::OrderBoxView* box = PickUpTheDelivery(boxes);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(RunUntil([&] { return Done(6); }, FramesOf(2))) << Text();
        ASSERT_NO_FATAL_FAILURE(StockHeldBox(box));
        OnMoment(Moment::StockedRack);
        ASSERT_NO_FATAL_FAILURE(BinHeldBox());
        // The order's other box, delivered with the first or just after it.
        ASSERT_NO_FATAL_FAILURE(StockTheOtherDeliveries());
    }

    // Picks up and stocks every box with goods still lying about, and bins it.
    void StockTheOtherDeliveries() {
        auto boxes = Resolve<names::OrderBoxController>();
        for (int guard = 0; guard < 4; ++guard) {
            names::OrderBoxView* next = nullptr;
            for (auto* b : boxes->Boxes())
                if (!b->IsEmpty() && b->GetProductInfo() && b->GetProductInfo()->orderType == LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType::Product)
                    next = b;
            if (!next) return;
            RunUntil([&] { return next->Rigidbody() == nullptr || next->Rigidbody()->IsSleeping(); }, FramesOf(5));
            auto* hand = Hands();
            ASSERT_TRUE(FocusOn<names::OrderBoxView>(next->transform().position(), 2.2f, [&] { return hand->HasGrippable(); }));
            if (!hand->HasGrippable()) TapInteract();
            ASSERT_TRUE(RunUntil([&] { return hand->HasGrippable(); }, FramesOf(2)));
            ASSERT_NO_FATAL_FAILURE(StockHeldBox(next));
            ASSERT_NO_FATAL_FAILURE(BinHeldBox());
        }
    }

    // Five more customers at the register; serving them also reaches shop level 2.
    void PlayFiveCustomers() {
        ASSERT_TRUE(Contains("Checkout Customers 0/5")) << Text();
        ASSERT_NO_FATAL_FAILURE(SitAtTheRegister());
        for (int i = 0; i < 12 && !Done(7); ++i) {
            ASSERT_TRUE(ServeOne());
            if (!Done(7)) {
                EXPECT_TRUE(Contains("Checkout Customers")) << Text();
            }
        }
        ASSERT_TRUE(RunUntil([&] { return Done(7); }, FramesOf(2))) << Text();
        for (int i = 0; i < 4; ++i) DismissLevelUp(), RunSeconds(0.25);
        EXPECT_GE(Data().ShopLevel, 2) << "serving these customers reaches level 2";
    }

    // The licence tutorial: the shop from its button, the second licence bought, and
    // an ad watched for a reward on the way out.
    void PlayLicence() {
        ASSERT_TRUE(RunUntil([&] { return Contains("Buy a new Product License"); }, FramesOf(2))) << Text();
        ASSERT_NO_FATAL_FAILURE(LeaveTheRegister());
        ASSERT_NO_FATAL_FAILURE(OpenShopFromTheHud());
        ShowSection("Licences");
        auto* licences = Find<names::LicensesSectionView>(true);
        ASSERT_NE(licences, nullptr);
        auto* second = licences->GetLicenseItem(1);
        ASSERT_NE(second, nullptr);
        OnMoment(Moment::ShopPanel);
        const int money = Data().wallet.Money;
        Tap(second->GetButtonForTutorial()->gameObject());
        ASSERT_TRUE(RunUntil([&] { return Data().licenceData.PurchasedLicenseIds.value_or(std::vector<std::int32_t>{}).size() == 2; }, FramesOf(2))) << "licence 2 was not bought";
        EXPECT_LT(Data().wallet.Money, money);

        ASSERT_NO_FATAL_FAILURE(WatchAnAdForCash());
        RunSeconds(0.5);
        for (int i = 0; i < 3 && !ShopOpen(); ++i) RunSeconds(0.5);
        ASSERT_NO_FATAL_FAILURE(CloseShop());
        ASSERT_TRUE(RunUntil([&] { return Done(8); }, FramesOf(2))) << Text();
    }

    // In the shop's rewards: a rewarded ad watched to its end for the free cash.
    void WatchAnAdForCash() {
        ShowSection("Rewards");
        const int energy = Data().wallet.Energy, cash = Data().wallet.Money;
        engine::GameObject* card = Object("StoreItem_FreeMoney");
        ASSERT_NE(card, nullptr) << "no free cash on offer";
        engine::GameObject* button = card->FindChild("RewardedButton");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(RunUntil([&] { return button->activeInHierarchy(); }, FramesOf(5))) << "no ad to watch for the free cash";
        Tap(button);
        ASSERT_TRUE(RunUntil([&] { return AdCloseButton() != nullptr; }, FramesOf(10))) << "no ad was shown";
        // Watched to its end, the ad closes by itself.
        ASSERT_TRUE(RunUntil([&] { return AdCloseButton() == nullptr; }, FramesOf(30))) << "the ad did not end";
        ASSERT_TRUE(RunUntil([&] { return Data().wallet.Money > cash; }, FramesOf(10))) << "no reward after the ad";
        EXPECT_EQ(Data().wallet.Energy, energy);
        ++rewardsCollected;
        RunSeconds(0.5);
    }

    // The furniture tutorial: a rack ordered in the shop, its box picked up and opened,
    // and the rack put down on free floor.
    void PlayFurniture() {
        ASSERT_TRUE(RunUntil([&] { return Contains("add a new shelf"); }, FramesOf(2))) << Text();
        ASSERT_NO_FATAL_FAILURE(OpenShopFromTheHud());
        // The licence took most of the money: another ad pays for the rack.
        if (Data().wallet.Money < RACK_PRICE) {
            ASSERT_NO_FATAL_FAILURE(WatchAnAdForCash());
        }
        ASSERT_GE(Data().wallet.Money, RACK_PRICE);
        ShowSection("Goods");
        TapUi("FurnitureTab");
        RunSeconds(0.4);
        const std::size_t racks = Resolve<names::RackController>()->RackViews().size();
        const std::size_t boxes = Resolve<names::OrderBoxController>()->Boxes().size();
        // The Make Up rack, for the second licence's goods.
        int makeup = -1;
        for (int i = 0; i < 3; ++i)
            if (auto* card = Goods()->GetShopProductView(i); card && card->gameObject()->activeInHierarchy() && card->Product() && card->Product()->id == 24)
                makeup = i;
        ASSERT_GE(makeup, 0) << "no Make Up rack for sale";
        ASSERT_NO_FATAL_FAILURE(AddToCart(makeup, 1));
        ASSERT_NO_FATAL_FAILURE(Order());
        ASSERT_NO_FATAL_FAILURE(CloseShop());
        ASSERT_NO_FATAL_FAILURE(HurryTheDelivery());
        names::OrderBoxView* box = PickUpTheDelivery(boxes);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(RunUntil([&] { return Done(9); }, FramesOf(2))) << Text();
        // Opened, the box gives up its rack as a ghost that follows the view.
        TapUi("ToggleBoxButton");
        auto placement = Resolve<names::PlacementController>();
        ASSERT_TRUE(RunUntil([&] { return placement->IsPlacing(); }, FramesOf(1))) << "the box gave no rack to place";
        // Free floor by the west wall, clear of the way to the register and the line.
        WalkTo(engine::Vector3(88.6f, 0, 50.6f), 0.5f);
        for (int i = 0; i < 6 && placement->IsPlacing(); ++i) {
            AimAt(engine::Vector3(86.6f + 0.2f * static_cast<float>(i), 0, 50.4f + 0.3f * static_cast<float>(i % 3)), 2, 8);
            RunSeconds(0.5);
            TapUi("DropButton");
        }
        ASSERT_FALSE(placement->IsPlacing()) << "the rack was not put down";
        ASSERT_EQ(Resolve<names::RackController>()->RackViews().size(), racks + 1);
    }

    // Back at the register: serves until a cash and a card payment were both taken
    // in this step.
    void ServeCashAndCard() {
        ASSERT_NO_FATAL_FAILURE(SitAtTheRegister());
        const int cash = cashSales, card = cardSales;
        for (int i = 0; i < 16 && (cashSales == cash || cardSales == card) && !HasFailure(); ++i) ServeOne();
        EXPECT_GT(cashSales, cash) << "no cash payment";
        EXPECT_GT(cardSales, card) << "no card payment";
    }

    // Serves the line until the clock closes the store and the last customer with
    // products has paid, then ends the day on its summary and starts the next one.
    void CloseAndEndTheDay(double maxSeconds = 600) {
        auto day = Day();
        const double until = engine().unscaledTime() + maxSeconds;
        while (engine().unscaledTime() < until && (day->IsStoreOpen() || !day->IsDayReadyToEnd()) && !HasFailure()) {
            if (Seated() && ServeOne(1, false)) continue;
            WaitOutAnAd();
            DismissLevelUp();
            RunSeconds(1);
        }
        ASSERT_FALSE(day->IsStoreOpen()) << "the store did not close";
        ASSERT_TRUE(day->IsDayReadyToEnd()) << "customers are still in the store";
        ASSERT_NO_FATAL_FAILURE(LeaveTheRegister());
        ASSERT_TRUE(RunUntil([&] { return Shown("DayEndButton"); }, FramesOf(3))) << "no day-end button";
        WaitOutAnAd();
        TapUi("DayEndButton");
        // At level 3 an interstitial comes with the summary; it ends by itself.
        RunSeconds(0.5);
        WaitOutAnAd();
        auto* summary = Find<names::DayEndPanel>(true);
        ASSERT_TRUE(RunUntil([&] { return summary->gameObject()->activeInHierarchy(); }, FramesOf(3))) << "no day-end panel";
        RunSeconds(0.8);
        OnMoment(Moment::DayEndPanel);
    }
    void StartTheNextDay() {
        const int day = Data().userDayInfo.Day;
        TapUi("NextDayButton");
        ASSERT_TRUE(RunUntil([&] { return Data().userDayInfo.Day == day + 1; }, FramesOf(3)));
        RunSeconds(1);
    }

    // ---- after a restart ----
    // Quits (the focus loss writes the save) and starts again from the same folder; the
    // store must be as it was left.
    void RestartAndCompare() {
        SaveNow();
        const nlohmann::json before = SavedGame();
        RestartGame();
        SaveNow();
        const nlohmann::json after = SavedGame();
        for (const char* key : {"wallet", "ShopLevel", "XP", "userRackInfo", "userProductPriceInfo", "licenceData"})
            EXPECT_EQ(after[key], before[key]) << key;
        EXPECT_EQ(after["tutorialUserInfo"]["CompletedTutorials"], before["tutorialUserInfo"]["CompletedTutorials"]);
        const auto& boxesBefore = before["userBoxInfo"]["RegisteredBoxes"];
        const auto& boxesAfter = after["userBoxInfo"]["RegisteredBoxes"];
        ASSERT_EQ(boxesAfter.size(), boxesBefore.size()) << boxesBefore.dump() << " became " << boxesAfter.dump();
        for (std::size_t i = 0; i < boxesAfter.size(); ++i)
            for (const char* key : {"BoxId", "ProductId", "ProductCount", "IsBoxOpen"}) EXPECT_EQ(boxesAfter[i][key], boxesBefore[i][key]) << key;
        for (const char* key : {"Day", "IsStoreOpen", "CustomerCount", "Income"}) EXPECT_EQ(after["userDayInfo"][key], before["userDayInfo"][key]) << key;
        // An open store's clock goes on while the splash shows.
        EXPECT_GE(after["userDayInfo"]["ElapsedTimeAfterStoreOpened"], before["userDayInfo"]["ElapsedTimeAfterStoreOpened"]);
    }

    // Quits, raises the saved shop level to 3 (with its experience) unless play reached
    // it, and starts again, with longer frames for the day ahead.
    void RestartAtLevelThree() {
        OnQuitting();
        Quit();
        nlohmann::json save = SavedGame();
        if (save["ShopLevel"].get<int>() < 3) {
            save["ShopLevel"] = 3;
            save["XP"] = 120;
        }
        logged = ReadFile("sdk-events.jsonl").size();
        fixedDelta = 1.0f / 20.0f;
        LaunchOptions o;
        o.saveJson = save.dump();
        StartGame(o);
    }
    std::size_t logged = 0;

    void OpenTheStoreAndSit() {
        auto* sign = Find<names::OpenAndCloseSigns>();
        ASSERT_NE(sign, nullptr);
        ASSERT_TRUE(FocusOn<names::OpenAndCloseSigns>(sign->GetTutorialPoint(), 2.5f, [&] { return Day()->IsStoreOpen(); }))
            << "could not reach the sign";
        if (!Day()->IsStoreOpen()) TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Day()->IsStoreOpen(); }, FramesOf(2)));
        ASSERT_NO_FATAL_FAILURE(SitAtTheRegister());
    }

    // ---- the simulated networks ----
    // Notes how much of the network log was written while the shop level was below 3:
    // level 3 brings the banner and the interstitials.
    void WatchTheLevel() {
        Resolve<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>()
            ->Subscribe<LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpSignal>(this, &JourneySteps::OnLevelUp);
    }
    void OnLevelUp(LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpSignal) {
        if (Data().ShopLevel >= 3 && loggedBelowLevel3 == std::string::npos) loggedBelowLevel3 = ReadFile("sdk-events.jsonl").size();
    }
    std::size_t loggedBelowLevel3 = std::string::npos;

    // The ads on screen are drawn by the simulation's overlay, as in the game's window.
    sdk::SimOverlay& Overlay() { return engine().Service<sdk::SimOverlay>(); }
    void StartGame(LaunchOptions options) {
        options.fixedDelta = fixedDelta;
        const bool passSplash = options.passSplash;
        options.passSplash = false;
        OnQuitting();
        Launch(options);
        OnStarted();
        Overlay();
        WatchTheLevel();
        if (passSplash) PassSplash();
    }
    // Quits and starts again from the same folder, past the splash.
    void RestartGame() {
        OnQuitting();
        Relaunch();
        OnStarted();
        Overlay();
        WatchTheLevel();
        auto* splash = Find<LumaroSimulator::Scripts::Runtime::SplashModule::SplashCanvas>(true);
        if (splash && splash->gameObject()->activeInHierarchy()) PassSplash();
    }
    // The close button of the full-screen ad showing, or null.
    engine::GameObject* AdCloseButton() {
        for (const auto& ad : engine().Service<sdk::Simulation>().ShowingAds())
            if (engine::GameObject* panel = Overlay().AdPanel(ad.adId)) return panel->FindChild("CloseButton");
        return nullptr;
    }
    // The network log's events (sdk-events.jsonl) from a byte offset on, each a JSON
    // object; up to `end` bytes.
    std::vector<nlohmann::json> NetworkEvents(std::size_t from = 0, std::size_t end = std::string::npos) {
        std::vector<nlohmann::json> out;
        const std::string text = ReadFile("sdk-events.jsonl");
        std::istringstream lines(text.substr(std::min(from, text.size()), end == std::string::npos ? std::string::npos : end - std::min(from, end)));
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
            if (!e.is_discarded() && e.is_object()) out.push_back(std::move(e));
        }
        return out;
    }

    static constexpr int RACK_PRICE = 2500;  // the Make Up rack's catalogue price, in cents
    int cashSales = 0;
    int cardSales = 0;
    int levelUps = 0;
    int rewardsCollected = 0;
    float fixedDelta = 1.0f / 60.0f;
    // Whether the log shows an ad of the format put on screen.
    static bool Showed(const std::vector<nlohmann::json>& events, const std::string& format) {
        for (const auto& e : events) {
            const std::string op = e.value("op", "");
            if (e.value("format", "") == format && e.value("dir", "") == "call" && (op == "show" || op == "show_banner" || op == "banner_show"))
                return true;
        }
        return false;
    }
    static bool Rewarded(const std::vector<nlohmann::json>& events) {
        for (const auto& e : events)
            if (e.value("op", "") == "rewarded_ad_received_reward" || e.value("op", "") == "user_earned_reward") return true;
        return false;
    }

    int FramesOf(double seconds) const { return static_cast<int>(seconds / fixedDelta + 0.5); }
};

}  // namespace journey
