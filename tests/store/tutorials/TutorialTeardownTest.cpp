// A scene that ends while a tutorial runs leaves nothing behind: the static events the
// runners and the shop guide listen to are as they were, and routines still waiting
// end without touching their runner (the sanitizer build catches a touch).
#include <functional>

#include <nlohmann/json.hpp>

#include "framework/ui/UIPanel.h"
#include "store/boxes/OrderBoxView.h"
#include "store/player/PlayerMovementController.h"
#include "store/shop/ProductInCartView.h"
#include "store/shop/ShopPanelTab.h"
#include "store/shop/ShopUIPanel.h"
#include "tests/store/tutorials/TutorialSteps.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using nlohmann::json;
using LumaroSimulator::ShopModule::Scripts::Runtime::ProductInCartView;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopPanelTab;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel;

// (The shelf-emptied event is also cleared when the engine ends, so it is not counted.)
struct StaticListeners {
    // Listener counts of three static events. Being static, they outlive a scene, so a
    // subscription that is not removed still shows in the count after Quit.
    std::size_t panels, boxEmptied, cartLines;
    bool operator==(const StaticListeners&) const = default;
};
StaticListeners Listeners() {
    return {UI::Panel::UIPanel::OnToggledEvent().Count(), OrderDeliveryModule::OrderBoxView::OnOrderBoxEmptied.Count(),
            ProductInCartView::OnItemUpdatedEvent().Count()};
}
// Lets gtest print the three counts by name when two snapshots differ.
std::ostream& operator<<(std::ostream& o, const StaticListeners& l) {
    return o << "panels " << l.panels << ", box emptied " << l.boxEmptied << ", cart lines " << l.cartLines;
}

class TutorialTeardown : public tutorialtest::TutorialSteps {};

TEST_F(TutorialTeardown, EndingTheSceneMidTutorialLeavesNoListenerOrRoutineBehind) {
    // Two cases share the completed list 1 to 5. This one passes 0 and opens the store, so that
    // restock is already running; the later one leaves both out and ends while restock still
    // waits.
    json restock = storetest::PreparedStoreSave({1, 2, 3, 4, 5}, 0);
    restock["userDayInfo"] = {{"Day", 1}, {"IsStoreOpen", true}};
    json licence = storetest::PreparedStoreSave({1, 2, 3, 4, 5, 6, 7});
    // With 1 to 7 done the licence tutorial also needs a higher shop level; the welcome tests see
    // nothing start at level 1.
    licence["ShopLevel"] = 2;
    json unpriced = storetest::PreparedStoreSave({1, 2});
    // Takes the whole price section out, so the set-price tutorial runs in a store with no saved
    // prices.
    unpriced.erase("userProductPriceInfo");
    const struct {
        const char* name;
        std::string save;
        // Carries the tutorial further before the scene ends. When empty, the scene ends a few
        // frames after the launch.
        std::function<void()> then;
    } cases[] = {
        {"place product, the box held closed", AfterTheTutorials("", 1),
         [this] {
             auto* box = Find<OrderDeliveryModule::OrderBoxView>();
             StandAndLookAt(box->transform().position(), engine::Vector3(93, 0, 50));
             TapUi("InteractionButton");
             // Proves that the tap really picked the box up; otherwise the case would end the
             // scene without the state it is named for.
             ASSERT_NE(Hands()->Grippable(), nullptr);
         }},
        {"set price", unpriced.dump(), {}},
        {"open store", storetest::PreparedStoreSave({1, 2, 3}).dump(), {}},
        {"restock, guided in the shop", restock.dump(),
         [this] {
             Find<ShopUIPanel>(true)->Display(ShopPanelTab::Product);
             RunSeconds(1);
         }},
        {"restock waiting for empty racks", storetest::PreparedStoreSave({1, 2, 3, 4, 5}).dump(), {}},
        {"licence, guided in the shop", licence.dump(),
         [this] {
             Find<ShopUIPanel>(true)->Display(ShopPanelTab::Product);
             RunSeconds(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, so a listener left behind by one case does not fail the
        // cases after it.
        const StaticListeners before = Listeners();
        Start(c.save);
        RunFrames(5);
        if (c.then) {
            // A failed ASSERT inside the lambda returns from the lambda alone; this wrapper
            // carries the failure out and stops the test.
            ASSERT_NO_FATAL_FAILURE(c.then());
        }
        Quit();
        // The fixture is still subscribed to the run's bus here, but that is not one of the
        // counted events, so it does not disturb the comparison.
        EXPECT_EQ(Listeners(), before);
    }
}

}  // namespace
