/*
 * Gives the customer code small free functions for reaching products, racks, prices, the checkout
 * screen, levels, placement and signals. Most check their main pointer first and answer null with
 * a neutral result such as false, 0 or an empty list, or do nothing, so callers can pass on an
 * optional service unchecked. The subscribe helpers take a flag, which keeps the event and handler
 * the same for adding and removing.
 */
#include "store/customers/CustomerStoreLinks.h"

#include "platform/engine/Component.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/RackNpcTargetView.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/prices/ShelfPriceController.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/boxes/ProductView.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/CheckoutSignals.h"
#include "store/levels/LevelUpController.h"
#include "store/placement/PlacementController.h"
#include "store/player/ThrowCollisionChecker.h"
#include "store/player/PlayerSelectionController.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule::Links {

engine::GameObject* ObjectOf(ProductView* product) { return product ? product->gameObject() : nullptr; }
ProductViewHandle HandleOf(ProductView* product) { return ProductViewHandle(product); }
std::int32_t ProductIdOf(ProductView* product) {
    const auto* row = product ? product->GetProductInfo() : nullptr;
    // An id of 0 means no product or no catalogue row, and CurrentPrice turns that id into a price
    // of 0.
    return row ? row->id : 0;
}
void SetIsOnTable(ProductView* product, bool isOnTable) {
    if (product) product->SetIsOnTable(isOnTable);
}
// Removal has to name the same controller and method as the subscription did. The shopping
// controller relies on this when it swaps table lists and when it is disposed.
void SubscribeCollected(ProductView* product, CustomerShoppingController* shopping, bool subscribe) {
    if (!product) return;
    if (subscribe)
        product->IsCollected.Subscribe(shopping, &CustomerShoppingController::OnProductViewCollected);
    else
        product->IsCollected.Unsubscribe(shopping, &CustomerShoppingController::OnProductViewCollected);
}
// Null covers three cases: no provider, nothing spawned, or a product without a catalogue row. The
// restore of saved customers treats them alike and skips the id.
ProductView* SpawnProductView(OrderDeliveryModule::ProductAssetProvider* provider, std::int32_t productId) {
    if (!provider) return nullptr;
    ProductView* product = provider->SpawnProductView(productId);
    if (product && !product->GetProductInfo()) {
        // A product without a catalogue row could never be priced at the register.
        engine::GameObject::Destroy(product->gameObject());
        return nullptr;
    }
    return product;
}
engine::Handle<RackModule::RackView> RackHandle(RackModule::RackView* rack) { return engine::Handle<RackModule::RackView>(rack); }
bool HasAnyProduct(RackModule::RackController* racks) { return racks && racks->HasAnyProduct(); }
bool RackHasProducts(RackModule::RackView* rack) { return rack && rack->HasAnyProduct(); }
CustomerProductInfo RequestProducts(RackModule::RackView* rack, NpcCustomerView* customer) {
    // A null rack gives a result without shelf entries, the same shape as a rack that handed over
    // nothing.
    return rack ? rack->OnUserRequestProduct(customer) : CustomerProductInfo{};
}
std::int32_t CurrentPrice(RackModule::ShelfPriceController* prices, std::int32_t productId) {
    // Id 0 is answered here without asking the price controller, so an unknown product adds
    // nothing to a total.
    if (!prices || productId == 0) return 0;
    return prices->GetCurrentPrice(productId).CentValue;
}
void AddXP(LevelUpModule::LevelUpController* levels, int amount) {
    if (levels) levels->AddXP(amount);
}
void ShowProductTotal(PayMentModule::Controller::CheckoutScreenController* screen, LumaroSimulator::Scripts::FloatingValue total) {
    // The total passed in replaces a running sum on the caller's side: the shopping controller
    // recalculates it from the collected products after each one.
    if (screen) screen->OnProductCollected(total);
}
void GiveMoney(PayMentModule::Controller::CheckoutScreenController* screen, LumaroSimulator::Scripts::FloatingValue amount, bool isCash) {
    if (screen) screen->OnCustomerGiveMoney(amount, isCash);
}
// Both placement events are added or removed together, so a target that hears a placement start
// also hears it finish.
void SubscribePlacement(PlacementModule::PlacementController* placement, RackNpcTargetView* target, bool subscribe) {
    if (!placement) return;
    if (subscribe) {
        placement->OnPlacementStartedEvent.Subscribe(target, &RackNpcTargetView::OnPlacementStarted);
        placement->OnPlacementFinishedEvent.Subscribe(target, &RackNpcTargetView::OnPlacementFinished);
    } else {
        placement->OnPlacementStartedEvent.Unsubscribe(target, &RackNpcTargetView::OnPlacementStarted);
        placement->OnPlacementFinishedEvent.Unsubscribe(target, &RackNpcTargetView::OnPlacementFinished);
    }
}
bool IsThisRack(PlacementModule::IPlaceable* placeable, RackModule::RackView* rack) {
    // Tests for the same object, not for equal contents. The rack is cast to its IPlaceable base
    // first, because a base part may sit at a different address than the whole object; the cast
    // needs the full RackView definition.
    return placeable && rack && static_cast<PlacementModule::IPlaceable*>(rack) == placeable;
}
// No selection controller counts as empty hands.
bool PlayerHoldsSomething(PlayerModule::PlayerSelectionController* selection) { return selection && selection->HasGrippable(); }

// The signal type selects the channel on the bus, and the controller and method identify the
// handler, so both branches must name the same three for the removal to match.
void SubscribeCustomerGoAway(ObserverModule::SignalTransceiver* bus, CustomerActionController* actions, bool subscribe) {
    if (!bus) return;
    if (subscribe)
        bus->Subscribe<PayMentModule::Signal::OnCustomerGoAway>(actions, &CustomerActionController::OnCustomerGoAwaySignal);
    else
        bus->Unsubscribe<PayMentModule::Signal::OnCustomerGoAway>(actions, &CustomerActionController::OnCustomerGoAwaySignal);
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule::Links
