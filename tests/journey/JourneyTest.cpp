// The whole game played from a fresh data folder, as a person plays it: every step is
// a tap, a drag or a key through the engine's input simulator. The game's state is
// read to decide where to look and to check what happened, never changed directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "store/boxes/OrderBoxController.h"
#include "store/boxes/ProductView.h"
#include "store/checkout/CashScreen.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/customers/NpcHandReference.h"
#include "store/economy/CurrencyController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "store/guides/GarbageBinInteractable.h"
#include "store/interaction/InteractionController.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"
#include "store/shop/ComputerInteract.h"
#include "store/shop/ProductsSectionView.h"
#include "store/racks/RackController.h"
#include "framework/util/StateController.h"
#include "store/player/PlayerState.h"
#include "store/player/PlayerSelectionController.h"
#include "store/licences/LicensesSectionView.h"
#include "framework/persistence/UserData.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialController.h"
#include "tests/journey/JourneyPlayer.h"

namespace {

using LumaroSimulator::Scripts::Runtime::CustomerModule::CheckoutNpcTargetView;
using LumaroSimulator::Scripts::Runtime::CustomerModule::NpcHandReference;
using LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductView;
using LumaroSimulator::Scripts::Runtime::PayMentModule::Controller::CheckoutScreenController;
using LumaroSimulator::Scripts::Runtime::PayMentModule::View::CashScreen;
using LumaroSimulator::Scripts::Runtime::DayModule::OpenAndCloseSigns;
using LumaroSimulator::Scripts::Runtime::DayModule::StoreDayController;
using LumaroSimulator::Scripts::Runtime::Garbage::GarbageBinInteractable;
using LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable;
using LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController;
using LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxView;
using LumaroSimulator::Scripts::Runtime::RackModule::RackView;
using LumaroSimulator::Scripts::Runtime::RackModule::ShelfPriceView;
using LumaroSimulator::Scripts::Runtime::RackModule::ShelfView;
using LumaroSimulator::TutorialModule::Scripts::TutorialCanvas;
using LumaroSimulator::TutorialModule::Scripts::TutorialController;

class Journey : public journey::JourneyPlayer {
protected:
    std::string Text() { return Find<TutorialCanvas>(true)->DisplayedAssistantText(); }
    bool Done(int id) { return Resolve<TutorialController>()->IsTutorialCompleted(id); }
    IInteractable* Focused() { return Resolve<InteractionController>()->CurrentInteractable(); }
    template <class T>
    T* FocusedAs() { return dynamic_cast<T*>(Focused()); }
    bool Contains(const std::string& fragment) { return Text().find(fragment) != std::string::npos; }

    // Walks up to the point and aims at it until the crosshair rests on an object of type T.
    template <class T>
    bool FocusOn(const engine::Vector3& point, float reach = 2.2f) {
        RunSeconds(1.0);  // a newly shown arrow turns the view first
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (Distance(point) > reach + 0.8f) WalkTo(point, reach);
            // Too close to look down at it (the look stops at 45 degrees): step back.
            const engine::Vector3 eye = Eye()->transform().position();
            const float h = std::hypot(point.x - eye.x, point.z - eye.z);
            if (h < (eye.y - point.y) * 1.1f) {
                AimAt(engine::Vector3(point.x, eye.y, point.z), 8, 4);
                HoldKey(engine::KeyCode::S, std::min(1.0, ((eye.y - point.y) * 1.3 - h) / 3.5));
            }
            AimAt(point, 1.0f);
            RunFrames(3);
            if (FocusedAs<T>()) return true;
            HoldKey(engine::KeyCode::W, 0.2);
        }
        if (!FocusedAs<T>()) {
            auto* cam = Eye();
            const auto e = cam->transform().position();
            const auto q = cam->WorldToScreenPoint(point);
            ADD_FAILURE() << "eye (" << e.x << ", " << e.y << ", " << e.z << ") point (" << point.x << ", " << point.y << ", " << point.z
                          << ") on screen (" << q.x << ", " << q.y << ", " << q.z << ") focused " << (Focused() ? "something" : "nothing");
        }
        return FocusedAs<T>() != nullptr;
    }

    void AcceptThePolicy() {
        WriteFile("preferences.json", "{}");
        LaunchOptions o;
        o.passSplash = false;
        Launch(o);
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
        ASSERT_TRUE(RunUntil([&] { return Done(1); }, 60 * 4)) << "the welcome did not complete";
    }

    // Opens the box in hand and stocks every item onto a rack of its kind, holding the
    // use button on one shelf after another.
    void StockHeldBox(OrderBoxView* box) {
        if (!box->IsOpen()) TapUi("ToggleBoxButton");
        ASSERT_TRUE(RunUntil([&] { return box->IsOpen(); }, 120));
        RackView* rack = nullptr;
        for (auto* r : engine().FindAll<RackView>())
            if (r->GetProductInfo() && box->GetProductInfo() && r->GetProductInfo()->shelfTypeId == box->GetProductInfo()->shelfTypeId) rack = r;
        ASSERT_NE(rack, nullptr) << "no rack for the box's goods";
        for (int round = 0; round < 8 && !box->IsEmpty(); ++round) {
            ShelfView* shelf = rack->Shelves()[round % rack->Shelves().size()];
            ASSERT_TRUE(FocusOn<ShelfView>(shelf->transform().position(), 1.6f)) << "could not reach a shelf";
            HoldInteract(1.5);
        }
        ASSERT_TRUE(box->IsEmpty());
        // Goods stocked for the first time ask for their price.
        if (RunUntil([&] { return Object("ConfirmButton") != nullptr; }, 60)) {
            RunSeconds(0.6);
            TapUi("ConfirmButton");
            ASSERT_TRUE(RunUntil([&] { return Object("ShelfPriceUpdateUIPanel") == nullptr; }, 120));
        }
    }

    void BinHeldBox() {
        auto* bin = Find<GarbageBinInteractable>();
        ASSERT_NE(bin, nullptr);
        ASSERT_TRUE(FocusOn<GarbageBinInteractable>(bin->GetTopPoint() - engine::Vector3(0, 0.3f, 0))) << "could not reach the bin";
        TapInteract();
        auto* hand = Find<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerSelectionController>();
        ASSERT_NE(hand, nullptr);
        if (RunUntil([&] { return !hand->HasGrippable(); }, 120)) return;
        // Not taken by the bin from here: throw it aside instead.
        for (int i = 0; i < 4 && hand->HasGrippable(); ++i) {
            WalkTo(engine::Vector3(90.5f, 0, 50.5f), 0.6f);
            AimAt(engine::Vector3(91.0f + static_cast<float>(i), 1.0f, 47.0f - static_cast<float>(i)), 3, 6);
            TapUi("ThrowBoxButton");
            RunSeconds(0.5);
        }
        ASSERT_TRUE(RunUntil([&] { return !hand->HasGrippable(); }, 120))
            << "the box is still in hand; open: " << (Object("LevelUpUIPanel") ? "level-up " : "") << (Object("ShopUIPanel") ? "shop " : "")
            << (Object("ShelfPriceUpdateUIPanel") ? "price " : "") << (Object("ThrowBoxButton") ? "throw-button " : "")
            << (Object("InteractionButton") ? "use-button " : "") << (Object("WelcomeTutorialPanel") ? "welcome " : "");
    }

    void PlayPlaceProduct() {
        ASSERT_TRUE(RunUntil([&] { return Contains("grab the box"); }, 60)) << Text();
        auto* box = Find<OrderBoxView>();
        ASSERT_NE(box, nullptr) << "a new game has a box to stock";
        ASSERT_TRUE(FocusOn<OrderBoxView>(box->transform().position())) << "could not reach the box";
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Contains("Place them on the"); }, 120)) << Text();
        ASSERT_NO_FATAL_FAILURE(StockHeldBox(box));
        ASSERT_TRUE(RunUntil([&] { return Contains("toss the empty box"); }, 120)) << Text();
        auto* bin = Find<GarbageBinInteractable>();
        ASSERT_NE(bin, nullptr);
        ASSERT_TRUE(FocusOn<GarbageBinInteractable>(bin->GetTopPoint() - engine::Vector3(0, 0.3f, 0))) << "could not reach the bin";
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Done(2); }, 120));
    }

    void PlaySetPrice() {
        ASSERT_TRUE(RunUntil([&] { return Contains("Tap the shelf tag"); }, 120)) << Text();
        auto* tag = Find<ShelfPriceView>();
        ASSERT_NE(tag, nullptr) << "a stocked shelf has a price tag";
        ASSERT_TRUE(FocusOn<ShelfPriceView>(tag->GetTutorialPoint(), 1.6f)) << "could not reach the price tag";
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Object("ConfirmButton") != nullptr; }, 120)) << "the price panel did not open";
        RunSeconds(0.6);
        TapUi("IncreaseButton");
        TapUi("ConfirmButton");
        ASSERT_TRUE(RunUntil([&] { return Done(3); }, 120)) << Text();
    }

    void PlayOpenStore() {
        ASSERT_TRUE(RunUntil([&] { return Contains("open the store"); }, 120)) << Text();
        auto* sign = Find<OpenAndCloseSigns>();
        ASSERT_NE(sign, nullptr);
        ASSERT_TRUE(FocusOn<OpenAndCloseSigns>(sign->GetTutorialPoint(), 2.5f)) << "could not reach the sign";
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Resolve<StoreDayController>()->IsStoreOpen(); }, 120));
        auto* counter = Find<CheckoutNpcTargetView>();
        ASSERT_NE(counter, nullptr);
        engine::GameObject* point = counter->GetTutorialPoint();
        ASSERT_TRUE(FocusOn<CheckoutNpcTargetView>((point ? point : counter->gameObject())->transform().position(), 1.8f))
            << "could not reach the counter";
        TapInteract();  // sits down at the register
        ASSERT_TRUE(RunUntil([&] { return Done(4); }, 120)) << Text();
    }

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

    // Serves the customer at the head of the line from the register: scans the products
    // laid on the counter, takes the cash or the card, and gives change or keys in the
    // amount. Returns whether the customer paid cash; fails the test when no one comes.
    bool ServeOne(bool& paidCash, double waitSeconds = 120, bool required = true) {
        auto onTable = [&] {
            std::vector<ProductView*> out;
            for (auto* p : engine().FindAll<ProductView>())
                if (p->IsSelectable() && p->gameObject()->activeInHierarchy()) out.push_back(p);
            return out;
        };
        auto handOut = [&]() -> NpcHandReference* {
            for (auto* h : engine().FindAll<NpcHandReference>())
                if (h->IsSelectable()) return h;
            return nullptr;
        };
        if (!RunUntil([&] { return !onTable().empty() || handOut(); }, static_cast<int>(60 * waitSeconds))) {
            if (required) ADD_FAILURE() << "no customer came to the register";
            return false;
        }
        for (int guard = 0; guard < 40 && !handOut(); ++guard) {
            auto products = onTable();
            if (products.empty()) {
                RunSeconds(0.3);
                continue;
            }
            RunUntil([&] { return !products.front()->IsPlaceAnimationPlaying(); }, 120);
            TapAt(ScreenPointOf(products.front()->transform().position()));
        }
        NpcHandReference* hand = handOut();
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
        auto screen = Resolve<CheckoutScreenController>();
        if (!RunUntil([&] { return Object("CashPaymentPanel") || Object("PosPaymentPanel"); }, 120)) {
            ADD_FAILURE() << "no payment panel after taking the money";
            return false;
        }
        const auto served = [&] { return !Object("CashPaymentPanel") && !Object("PosPaymentPanel"); };
        if (Object("CashPaymentPanel")) {
            paidCash = true;
            auto* cash = Find<CashScreen>();
            int change = cash ? CentsIn(cash->DifferenceText()->text()) : 0;
            for (int cents : {10000, 5000, 2000, 1000, 500, 100, 50, 25, 10, 5, 1}) {
                const std::string name = "Cash_" + std::to_string(cents);
                while (change >= cents && Object(name)) {
                    TapUi(name);
                    change -= cents;
                }
            }
            TapUi("CompleteButton");
        } else {
            paidCash = false;
            const std::string due = screen->TotalProductCost().ToString();
            for (char c : due) {
                if (c >= '0' && c <= '9') TapUi(std::string("Digit_") + c);
                else if (c == '.') TapUi("DecimalButton");
            }
            TapUi("CompleteButton");
        }
        if (!RunUntil(served, 120)) {
            ADD_FAILURE() << "the payment was not accepted";
            return false;
        }
        ++(paidCash ? cashSales : cardSales);
        return true;
    }

    void SitAtTheRegister() {
        auto* counter = Find<CheckoutNpcTargetView>();
        ASSERT_NE(counter, nullptr);
        engine::GameObject* point = counter->GetTutorialPoint();
        // Round to the cashier's side of the counter (behind the seat), clear of the line.
        const engine::Vector3 eye = Eye()->transform().position();
        if (eye.x > 88.0f) WalkTo(engine::Vector3(88.6f, 0, 47.6f), 0.4f);
        WalkTo(engine::Vector3(87.2f, 0, 46.1f), 0.35f);
        RunSeconds(0.5);
        if (Seated()) return;  // a tap on the counter on the way sat down already
        ASSERT_TRUE(FocusOn<CheckoutNpcTargetView>((point ? point : counter->gameObject())->transform().position(), 1.8f))
            << "could not reach the counter";
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Seated(); }, 180)) << "not seated at the register";
    }

    // Serves the customers until the racks are sold out and the restock tutorial asks
    // for the computer; then orders goods there, hurries the delivery with energy,
    // picks up the box (which completes the tutorial) and stocks it.
    void PlayRestock() {
        auto racks = Resolve<LumaroSimulator::Scripts::Runtime::RackModule::RackController>();
        bool cash = false;
        for (int i = 0; i < 30 && !Contains("out of stock"); ++i) {
            if (!ServeOne(cash, racks->HasAnyProduct() ? 90 : 6, false)) RunSeconds(1);
            ASSERT_FALSE(HasFailure());
        }
        ASSERT_TRUE(Contains("out of stock")) << Text();
        TapUi("LeaveCheckOutButton");
        ASSERT_TRUE(RunUntil([&] { return Object("LeaveCheckOutButton") == nullptr; }, 180));
        auto* computer = Find<LumaroSimulator::ShopModule::Scripts::Runtime::ComputerInteract>();
        ASSERT_NE(computer, nullptr);
        engine::GameObject* screen = computer->gameObject()->FindChild("Screen");
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(FocusOn<LumaroSimulator::ShopModule::Scripts::Runtime::ComputerInteract>(screen->transform().position(), 1.8f))
            << "could not reach the computer";
        TapInteract();
        auto* products = Find<LumaroSimulator::ShopModule::Scripts::Runtime::ProductsSectionView>(true);
        ASSERT_NE(products, nullptr);
        ASSERT_TRUE(RunUntil([&] { return products->gameObject()->activeInHierarchy(); }, 120)) << "the shop did not open on its goods";
        RunSeconds(0.6);
        engine::GameObject* add = products->GetShopProductView(1)->gameObject()->FindChild("AddButton");
        ASSERT_NE(add, nullptr);
        Tap(add);
        TapUi("BuyButton");
        ASSERT_TRUE(RunUntil([&] { return products->Cart().Empty(); }, 60)) << "the order was not placed";
        TapUi("ExitButton");
        ASSERT_TRUE(RunUntil([&] { return Contains("Your order will be here"); }, 120)) << Text();
        ASSERT_TRUE(RunUntil([&] { return Object("SkipWithEnergyButton") != nullptr; }, 120));
        RunSeconds(0.5);
        TapUi("SkipWithEnergyButton");
        ASSERT_TRUE(RunUntil([&] { return Contains("stock these items"); }, 60 * 90)) << Text();
        auto* box = Resolve<LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxController>()->GetLastSpawnedOrderBox();
        ASSERT_NE(box, nullptr);
        RunUntil([&] { return box->Rigidbody() == nullptr || box->Rigidbody()->IsSleeping(); }, 60 * 5);
        ASSERT_TRUE(FocusOn<OrderBoxView>(box->transform().position())) << "could not reach the delivered box";
        TapInteract();
        ASSERT_TRUE(RunUntil([&] { return Done(6); }, 120)) << Text();
        ASSERT_NO_FATAL_FAILURE(StockHeldBox(box));
        ASSERT_NO_FATAL_FAILURE(BinHeldBox());
    }

    bool Seated() {
        using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;
        return Resolve<LumaroSimulator::Scripts::Runtime::StateController<PlayerState>>()->HasState(PlayerState::IsCashier);
    }
    KorvelGames::UserModule::Scripts::Runtime::UserData& Data() { return *Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>(); }
    int cashSales = 0;
    int cardSales = 0;
};

TEST_F(Journey, FromAFreshFolderThroughTheGame) {
    ASSERT_NO_FATAL_FAILURE(AcceptThePolicy());
    ASSERT_NO_FATAL_FAILURE(PlayWelcome());
    ASSERT_NO_FATAL_FAILURE(PlayPlaceProduct());
    ASSERT_NO_FATAL_FAILURE(PlaySetPrice());
    ASSERT_NO_FATAL_FAILURE(PlayOpenStore());

    // The first two customers, with cash or a card as they choose.
    bool cash = false;
    ASSERT_TRUE(RunUntil([&] { return Contains("Checkout Customers 0/2"); }, 120)) << Text();
    ASSERT_TRUE(ServeOne(cash));
    EXPECT_TRUE(Contains("Checkout Customers 1/2")) << Text();
    ASSERT_TRUE(ServeOne(cash));
    ASSERT_TRUE(RunUntil([&] { return Done(5); }, 120)) << Text();

    ASSERT_NO_FATAL_FAILURE(PlayRestock());
    ASSERT_TRUE(Contains("Checkout Customers 0/5")) << Text();

    // Quit and come back: the store is as it was left.
    SaveNow();
    const nlohmann::json before = SavedGame();
    Relaunch();
    SaveNow();
    const nlohmann::json after = SavedGame();
    for (const char* key : {"wallet", "ShopLevel", "XP", "userRackInfo", "userProductPriceInfo", "licenceData"}) EXPECT_EQ(after[key], before[key]) << key;
    EXPECT_EQ(after["tutorialUserInfo"]["CompletedTutorials"], before["tutorialUserInfo"]["CompletedTutorials"]);
    EXPECT_EQ(after["userBoxInfo"]["RegisteredBoxes"].size(), before["userBoxInfo"]["RegisteredBoxes"].size());
    EXPECT_EQ(after["userDayInfo"]["Day"], before["userDayInfo"]["Day"]);
    EXPECT_EQ(after["userDayInfo"]["IsStoreOpen"], before["userDayInfo"]["IsStoreOpen"]);
    EXPECT_FALSE(Done(7));

    // Below shop level 3 no full-screen ad and no banner is shown.
    std::istringstream events(ReadFile("sdk-events.jsonl"));
    int shown = 0;
    for (std::string line; std::getline(events, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded() || !e.contains("format") || !e.contains("op")) continue;
        const std::string format = e["format"].get<std::string>(), op = e["op"].get<std::string>();
        if ((format == "interstitial" || format == "banner") && op.find("show") != std::string::npos) ++shown;
    }
    EXPECT_EQ(shown, 0);
}

}  // namespace
