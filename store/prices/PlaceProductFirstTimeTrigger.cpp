/*
 * Asks for a selling price when an order box runs empty and its product has none. The constructor
 * subscribes to the box event and Dispose takes the subscription back, with the destructor as a
 * second way there. In between, the handler rules out the cases that need no prompt, then opens
 * the price panel for the product and shows a hint.
 */
#include "store/prices/PlaceProductFirstTimeTrigger.h"

#include "framework/ui/ScenePanelContainer.h"
#include "store/boot/UIWarningScreen.h"
#include "store/boxes/OrderBoxView.h"
#include "store/prices/ShelfPriceUpdateUIPanel.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

namespace {
constexpr int PLACE_PRODUCT_TUTORIAL = TutorialModule::Scripts::Tutorials::PLACE_PRODUCT_TUTORIAL;
}

PlaceProductFirstTimeTrigger::PlaceProductFirstTimeTrigger(std::shared_ptr<UserData> userData,
                                                           std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer,
                                                           std::shared_ptr<PayMentModule::View::UIWarningScreen> uiWarningScreen,
                                                           std::shared_ptr<TutorialController> tutorialController)
    : _userData(std::move(userData)),
      _scenePanelContainer(std::move(scenePanelContainer)),
      _uiWarningScreen(std::move(uiWarningScreen)),
      _tutorialController(std::move(tutorialController)) {
    // The event belongs to the box class and not to one box, so a single subscription hears every
    // box that raises it.
    OrderDeliveryModule::OrderBoxView::OnOrderBoxEmptied.Subscribe(this, &PlaceProductFirstTimeTrigger::OnOrderBoxEmptied);
}

PlaceProductFirstTimeTrigger::~PlaceProductFirstTimeTrigger() { Dispose(); }

void PlaceProductFirstTimeTrigger::Dispose() {
    if (_disposed) return;
    // The destructor calls Dispose again after an explicit one; the flag keeps the unsubscribe to
    // a single run.
    _disposed = true;
    OrderDeliveryModule::OrderBoxView::OnOrderBoxEmptied.Unsubscribe(this, &PlaceProductFirstTimeTrigger::OnOrderBoxEmptied);
}

void PlaceProductFirstTimeTrigger::OnOrderBoxEmptied(OrderDeliveryModule::OrderBoxView* box) {
    if (!box || !box->GetProductInfo()) return;
    if (!_tutorialController || !_tutorialController->IsTutorialCompleted(PLACE_PRODUCT_TUTORIAL)) return;
    const int productId = box->GetProductInfo()->id;
    // Once a price is saved, further boxes of that product stay silent; until then each emptied
    // box asks again.
    if (_userData->userProductPriceInfo.HasPrice(productId)) return;
    _scenePanelContainer->GetPanel<ShelfPriceUpdateUIPanel>()->Display(productId);
    _uiWarningScreen->WarnWithMessage("Use slider to set the price");
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
