/*
 * Moves customers between racks, the checkout line and the street, and keeps their saved records
 * in step. TryMoveToARack makes each visit decision and sends the customer to a rack, the line or
 * the looping path outside. The line is a vector whose order is the standing order, so the front
 * entry is the one who pays. When a sale ends, the head leaves the line and the store list, goes
 * outside and loses its record, and the others walk forward one by one. Tick polls the store list
 * and the outside list for arrivals.
 */
#include "store/customers/CustomerActionController.h"

#include <algorithm>

#include "platform/engine/Random.h"
#include "store/checkout/CheckoutSignals.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/CustomerStoreLinks.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/NpcTargetViewBase.h"
#include "store/customers/RackNpcTargetView.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

using FigureList = std::vector<engine::Handle<NpcCustomerView>>;

CustomerActionController::CustomerActionController(std::shared_ptr<CustomerSpawnController> customerSpawnController,
                                                   std::shared_ptr<CustomerShoppingController> customerShoppingController,
                                                   std::shared_ptr<CheckoutNpcTargetView> checkoutNpcTarget,
                                                   std::shared_ptr<ShopNpcTargetView> shopNpcTargetView,
                                                   std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                                                   std::shared_ptr<RackModule::RackController> rackController,
                                                   std::shared_ptr<LevelUpModule::LevelUpController> levelUpController,
                                                   std::shared_ptr<UserData> userData)
    : _userData(std::move(userData)),
      _customerSpawnController(std::move(customerSpawnController)),
      _customerShoppingController(std::move(customerShoppingController)),
      _checkoutNpcTarget(std::move(checkoutNpcTarget)),
      _shopNpcTargetView(std::move(shopNpcTargetView)),
      _signalTransceiver(std::move(signalTransceiver)),
      _rackController(std::move(rackController)),
      _levelUpController(std::move(levelUpController)) {
    // Both subscriptions hold a raw this, so Dispose has to undo them before the object dies.
    RackNpcTargetView::TargetViewCreated.Subscribe(this, &CustomerActionController::OnTargetCreated);
    Links::SubscribeCustomerGoAway(_signalTransceiver.get(), this, true);
}

// Covers an owner that never called Dispose; if it did, the flag makes this call return at once.
CustomerActionController::~CustomerActionController() { Dispose(); }

void CustomerActionController::Dispose() {
    if (_disposed) return;
    // Set before the teardown, so a repeated call does not unsubscribe a second time.
    _disposed = true;
    RackNpcTargetView::TargetViewCreated.Unsubscribe(this, &CustomerActionController::OnTargetCreated);
    Links::SubscribeCustomerGoAway(_signalTransceiver.get(), this, false);
    // Forward walks of the line run detached and use this object's members after each wait; their
    // waits carry this token.
    _cancellationTokenSource.Cancel();
}

bool CustomerActionController::Contains(const FigureList& list, const NpcCustomerView* figure) {
    // Compares the objects behind the handles, so a null figure would match a handle whose object
    // is gone.
    return std::any_of(list.begin(), list.end(), [&](const engine::Handle<NpcCustomerView>& h) { return h.Get() == figure; });
}

// ---- per frame ----

void CustomerActionController::Tick() { CheckNpcConditions(); }

void CustomerActionController::CheckNpcConditions() {
    // Store customers come before those outside, so one that moves outside during the first pass
    // is also in the second.
    if (_customerSpawnController) CheckCustomerConditionsOnUpdate(_customerSpawnController->StoreTargetedCustomers);
    CheckCustomerConditionsOnUpdate(_customerViewsOutSide);
}

void CustomerActionController::CheckCustomerConditionsOnUpdate(FigureList& figures) {
    // By index, with the count read afresh: arrivals add to and remove from these lists.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Copied to a plain pointer before the check, because the check can change the vector and
        // leave a reference to its element dangling.
        auto* figure = figures[i].Get();
        if (figure) figure->CheckIfCustomerReachedTargetOnUpdate();
    }
}

// ---- store day ----

void CustomerActionController::OnShopStatusChanged(bool isOpen) {
    // Must be set before GetNewCustomers, which reads it through IsStoreAvailableToShop. Closing
    // sends nobody away here: customers inside meet the closed flag at their next TryMoveToARack.
    _shopIsOpen = isOpen;
    if (isOpen) GetNewCustomers();
}

int CustomerActionController::UsersInCheckOutStateInStore() const {
    if (!_customerSpawnController) return 0;
    int count = 0;
    // Counts those who carry something, wherever they stand, not the entries of the line. Three
    // customers with 0, 2 and 1 items give 2.
    for (const auto& h : _customerSpawnController->StoreTargetedCustomers)
        if (auto* figure = h.Get(); figure && figure->CollectedItemCount() > 0) ++count;
    return count;
}

bool CustomerActionController::IsStoreAvailableToShop() const { return _shopIsOpen && Links::HasAnyProduct(_rackController.get()); }

void CustomerActionController::GetNewCustomers() {
    // A closed or empty store draws no new customers.
    if (IsStoreAvailableToShop() && _customerSpawnController) _customerSpawnController->CheckNeededCustomers();
}

void CustomerActionController::OnTargetCreated(RackNpcTargetView* target) {
    // Entries stay in the list for the controller's life; GetRackTargetPosition skips those whose
    // object is gone.
    _rackNpcTargetViews.emplace_back(target);
    // A new rack may bring the first product, so availability is tested again.
    GetNewCustomers();
}

// ---- visit ----

void CustomerActionController::MoveToTheStore(NpcCustomerView* customer) {
    TargetPositionData data = _shopNpcTargetView ? _shopNpcTargetView->GetTargetPositionData() : TargetPositionData{};
    customer->MoveToTheTarget(data.TargetPosition, data.LookAtPosition, CustomerTarget::Shop);
}

bool CustomerActionController::TryMoveToARack(NpcCustomerView* customer) {
    // The limit comes before any search for a rack: with a maximum of 3, a customer holding 3 goes
    // straight to the line, and no further rack is marked as visited. This holds in a closed shop
    // too.
    if (customer->CollectedItemCount() >= customer->MaximumPurchasableProductCountWithinVisit) {
        MoveToTheCheckoutLine(customer);
        return false;
    }
    // The call also marks the chosen rack as visited, whether the shop is open or closed.
    RackNpcTargetView* rack = GetRackTargetPosition(customer);
    if (_shopIsOpen) {
        if (rack) {
            MoveToTheRack(customer, rack);
            return true;
        }
        // No rack is left to visit, so a customer with items goes to pay, and one without falls
        // through to the looping path.
        if (customer->CollectedItemCount() > 0) {
            MoveToTheCheckoutLine(customer);
            return false;
        }
    }
    // Reached by a customer below its maximum when the shop is closed, or with nothing collected
    // when no rack is left.
    WalkOnLoopingPath(customer);
    return false;
}

RackNpcTargetView* CustomerActionController::GetRackTargetPosition(NpcCustomerView* customer) {
    std::vector<RackNpcTargetView*> candidates;
    for (const auto& h : _rackNpcTargetViews) {
        auto* rack = h.Get();
        // Racks being moved are passed over, since their target position would not hold.
        if (!rack || rack->IsMoving) continue;
        if (!CustomerShoppingController::IsThisRackNotVisitedByTheCustomer(customer, rack)) continue;
        if (!rack->RackHasProducts()) continue;
        candidates.push_back(rack);
    }
    if (candidates.empty()) return nullptr;
    // The count is the upper bound, so three candidates give Range(0, 3) and the index must land
    // on 0 to 2; this relies on Range leaving out its upper bound.
    RackNpcTargetView* chosen = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // Marked at the choice, not on arrival, so the next search already leaves this rack out.
    CustomerShoppingController::AddThisRackToTheCustomerVisitedRacks(customer, chosen);
    return chosen;
}

void CustomerActionController::MoveToTheRack(NpcCustomerView* customer, RackNpcTargetView* rack) {
    // The target is set before the walk begins, so the customer knows its rack by the time it
    // arrives.
    customer->SetCurrentTarget(rack);
    TargetPositionData data = rack->GetTargetPositionData();
    customer->MoveToTheTarget(data.TargetPosition, data.LookAtPosition, CustomerTarget::Rack);
}

void CustomerActionController::WalkOnLoopingPath(NpcCustomerView* customer) {
    customer->ResetCustomerOnCheckOut();
    // Whatever it carried leaves with it unpaid: it must not come back with the save.
    DeleteUserData(customer);
    // Must be read before the removal below, after which the answer would be lost.
    bool wasInLine = Contains(_customerInCheckOutLine, customer);
    RemoveFromCheckoutLine(customer);
    // Leaving the store list and joining the outside list belong together; in both lists, the
    // customer would be checked twice per Tick.
    if (_customerSpawnController) _customerSpawnController->TryRemoveThisNpcFromCustomerViews(customer);
    AddToOutside(customer);
    customer->WalkNextPatrolPoint(_customerSpawnController ? _customerSpawnController->GetPatrolPosition(customer) : nullptr);
    // Only a customer who stood in line leaves a gap to close.
    if (wasInLine) {
        auto token = _cancellationTokenSource.Token();
        MoveCheckoutLineForward(token).Forget();
    }
}

bool CustomerActionController::IsCustomerMustLeaveTheStore(const NpcCustomerView* customer) const {
    // The same test that opens TryMoveToARack; the two must stay alike.
    return customer->CollectedItemCount() >= customer->MaximumPurchasableProductCountWithinVisit;
}

// ---- checkout line ----

engine::Vector3 CustomerActionController::SlotPosition(int index) const {
    engine::Vector3 counter = _checkoutNpcTarget ? _checkoutNpcTarget->GetTargetPositionData().TargetPosition : engine::Vector3(0);
    // Slot 0 is the counter itself and each later slot lies 0.8 further back along the world z
    // axis, so index 2 stands 1.6 behind. The counter's rotation plays no part.
    return counter - engine::Vector3(0, 0, 1) * (DISTANCE_BETWEEN_CHECKING_OUT_CUSTOMERS * static_cast<float>(index));
}

void CustomerActionController::AddTheCheckOutLine(NpcCustomerView* customer) {
    // Joins the line without walking: no slot is worked out and no move is ordered, unlike
    // MoveToTheCheckoutLine.
    _customerInCheckOutLine.emplace_back(customer);
    UpdateFirstCustomerViewInLine();
}

void CustomerActionController::MoveToTheCheckoutLine(NpcCustomerView* customer) {
    // This call also puts the customer in the line, so the place is taken when the walk starts,
    // not when it ends.
    engine::Vector3 slot = GetCheckoutPosition(customer);
    engine::Vector3 look = _checkoutNpcTarget ? _checkoutNpcTarget->GetTargetPositionData().LookAtPosition : slot;
    customer->MoveToTheTarget(slot, look, CustomerTarget::Checkout);
}

engine::Vector3 CustomerActionController::GetCheckoutPosition(NpcCustomerView* customer) {
    // The size is read before the append, so it equals the new customer's own index: with two
    // already waiting, the newcomer gets slot 2.
    int index = static_cast<int>(_customerInCheckOutLine.size());
    _customerInCheckOutLine.emplace_back(customer);
    UpdateFirstCustomerViewInLine();
    return SlotPosition(index);
}

void CustomerActionController::RemoveFromCheckoutLine(NpcCustomerView* customer) {
    auto it = std::find_if(_customerInCheckOutLine.begin(), _customerInCheckOutLine.end(),
                           [&](const engine::Handle<NpcCustomerView>& h) { return h.Get() == customer; });
    // A customer who is not in line changes nothing, which lets WalkOnLoopingPath call this for
    // everyone.
    if (it == _customerInCheckOutLine.end()) return;
    _customerInCheckOutLine.erase(it);
    UpdateFirstCustomerViewInLine();
}

void CustomerActionController::UpdateFirstCustomerViewInLine() {
    if (!_userData || !_userData->customerUserData.CustomerUserDataInfos) return;
    auto& saved = _userData->customerUserData;
    for (const auto& record : *saved.CustomerUserDataInfos) {
        if (_customerInCheckOutLine.empty()) continue;
        engine::InstanceId head = _customerInCheckOutLine.front().Id();
        // The saved head changes only when the customer at the front has a record. With an empty
        // line, or a head without a record, the earlier value stays.
        if (record.InstanceId == head) saved.FirstCustomerInLineIndex = head;
    }
}

void CustomerActionController::IsCustomerAboutToPay(NpcCustomerView* customer) {
    // Only the head may lay out its products; the others can reach their slots without effect.
    if (_customerInCheckOutLine.empty() || _customerInCheckOutLine.front().Get() != customer) return;
    customer->ReleaseProductsOnTable(_checkoutNpcTarget ? _checkoutNpcTarget->TablePosition() : nullptr);
}

void CustomerActionController::OnCustomerGoAway() { OnCustomerMoveAwayAfterCheckoutLine(); }
void CustomerActionController::OnCustomerGoAwaySignal(PayMentModule::Signal::OnCustomerGoAway) { OnCustomerMoveAwayAfterCheckoutLine(); }

void CustomerActionController::OnCustomerMoveAwayAfterCheckoutLine() {
    // Granted before the head is looked up, so the XP does not depend on a customer still being
    // there.
    Links::AddXP(_levelUpController.get(), CUSTOMER_XP);
    NpcCustomerView* head = _customerInCheckOutLine.empty() ? nullptr : _customerInCheckOutLine.front().Get();
    if (head) {
        // The pointer was taken beforehand because this erases the front entry. The customer
        // leaves both lists before MoveCustomerOutSideOfTheStore asks for new customers, so it no
        // longer counts as being in the store.
        RemoveFromCheckoutLine(head);
        if (_customerSpawnController) _customerSpawnController->TryRemoveThisNpcFromCustomerViews(head);
        head->ResetCustomerOnCheckOut();
        MoveCustomerOutSideOfTheStore(head);
    }
    auto token = _cancellationTokenSource.Token();
    // Runs detached, so the caller does not wait for the line to close up.
    MoveCheckoutLineForward(token).Forget();
}

void CustomerActionController::MoveCustomerOutSideOfTheStore(NpcCustomerView* customer) {
    // The path is fetched before GetNewCustomers lets the spawn controller do its own work.
    WalkPath* path = _customerSpawnController ? _customerSpawnController->GetPatrolPosition(customer) : nullptr;
    GetNewCustomers();
    customer->WalkNextPatrolPoint(path);
    AddToOutside(customer);
    if (_signalTransceiver) _signalTransceiver->Fire(CustomerSatisfiedSignal{});
    // A finished sale must not leave its products in the save.
    DeleteUserData(customer);
}

void CustomerActionController::AddToOutside(NpcCustomerView* customer) {
    // Guards against a second entry, which would make Tick check the same customer twice.
    if (!Contains(_customerViewsOutSide, customer)) _customerViewsOutSide.emplace_back(customer);
}

async::Task<> CustomerActionController::MoveCheckoutLineForward(async::CancellationToken token) {
    // The size is read again after each wait, as customers can join or leave meanwhile. Each one
    // walks to the slot of its index at that moment.
    for (std::size_t i = 0; i < _customerInCheckOutLine.size(); ++i) {
        if (auto* customer = _customerInCheckOutLine[i].Get()) {
            engine::Vector3 look = _checkoutNpcTarget ? _checkoutNpcTarget->GetTargetPositionData().LookAtPosition : engine::Vector3(0);
            customer->MoveToTheTarget(SlotPosition(static_cast<int>(i)), look, CustomerTarget::Checkout);
            customer->SetInitialized(false);
        }
        // Staggers the steps: the head starts at once, the second customer after one second and
        // the third after two. An entry whose object is gone still takes its second.
        auto wait = async::Delay(1.0f, false, token);
        co_await wait;
    }
}

// ---- saved records ----

void CustomerActionController::SaveCustomerDatas(const CustomerProductInfo& info, NpcCustomerView* customer) {
    if (!_userData) return;
    auto& saved = _userData->customerUserData;
    // The record list is optional and is created at the first save.
    if (!saved.CustomerUserDataInfos) saved.CustomerUserDataInfos.emplace();
    std::vector<std::int32_t> ids;
    // Flattens the entries into one id per product view, keeping duplicates, since two of the same
    // product are two items; empty views are skipped.
    for (const auto& entry : info.PurchaseProductInfos)
        for (const auto& p : entry.ProductViews)
            if (p) ids.push_back(Links::ProductIdOf(p.Get()));
    auto& records = *saved.CustomerUserDataInfos;
    const engine::InstanceId id = customer->GetInstanceID();
    // Searches from the back, so the products go to the customer's newest record.
    auto last = std::find_if(records.rbegin(), records.rend(), [&](const Model::CustomerUserDataInfo& r) { return r.InstanceId == id; });
    if (last == records.rend()) {
        records.push_back(Model::CustomerUserDataInfo{id, ids});
        return;
    }
    if (!last->ProductIds) last->ProductIds.emplace();
    // Adds to the earlier ids instead of replacing them: a record with 4 that receives 7 and 7
    // becomes 4, 7, 7. The info passed in should therefore hold only products not saved before.
    last->ProductIds->insert(last->ProductIds->end(), ids.begin(), ids.end());
}

void CustomerActionController::DeleteUserData(NpcCustomerView* customer) {
    if (!_userData || !_userData->customerUserData.CustomerUserDataInfos) return;
    auto& records = *_userData->customerUserData.CustomerUserDataInfos;
    const engine::InstanceId id = customer->GetInstanceID();
    // Searches from the front and erases one record at most; a customer without one is left as is.
    auto first = std::find_if(records.begin(), records.end(), [&](const Model::CustomerUserDataInfo& r) { return r.InstanceId == id; });
    if (first != records.end()) records.erase(first);
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
