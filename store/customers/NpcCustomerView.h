/*
 * Keeps the state of one walking figure and declares the steps it can be told to take: walk to a
 * target, visit racks, fill a bag, wait in the checkout line and pay. Its destination is a
 * CustomerTarget plus a rack handle, read from outside through the getters. Picked products gather
 * in a shared list, and rack visits in an integer mark built from RackNpcTargetView ids. The
 * payment comes back from NpcHandReference, whose Select calls OnMoneyTaken. Scene parts arrive
 * through SetParts and services through Construct, and until then those members are empty.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/async/Cancellation.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "store/customers/CustomerProductInfo.h"
#include "store/customers/CustomerTypes.h"
#include "store/economy/FloatingValue.h"

namespace engine {
// Forward declarations are enough because this header holds these types by pointer, handle or
// shared_ptr. A file that calls into one of them needs that type's own include.
class NavMeshAgent;
class Animator;
}  // namespace engine
namespace Gameplay::AudioModule {
class IAudioService;
}
namespace LumaroSimulator::Scripts::Runtime::RackModule {
class ShelfPriceController;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class CustomerActionController;
class CustomerSpawnController;
class CustomerShoppingController;
class CustomerBagView;
class NpcHandReference;
class RackNpcTargetView;
class WalkPath;

// A walking figure: a customer (entrance, racks, checkout line, payment) or a
// passer-by on the street. Its services come through Construct when it is created.
class NpcCustomerView : public engine::Component, public KorvelInjector::IConstructInjectable {
public:
    void InjectConstruct(KorvelInjector::KorvelContainer& container) override;
    void Construct(std::shared_ptr<CustomerActionController> customerActionController,
                   std::shared_ptr<CustomerSpawnController> customerSpawnController,
                   std::shared_ptr<CustomerShoppingController> customerShoppingController,
                   std::shared_ptr<RackModule::ShelfPriceController> shelfPriceController,
                   std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService);

    // Template wiring.
    void SetParts(engine::NavMeshAgent* agent, engine::Animator* animator, NpcHandReference* hand, CustomerBagView* bag);

    // ---- read by racks, the store day and the spawner ----
    CustomerTarget GetCustomerTarget() const { return _customerCurrentTarget; }
    // Changes the recorded target and nothing else: the agent, the animation and the look-at point
    // stay as they are. Use MoveToTheTarget to give a destination along with the target.
    void SetCurrentState(CustomerTarget target) { _customerCurrentTarget = target; }
    RackNpcTargetView* CurrentTargetRackView() const;
    void SetCurrentTarget(RackNpcTargetView* rack);
    // Stays 0 until other code assigns a limit, so a figure has no purchase allowance by default.
    std::int32_t MaximumPurchasableProductCountWithinVisit = 0;
    bool IsTutorialCustomer = false;
    // Derived from the bag list itself, so there is no separate counter to keep in step when
    // products are added or removed.
    int CollectedItemCount() const { return static_cast<int>(_productViewsInTheBag->size()); }
    // Hands out the shared list, not a copy: a holder sees later changes to the bag, and the const
    // covers the pointer, not the products list behind it.
    const SharedProductViewList& ProductViewsInTheBag() const { return _productViewsInTheBag; }
    // Rack ids are distinct powers of two for the first thirty targets of a run, so the sum tells
    // which racks were visited: ids 2 and 8 give 10. Adding one id twice would carry into another
    // rack's bit, as 2 + 2 gives 4.
    std::int32_t RackVisitIndex() const { return _rackVisitIndex; }
    // Adds a rack's id to the visit marks (32-bit sum that wraps) and returns the new sum.
    std::int32_t CheckAndUpdateRackIndex(std::int32_t id);
    NpcCustomerAnimationState AnimationState() const { return _animationState; }
    bool IsExploringAround() const { return _isExploringAround; }
    bool IsInitialized() const { return _isInitialized; }
    int WalkPathPointIndex() const { return _walkPathPointIndex; }
    engine::Vector3 LookAtPosition() const { return _lookAtPosition; }
    NpcHandReference* HandReference() const;
    CustomerBagView* BagView() const;
    engine::NavMeshAgent* Agent() const;

    // ---- movement ----
    void CheckIfCustomerReachedTargetOnUpdate();
    bool HasReachedDestination() const;
    void OnReachedToTheCurrentTarget();
    void MoveToTheTarget(const engine::Vector3& targetPosition, const engine::Vector3& lookAtPosition, CustomerTarget target);
    void LookAtTarget();
    void ChangeAnimationState(NpcCustomerAnimationState state);
    void MoveToTheStoreEntrance();
    void StartPatrollingLoop();
    void WalkNextPatrolPoint(WalkPath* walkPath);
    void MakePatrollingAsync();
    void CheckRackAsync();
    void OnProductMoveToTheBasket(OrderDeliveryModule::ProductView* product);

    // ---- bag ----
    void CreateProductItems(const ProductViewList& products);
    void ResetCustomerOnCheckOut();

    // ---- checkout ----
    void OnWaitingInTheLine();
    void ReleaseProductsOnTable(engine::GameObject* tablePosition);
    void HandMoneyToPlayer();
    // NpcHandReference::Select passes the kind of payment it drew when the hand was shown, so
    // isCash matches what the player saw.
    void OnMoneyTaken(bool isCash);
    // Second name for OnMoneyTaken, so both entry points share one payment path.
    void MoneyIsGiven(bool isCash) { OnMoneyTaken(isCash); }
    LumaroSimulator::Scripts::FloatingValue DecidePaymentMethodMoneyAmount(bool isCash) const;

    // Restored customers: marks the figure as placed in the line at start-up.
    void SetInitialized(bool value) { _isInitialized = value; }

    void Start() override;

private:
    void StartRestoredInLine();

    // Handles do not own the scene objects. They can be empty before SetParts or after an object
    // is gone, so test them before use.
    engine::Handle<engine::NavMeshAgent> _agent;
    engine::Handle<engine::Animator> _animator;
    engine::Handle<NpcHandReference> _handReference;
    engine::Handle<CustomerBagView> _customerBagView;
    engine::Handle<RackNpcTargetView> _currentTargetRackView;

    NpcCustomerAnimationState _animationState = NpcCustomerAnimationState::Walk;
    bool _isExploringAround = true;
    bool _walkPathPointIndexIncrease = true;
    // Position on the current walk path: a new figure begins at index 0, the waypoint where
    // figures appear, with the increase flag set.
    int _walkPathPointIndex = 0;
    CustomerTarget _customerCurrentTarget = CustomerTarget::Entry;
    engine::Vector3 _lookAtPosition{0};
    std::int32_t _rackVisitIndex = 0;
    // Created with the figure because CollectedItemCount dereferences it without a test. Code that
    // replaces the list must put another list in its place, not null.
    SharedProductViewList _productViewsInTheBag = std::make_shared<ProductViewList>();
    bool _isInitialized = false;
    async::CancellationTokenSource _patrolPause;

    // Empty until Construct runs. Shared ownership keeps each service alive for as long as this
    // figure holds it.
    std::shared_ptr<CustomerActionController> _customerActionController;
    std::shared_ptr<CustomerSpawnController> _customerSpawnController;
    std::shared_ptr<CustomerShoppingController> _customerShoppingController;
    std::shared_ptr<RackModule::ShelfPriceController> _shelfPriceController;
    std::shared_ptr<Gameplay::AudioModule::IAudioService> _audioService;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
