/*
 * Ties the store's day, each customer's visit, the checkout line and the save into one object that
 * is ticked every frame. It shares the list of customers in the store with the spawn controller,
 * and owns the line, the outside list and the known racks. Callers report events such as an
 * opening, an arrival or an ended sale, and the controller answers by ordering walks and updating
 * these lists. Customers and racks are held by handles that may be empty, so every use reads the
 * handle first.
 */
#pragma once
#include <memory>
#include <vector>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ticking/ITickable.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "store/customers/CustomerProductInfo.h"
#include "store/customers/CustomerTypes.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcTargetViewBase.h"
#include "store/levels/LevelUpController.h"
#include "store/levels/LevelUpSignal.h"
#include "store/racks/RackController.h"


namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Signal {
// Declared only, which is enough for a by-value parameter in a declaration; the source file
// includes the full type.
struct OnCustomerGoAway;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class NpcCustomerView;
class CustomerSpawnController;
class CustomerShoppingController;
class CheckoutNpcTargetView;
class ShopNpcTargetView;
class RackNpcTargetView;

// The customers' per-frame check, their visit decisions, the checkout line, the end
// of a sale and the saved records of the customers in the store.
class CustomerActionController : public TickableModule::ITickable, public KorvelInjector::IDisposable {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<CustomerSpawnController>, std::shared_ptr<CustomerShoppingController>,
                                        std::shared_ptr<CheckoutNpcTargetView>, std::shared_ptr<ShopNpcTargetView>,
                                        std::shared_ptr<ObserverModule::SignalTransceiver>,
                                        std::shared_ptr<RackModule::RackController>, std::shared_ptr<LevelUpModule::LevelUpController>,
                                        std::shared_ptr<UserData>>::Answers<TickableModule::ITickable, KorvelInjector::IDisposable>;

    // The gap between neighbours in line, in world units; SlotPosition multiplies it by the index.
    static constexpr float DISTANCE_BETWEEN_CHECKING_OUT_CUSTOMERS = 0.8f;
    static constexpr int CUSTOMER_XP = LevelUpModule::XPAmounts::CUSTOMER;

    // Subscribes to rack creation and to the end of a sale, so events can arrive as soon as
    // construction is done.
    CustomerActionController(std::shared_ptr<CustomerSpawnController> customerSpawnController,
                             std::shared_ptr<CustomerShoppingController> customerShoppingController,
                             std::shared_ptr<CheckoutNpcTargetView> checkoutNpcTarget, std::shared_ptr<ShopNpcTargetView> shopNpcTargetView,
                             std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                             std::shared_ptr<RackModule::RackController> rackController,
                             std::shared_ptr<LevelUpModule::LevelUpController> levelUpController, std::shared_ptr<UserData> userData);
    ~CustomerActionController() override;

    void Tick() override;
    void Dispose() override;

    // ---- store day ----
    void OnShopStatusChanged(bool isOpen);
    bool ShopIsOpen() const { return _shopIsOpen; }
    // Works from collected items, not from the line.
    int UsersInCheckOutStateInStore() const;
    bool IsStoreAvailableToShop() const;
    void GetNewCustomers();
    void OnTargetCreated(RackNpcTargetView* target);

    // ---- visit ----
    void MoveToTheStore(NpcCustomerView* customer);
    // True only when the customer is on its way to a rack; false means it was sent to the line or
    // outside, so the caller has no move left to order.
    bool TryMoveToARack(NpcCustomerView* customer);
    // More than a lookup: the returned rack is recorded as visited. Null means that no rack fits.
    RackNpcTargetView* GetRackTargetPosition(NpcCustomerView* customer);
    static void MoveToTheRack(NpcCustomerView* customer, RackNpcTargetView* rack);
    // Also the way out of the line: drops the customer's products, record and place, then closes
    // the gap.
    void WalkOnLoopingPath(NpcCustomerView* customer);
    bool IsCustomerMustLeaveTheStore(const NpcCustomerView* customer) const;

    // ---- checkout line ----
    CheckoutNpcTargetView* CheckoutNpcTarget() const { return _checkoutNpcTarget.get(); }
    // Front first. The reference shows the live list, so an arrival or departure can invalidate
    // iterators over it.
    const std::vector<engine::Handle<NpcCustomerView>>& CustomerInCheckOutLine() const { return _customerInCheckOutLine; }
    const std::vector<engine::Handle<NpcCustomerView>>& CustomerViewsOutSide() const { return _customerViewsOutSide; }
    void AddTheCheckOutLine(NpcCustomerView* customer);
    void MoveToTheCheckoutLine(NpcCustomerView* customer);
    // Appends the customer on every call, so calling it twice would give one customer two places.
    engine::Vector3 GetCheckoutPosition(NpcCustomerView* customer);
    // Pure arithmetic on the counter's position; an index beyond the line's end is allowed.
    engine::Vector3 SlotPosition(int index) const;
    void RemoveFromCheckoutLine(NpcCustomerView* customer);
    // To be called after every change to the line, as the saved head is not worked out anywhere
    // else.
    void UpdateFirstCustomerViewInLine();
    void IsCustomerAboutToPay(NpcCustomerView* customer);
    // The register ended a sale.
    void OnCustomerGoAway();
    void OnCustomerGoAwaySignal(PayMentModule::Signal::OnCustomerGoAway signal);
    // Both handlers above end here, so a sale must be reported through one of them, not both, or
    // two customers would leave.
    void OnCustomerMoveAwayAfterCheckoutLine();
    // Expects a customer already taken out of the line and the store list; it handles neither.
    void MoveCustomerOutSideOfTheStore(NpcCustomerView* customer);
    void AddToOutside(NpcCustomerView* customer);

    // ---- saved records ----
    void SaveCustomerDatas(const CustomerProductInfo& info, NpcCustomerView* customer);
    // Must run for each customer who leaves, paid or not, or its products stay in the save.
    void DeleteUserData(NpcCustomerView* customer);

    void CheckNpcConditions();
    void CheckCustomerConditionsOnUpdate(std::vector<engine::Handle<NpcCustomerView>>& figures);

private:
    // The token is taken by value, so the coroutine keeps its own copy across its waits.
    async::Task<> MoveCheckoutLineForward(async::CancellationToken token);
    static bool Contains(const std::vector<engine::Handle<NpcCustomerView>>& list, const NpcCustomerView* figure);

    // Shared with the rest of the game; the record functions do nothing when it is null.
    std::shared_ptr<UserData> _userData;
    // Starts closed, so racks created before the opening bring in no customers.
    bool _shopIsOpen = false;
    // The index is the slot number, so entries must keep their order when one is erased.
    std::vector<engine::Handle<NpcCustomerView>> _customerInCheckOutLine;
    // Customers walking the patrol path; still checked every frame, and without duplicates.
    std::vector<engine::Handle<NpcCustomerView>> _customerViewsOutSide;
    std::vector<engine::Handle<RackNpcTargetView>> _rackNpcTargetViews;
    // One source for all forward walks; cancelled once, in Dispose.
    async::CancellationTokenSource _cancellationTokenSource;
    std::shared_ptr<CustomerSpawnController> _customerSpawnController;
    std::shared_ptr<CustomerShoppingController> _customerShoppingController;
    std::shared_ptr<CheckoutNpcTargetView> _checkoutNpcTarget;
    std::shared_ptr<ShopNpcTargetView> _shopNpcTargetView;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    std::shared_ptr<RackModule::RackController> _rackController;
    std::shared_ptr<LevelUpModule::LevelUpController> _levelUpController;
    // Makes Dispose safe to repeat, as the destructor calls it as well.
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
