/*
 * Writes a save and preferences into a temporary directory, starts a headless app on them, runs it
 * past the splash and resolves the store's controllers from the scene's container into public
 * members. A benchmark then steps the app frame by frame and calls Cashier() after each frame.
 * Cashier() keeps no plan between calls: it reads the checkout's state anew and takes at most one
 * step at the register. The files have to be on disk before the app starts, and the scene has to
 * be up before the controllers are resolved.
 */
#pragma once
// The busy store the store benchmarks share: 24 stocked racks, 100 boxes on the street,
// the store open, and 30 customers (the spawner's own four and 26 more sent in by the
// benchmark) shopping and queueing. A cashier routine serves the line the way the
// register's panels would (taps on the products and the hand, the drawer's count or the
// keyed amount as the bus signals the panels fire).
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/signals/SignalTransceiver.h"
#include "framework/util/StateController.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdk/Simulation.h"
#include "framework/injection/Context.h"
#include "store/boot/StoreScene.h"
#include "store/boxes/ProductView.h"
#include "store/checkout/CashScreen.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/CheckoutSignals.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/NpcHandReference.h"
#include "store/day/StoreDayController.h"
#include "store/player/PlayerState.h"

namespace busystore {

using namespace LumaroSimulator::Scripts::Runtime;

// CUSTOMERS is the total, the spawner's own included; at or below the spawner's maximum no extra
// ones are sent in.
constexpr int RACKS = 24, BOXES = 100, CUSTOMERS = 30;

inline nlohmann::json Save() {
    nlohmann::json racks = nlohmann::json::array();
    const int kinds[3] = {23, 24, 25};
    const int products[3][4] = {{1, 2, 4, 1}, {3, 5, 3, 5}, {8, 9, 8, 9}};
    // Rack 7 gets column 1 and row 2: x 92.1, z 40.6 + 1.75 * 2 = 44.1, kind 25 and shelves of
    // products 8, 9, 8, 9 with 12 each. Kind and products both follow row % 3, so each kind keeps
    // its own set of products.
    for (int i = 0; i < RACKS; ++i) {
        // Three columns of eight, clear of the counter and the lane of the line behind it.
        const int column = i % 3, row = i / 3;
        const double columnX[3] = {86.2, 92.1, 94.8};
        nlohmann::json shelves = nlohmann::json::array();
        for (int s = 0; s < 4; ++s) shelves.push_back({{"ProductCount", 12}, {"ProductId", products[row % 3][s]}});
        racks.push_back({{"id", kinds[row % 3]},
                         {"userTransformInfo",
                          {{"position", {{"x", columnX[column]}, {"y", 0.128}, {"z", 40.6 + 1.75 * row}}}, {"eulerAngles", {{"x", 0}, {"y", 180}, {"z", 0}}}}},
                         {"Shelves", shelves}});
    }
    nlohmann::json boxes = nlohmann::json::array();
    for (int i = 0; i < BOXES; ++i) {
        const int column = i % 20, row = i / 20;
        // The fifth row lies apart from the first four, at 64.6 instead of the 62.3 that steps of
        // 0.7 would give. Box 87, column 7 of row 4, lands at x 102, z 64.6.
        const double z = row < 4 ? 59.5 + 0.7 * row : 64.6;
        boxes.push_back({{"userTransformInfo", {{"position", {{"x", 95.0 + column}, {"y", 0.15}, {"z", z}}}, {"eulerAngles", {{"x", 0}, {"y", 0}, {"z", 0}}}}},
                         {"IsBoxOpen", false},
                         {"BoxId", 1},
                         {"ProductCount", 12},
                         {"ProductId", 1}});
    }
    nlohmann::json save;
    save["wallet"] = {{"Money", 100000}, {"Energy", 100}};
    save["licenceData"]["PurchasedLicenseIds"] = {1, 2};
    save["userRackInfo"]["RegisteredRacks"] = racks;
    save["userBoxInfo"]["RegisteredBoxes"] = boxes;
    save["tutorialUserInfo"]["CompletedTutorials"] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    save["tutorialUserInfo"]["RestockTutorialInfo"]["TutorialCustomersCount"] = 3;
    // Saved as already open at clock 0, because neither the benchmarks nor Cashier() open the
    // store.
    save["userDayInfo"] = {{"Day", 1}, {"ElapsedTimeAfterStoreOpened", 0}, {"IsStoreOpen", true}};
    return save;
}

// Joins the digits and skips all else, so "$12.50" gives 1250. The text needs two decimals, since
// "12.5" would give 125; text without digits gives 0, and a minus sign is lost.
inline int CentsOf(const std::string& text) {
    int cents = 0;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) cents = cents * 10 + (c - '0');
    return cents;
}

class BusyStore {
public:
    // The directory is named after the process and the seed and is wiped first, so two stores
    // alive at once in one process need different seeds, or the second would delete the first
    // one's files.
    explicit BusyStore(float fixedDelta = 1.0f / 60.0f, std::uint64_t seed = 1) {
        engine::Log::SetEcho(false);
        _dir = std::filesystem::temp_directory_path() / ("lumaro-busy-store-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before Headless is given the directory.
        std::ofstream(_dir / "preferences.json") << R"({"PrivacyPolicy": 1})";
        std::ofstream(_dir / "UserData") << Save().dump();
        engine::Headless::Options o;
        o.dataDir = _dir.string();
        o.seed = seed;
        o.fixedDelta = fixedDelta;
        _app = std::make_unique<engine::Headless>(o);
        // The same order as in SetUpSdkLayer, simulation first and then the kit, and both before
        // the scene loads.
        _app->engine().Service<sdk::Simulation>().Configure(sdk::SimOptions::Parse({"--sim-ram-mb", "4096"}));
        PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
        StoreScene::LoadStoreScene(_app->engine());
        _app->RunSeconds(8.0);  // the splash
        KorvelInjector::KorvelContainer* scene = nullptr;
        // The controllers below are resolved from the Scene context's container; if several
        // contexts have that type, the last one found is used.
        for (auto* c : _app->engine().FindAll<KorvelInjector::Context>(true))
            if (c->ContextType() == KorvelInjector::ContextType::Scene) scene = c->KorvelContainer().get();
        spawner = scene->Resolve<CustomerModule::CustomerSpawnController>();
        actions = scene->Resolve<CustomerModule::CustomerActionController>();
        shopping = scene->Resolve<CustomerModule::CustomerShoppingController>();
        screen = scene->Resolve<PayMentModule::Controller::CheckoutScreenController>();
        day = scene->Resolve<DayModule::StoreDayController>();
        bus = scene->Resolve<ObserverModule::SignalTransceiver>();
        player = scene->Resolve<StateController<PlayerModule::PlayerState>>();
        for (auto* o : engine().AllObjects(true))
            if (o->name() == "KeepPlayingButton") _keepPlaying = o;
        _cashScreen = engine().FindFirst<PayMentModule::View::CashScreen>(true);
        SendInExtraCustomers();
    }
    ~BusyStore() {
        // The app goes first, while its directory still exists, so a file it writes on the way
        // down is removed with the rest. Left to the member destructors, it would outlive the
        // directory.
        _app.reset();
        std::filesystem::remove_all(_dir);
        engine::Log::SetEcho(true);
    }

    engine::Headless& app() { return *_app; }
    engine::Engine& engine() { return _app->engine(); }

    // Figures beyond the spawner's four, walking in from the street's two ends.
    void SendInExtraCustomers() {
        const int extra = CUSTOMERS - CustomerModule::CustomerSpawnController::MAX_CUSTOMER_COUNT;
        for (int i = 0; i < extra; ++i) {
            auto* prototype = engine::Resources::LoadTemplate("NpcPrefabs/NpcCustomerView_" + std::to_string(i % 8));
            // Odd and even figures start at opposite ends, each pair 0.7 further in than the last:
            // figure 24 stands at x 74.4, figure 25 at x 107.6.
            engine::Vector3 at = i % 2 ? engine::Vector3(116 - 0.7f * static_cast<float>(i / 2), 0, 60) : engine::Vector3(66 + 0.7f * static_cast<float>(i / 2), 0, 60);
            auto* figure = engine().Instantiate(prototype, at, engine::math::Identity())->GetComponent<CustomerModule::NpcCustomerView>();
            figure->SetCurrentState(CustomerModule::CustomerTarget::Shop);
            // The spawner did not make these figures, so they are entered in its list by hand; the
            // frame benchmark reports the size of this list as in_store.
            spawner->StoreTargetedCustomers.emplace_back(figure);
        }
    }

    // One look at the register, as a quick cashier would act on it.
    void Cashier() {
        using PayMentModule::Model::ScreenState;
        using PlayerModule::PlayerState;
        if (!player->HasState(PlayerState::IsCashier)) player->AddState(PlayerState::IsCashier);
        // Unlike the steps below, a click here does not end the call, so the register is still
        // looked at.
        if (auto* keep = _keepPlaying.Get(); keep && keep->activeInHierarchy())
            if (auto* button = keep->GetComponent<engine::ui::Button>()) button->onClick.Invoke();
        if (screen->CurrentScreenState() == ScreenState::Cash) {
            auto* cash = _cashScreen.Get();
            const int change = CentsOf(cash->ReceivedText()->text()) - CentsOf(cash->TotalText()->text());
            // The change, for example 2000 - 1250 = 750 cents, goes out first on its own signal,
            // because the completion that follows carries 0 for cash. With a card the completion
            // itself carries the total.
            bus->Fire(PayMentModule::Signal::OnComputerDisplayUpdateSignal{LumaroSimulator::Scripts::FloatingValue(change)});
            bus->Fire(PayMentModule::Signal::OnCompleteButtonClickedSignal{ScreenState::Cash, 0});
            ++served;
            return;
        }
        if (screen->CurrentScreenState() == ScreenState::CreditCard) {
            bus->Fire(PayMentModule::Signal::OnCompleteButtonClickedSignal{ScreenState::CreditCard, screen->TotalProductCost().CentValue});
            ++served;
            return;
        }
        auto* head = shopping->CustomerInTheFirstOrder();
        if (!head) return;
        if (auto* hand = head->HandReference(); hand && hand->IsSelectable()) {
            hand->Select();
            return;
        }
        const auto onTable = *shopping->ProductViewsOnTable();
        // One product per call, so three products on the table take at least three calls. A
        // product still in its placing animation is passed over until a later call.
        for (const auto& handle : onTable)
            if (auto* product = handle.Get(); product && product->IsSelectable() && !product->IsPlaceAnimationPlaying()) {
                product->Select();
                return;
            }
    }

    std::shared_ptr<CustomerModule::CustomerSpawnController> spawner;
    std::shared_ptr<CustomerModule::CustomerActionController> actions;
    std::shared_ptr<CustomerModule::CustomerShoppingController> shopping;
    std::shared_ptr<PayMentModule::Controller::CheckoutScreenController> screen;
    std::shared_ptr<DayModule::StoreDayController> day;
    std::shared_ptr<ObserverModule::SignalTransceiver> bus;
    std::shared_ptr<StateController<PlayerModule::PlayerState>> player;
    // Counts the completions Cashier() has fired, cash and card alike, without waiting for an
    // answer from the checkout.
    int served = 0;

private:
    engine::Handle<engine::GameObject> _keepPlaying;
    engine::Handle<PayMentModule::View::CashScreen> _cashScreen;
    std::filesystem::path _dir;
    std::unique_ptr<engine::Headless> _app;
};

}  // namespace busystore
