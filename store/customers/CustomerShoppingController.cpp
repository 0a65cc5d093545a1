/*
 * Runs the counter side of a sale: products on the table are collected one by one, the checkout
 * screen gets the new total, and the customer pays once the counts match. SetProductInteractable
 * starts a sale by replacing the table and collected lists and subscribing to the new products,
 * whose events then arrive in OnProductCollected. Whether the products count as on the table
 * follows the player's cashier state. Further helpers work out a visit's product quota, the rack
 * marks and the cash handed over.
 */
#include "store/customers/CustomerShoppingController.h"

#include "platform/engine/Random.h"
#include "store/customers/CustomerStoreLinks.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/RackNpcTargetView.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

using LumaroSimulator::Scripts::FloatingValue;
using PlayerModule::PlayerState;

CustomerShoppingController::CustomerShoppingController(std::shared_ptr<PlayerStateController> playerStateController,
                                                       std::shared_ptr<PayMentModule::Controller::CheckoutScreenController> checkoutScreenController,
                                                       std::shared_ptr<PayMentModule::View::LeaveCheckOutButton> leaveCheckOutButton,
                                                       std::shared_ptr<RackModule::ShelfPriceController> shelfPriceController,
                                                       std::shared_ptr<UserData> userData)
    : _playerStateController(std::move(playerStateController)),
      _checkoutScreenController(std::move(checkoutScreenController)),
      _leaveCheckOutButton(std::move(leaveCheckOutButton)),
      _shelfPriceController(std::move(shelfPriceController)),
      _userData(std::move(userData)) {
    if (_playerStateController) _playerStateController->OnStateChanged.Subscribe(this, &CustomerShoppingController::OnStateChanged);
}

CustomerShoppingController::~CustomerShoppingController() { Dispose(); }

void CustomerShoppingController::Dispose() {
    // The destructor calls this too, so a second call must do nothing. Both subscriptions hold
    // this object's raw pointer and have to be gone before it is.
    if (_disposed) return;
    _disposed = true;
    SubscribeProductViews(false);
    if (_playerStateController) _playerStateController->OnStateChanged.Unsubscribe(this, &CustomerShoppingController::OnStateChanged);
}

int CustomerShoppingController::MaximumProductCountCap(int shopLevel) {
    if (shopLevel < 4) return 4;
    if (shopLevel <= 10) return 7;
    if (shopLevel <= 20) return 11;
    // Covers levels 21 to 49 in steps of ten, by integer division: 25 gives 2 * 4 + 7 = 15, 30
    // gives 19 and 49 gives 23.
    if (shopLevel <= 49) return (shopLevel / 10) * 4 + 7;
    return 24;
}

int CustomerShoppingController::GetMaximumProductCountInAVisit() const {
    int level = _userData ? _userData->ShopLevel : 0;
    // Range leaves out its upper bound, hence the + 1. Without user data the level is 0, so the
    // draw is from 1 to 4.
    return engine::Random::Range(1, MaximumProductCountCap(level) + 1);
}

bool CustomerShoppingController::IsThisRackNotVisitedByTheCustomer(const NpcCustomerView* customer, const RackNpcTargetView* rack) {
    // Visited racks are bits in one mask: with a mask of 5, ID 4 is already visited and ID 2 is
    // not. Racks stay distinct only while their IDs share no bits.
    return (customer->RackVisitIndex() & rack->UniqueID) == 0;
}

void CustomerShoppingController::AddThisRackToTheCustomerVisitedRacks(NpcCustomerView* customer, const RackNpcTargetView* rack) {
    customer->CheckAndUpdateRackIndex(rack->UniqueID);
}

CustomerProductInfo CustomerShoppingController::GetProductFromTheShelf(RackNpcTargetView* rack, NpcCustomerView* customer) {
    if (!rack) return {};
    return rack->OnUserRequestProduct(customer);
}

NpcCustomerView* CustomerShoppingController::CustomerInTheFirstOrder() const { return _npcCustomerViewInTheFirstOrder.Get(); }

void CustomerShoppingController::SetProductInteractable(const SharedProductViewList& products, NpcCustomerView* customer) {
    _npcCustomerViewInTheFirstOrder = customer;
    _collectedProductViews = ProductViewList();
    // Must run while _productViewsOnTable still points to the previous list; after the swap those
    // products could no longer be unsubscribed.
    SubscribeProductViews(false);
    // The loops over the table dereference this pointer unchecked, so a null list becomes an empty
    // one.
    _productViewsOnTable = products ? products : std::make_shared<ProductViewList>();
    SubscribeProductViews(true);
    bool seated = _playerStateController && _playerStateController->HasState(PlayerState::IsCashierCameraPositionSet);
    for (const auto& p : *_productViewsOnTable)
        if (p) Links::SetIsOnTable(p.Get(), seated);
}

void CustomerShoppingController::SubscribeProductViews(bool subscribe) {
    for (const auto& p : *_productViewsOnTable)
        if (p) Links::SubscribeCollected(p.Get(), this, subscribe);
}

void CustomerShoppingController::OnProductViewCollected(OrderDeliveryModule::ProductView* product) { OnProductCollected(product); }

void CustomerShoppingController::OnProductCollected(OrderDeliveryModule::ProductView* product) {
    // This call also records the product as collected, so it has to come before the size
    // comparison: the third of three products makes the sizes equal and triggers payment.
    FloatingValue total = GetProductsTotalAmount(product);
    Links::ShowProductTotal(_checkoutScreenController.get(), total);
    if (_productViewsOnTable->size() == _collectedProductViews.size()) {
        if (auto* customer = _npcCustomerViewInTheFirstOrder.Get()) customer->HandMoneyToPlayer();
    }
}

FloatingValue CustomerShoppingController::GetProductsTotalAmount(OrderDeliveryModule::ProductView* product) {
    _collectedProductViews.push_back(Links::HandleOf(product));
    return FloatingValue(CurrentPriceOf(_collectedProductViews));
}

std::int32_t CustomerShoppingController::CurrentPriceOf(const ProductViewList& products) const {
    // Summed in 64 bits and capped at the 32-bit maximum, so a huge basket cannot wrap to a
    // negative total. Null handles add nothing.
    std::int64_t sum = 0;
    for (const auto& p : products) {
        if (!p) continue;
        sum += Links::CurrentPrice(_shelfPriceController.get(), Links::ProductIdOf(p.Get()));
    }
    if (sum > std::numeric_limits<std::int32_t>::max()) sum = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(sum);
}

void CustomerShoppingController::OnStateChanged(PlayerState state) {
    if (state != PlayerState::IsCashierCameraPositionSet) return;
    // The argument tells which state changed, not its new value, so HasState is asked whether the
    // products go on or off.
    SetProductViewsInteractable(_playerStateController->HasState(PlayerState::IsCashierCameraPositionSet));
}

void CustomerShoppingController::SetProductViewsInteractable(bool interactable) {
    for (const auto& p : *_productViewsOnTable)
        if (p) Links::SetIsOnTable(p.Get(), interactable);
}

void CustomerShoppingController::OnMoneyGiven(FloatingValue amount, bool isCash) { Links::GiveMoney(_checkoutScreenController.get(), amount, isCash); }

int CustomerShoppingController::GetDenominations() {
    return Denominations[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(Denominations.size())))];
}

std::int32_t CustomerShoppingController::RoundUpTo(std::int32_t amount, std::int32_t denomination) {
    if (denomination <= 0) return amount;
    std::int32_t remainder = amount % denomination;
    if (remainder != 0) {
        // For 1234 and 500 the remainder is 234, giving 1234 + 500 - 234 = 1500. If the result
        // does not fit in 32 bits, the amount is returned unrounded.
        std::int64_t up = static_cast<std::int64_t>(amount) + denomination - remainder;
        return up > std::numeric_limits<std::int32_t>::max() ? amount : static_cast<std::int32_t>(up);
    }
    if (denomination == 100 && amount == 100) return 200;
    return amount;
}

// The denomination is drawn anew on each call, so 1234 may become 2000 once and 1500 the next
// time; a caller that needs one fixed payment must keep the result.
FloatingValue CustomerShoppingController::RoundToNearestHigherValue(std::int32_t amount) const { return RoundUpTo(amount, GetDenominations()); }

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
