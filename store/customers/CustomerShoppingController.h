#pragma once
#include <array>
#include <limits>
#include <cstdint>
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "framework/persistence/UserData.h"
#include "framework/util/StateController.h"
#include "store/customers/CustomerProductInfo.h"
#include "store/economy/FloatingValue.h"
#include "store/player/PlayerState.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/prices/ShelfPriceController.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {
class ShelfPriceController;
class RackView;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class NpcCustomerView;
class RackNpcTargetView;

// The counter side of a sale (the products laid out, scanning, the running total,
// the payment handed over) and the customers' quota and rack marks.
class CustomerShoppingController : public KorvelInjector::IDisposable {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using PlayerStateController = StateController<PlayerModule::PlayerState>;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<PlayerStateController>, std::shared_ptr<PayMentModule::Controller::CheckoutScreenController>,
                                        std::shared_ptr<PayMentModule::View::LeaveCheckOutButton>,
                                        std::shared_ptr<RackModule::ShelfPriceController>,
                                        std::shared_ptr<UserData>>::Answers<KorvelInjector::IDisposable>;

    // One cent, one, five, ten, twenty, fifty and a hundred dollars.
    static constexpr std::array<std::int32_t, 7> Denominations{1, 100, 500, 1000, 2000, 5000, 10000};

    CustomerShoppingController(std::shared_ptr<PlayerStateController> playerStateController,
                               std::shared_ptr<PayMentModule::Controller::CheckoutScreenController> checkoutScreenController,
                               std::shared_ptr<PayMentModule::View::LeaveCheckOutButton> leaveCheckOutButton,
                               std::shared_ptr<RackModule::ShelfPriceController> shelfPriceController, std::shared_ptr<UserData> userData);
    ~CustomerShoppingController() override;

    // ---- visit ----
    // The cap on what one visit may take, by shop level.
    static int MaximumProductCountCap(int shopLevel);
    int GetMaximumProductCountInAVisit() const;
    static bool IsThisRackNotVisitedByTheCustomer(const NpcCustomerView* customer, const RackNpcTargetView* rack);
    static void AddThisRackToTheCustomerVisitedRacks(NpcCustomerView* customer, const RackNpcTargetView* rack);
    CustomerProductInfo GetProductFromTheShelf(RackNpcTargetView* rack, NpcCustomerView* customer);

    // ---- counter ----
    void SetProductInteractable(const SharedProductViewList& products, NpcCustomerView* customer);
    void SubscribeProductViews(bool subscribe);
    void OnProductViewCollected(OrderDeliveryModule::ProductView* product);
    void OnProductCollected(OrderDeliveryModule::ProductView* product);
    LumaroSimulator::Scripts::FloatingValue GetProductsTotalAmount(OrderDeliveryModule::ProductView* product);
    void OnStateChanged(PlayerModule::PlayerState state);
    void SetProductViewsInteractable(bool interactable);
    void OnMoneyGiven(LumaroSimulator::Scripts::FloatingValue amount, bool isCash);
    // The sum of the current shelf prices of the products, in cents.
    std::int32_t CurrentPriceOf(const ProductViewList& products) const;

    // ---- cash ----
    LumaroSimulator::Scripts::FloatingValue RoundToNearestHigherValue(std::int32_t amount) const;
    LumaroSimulator::Scripts::FloatingValue GetCashAmount(std::int32_t amount) const { return RoundToNearestHigherValue(amount); }
    static int GetDenominations();
    // The amount paid with notes or coins of `denomination`: the next multiple above,
    // the amount itself when it divides, and two dollars for exactly one.
    static std::int32_t RoundUpTo(std::int32_t amount, std::int32_t denomination);

    const SharedProductViewList& ProductViewsOnTable() const { return _productViewsOnTable; }
    const ProductViewList& CollectedProductViews() const { return _collectedProductViews; }
    NpcCustomerView* CustomerInTheFirstOrder() const;

    void Dispose() override;

private:
    SharedProductViewList _productViewsOnTable = std::make_shared<ProductViewList>();
    ProductViewList _collectedProductViews;
    engine::Handle<NpcCustomerView> _npcCustomerViewInTheFirstOrder;
    std::shared_ptr<PlayerStateController> _playerStateController;
    std::shared_ptr<PayMentModule::Controller::CheckoutScreenController> _checkoutScreenController;
    std::shared_ptr<PayMentModule::View::LeaveCheckOutButton> _leaveCheckOutButton;
    std::shared_ptr<RackModule::ShelfPriceController> _shelfPriceController;
    std::shared_ptr<UserData> _userData;
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
