/*
 * Runs one customer figure from its arrival to its payment or its walk outside. The current target
 * acts as the state: MoveToTheTarget sets a destination, CheckIfCustomerReachedTargetOnUpdate
 * polls for arrival, and OnReachedToTheCurrentTarget picks the next step, mostly by asking the
 * action controller. The flag _isExploringAround is a latch between them: a new move clears it and
 * an arrival sets it, so that one arrival is handled once. Longer steps such as patrolling,
 * picking from a rack and laying out products are coroutines started on the figure's game object.
 * The product list is held by shared pointer and may also be used by the counter, so it matters
 * whether code changes the list or replaces it.
 */
#include "store/customers/NpcCustomerView.h"

#include <cmath>

#include "framework/audio/AudioLibrary.h"
#include "framework/audio/IAudioService.h"
#include "platform/async/Task.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/tween/Targets.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerBagView.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/CustomerStoreLinks.h"
#include "store/customers/NpcHandReference.h"
#include "store/customers/RackNpcTargetView.h"
#include "store/customers/WalkPath.h"
#include "store/prices/ShelfPriceController.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// The parameter list of Construct decides what the container has to supply, so a new dependency is
// added there and not here.
void NpcCustomerView::InjectConstruct(KorvelInjector::KorvelContainer& container) {
    KorvelInjector::detail::InvokeConstruct<NpcCustomerView>(*this, container, &NpcCustomerView::Construct);
}

namespace {
constexpr float LOOK_SPEED = 5.0f;
constexpr float ZERO_LENGTH = 0.00001f;
// These two waits equal the lengths of the matching pick-up states in the figure's animator graph.
constexpr float HIGH_PICK_UP_WAIT = 1.0f;
constexpr float MEDIUM_PICK_UP_WAIT = 0.35f;
constexpr float TO_HAND_DURATION = 0.3f;
// The gap between two products laid on the counter, so ten products take about a second.
constexpr float LAYOUT_STEP_WAIT = 0.1f;
constexpr float RESTORED_YAW = -70.0f;

// Gives zero for a vector too short to divide by its length, which lets LookAtTarget recognise
// that there is no direction to face.
engine::Vector3 NormalizedOrZero(const engine::Vector3& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length <= ZERO_LENGTH ? engine::Vector3(0) : v / length;
}
}  // namespace

// Has to run before Start, which reaches the store, the path and the checkout line through these
// controllers. Without the action controller the figure would be sent nowhere.
void NpcCustomerView::Construct(std::shared_ptr<CustomerActionController> customerActionController,
                                std::shared_ptr<CustomerSpawnController> customerSpawnController,
                                std::shared_ptr<CustomerShoppingController> customerShoppingController,
                                std::shared_ptr<RackModule::ShelfPriceController> shelfPriceController,
                                std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService) {
    _customerActionController = std::move(customerActionController);
    _customerSpawnController = std::move(customerSpawnController);
    _customerShoppingController = std::move(customerShoppingController);
    _shelfPriceController = std::move(shelfPriceController);
    _audioService = std::move(audioService);
}

// Called by the template builder. The parts are read back through Get() at each use, so code here
// checks for null and carries on when a part is gone.
void NpcCustomerView::SetParts(engine::NavMeshAgent* agent, engine::Animator* animator, NpcHandReference* hand, CustomerBagView* bag) {
    _agent = agent;
    _animator = animator;
    _handReference = hand;
    _customerBagView = bag;
}

RackNpcTargetView* NpcCustomerView::CurrentTargetRackView() const { return _currentTargetRackView.Get(); }
void NpcCustomerView::SetCurrentTarget(RackNpcTargetView* rack) { _currentTargetRackView = rack; }
NpcHandReference* NpcCustomerView::HandReference() const { return _handReference.Get(); }
CustomerBagView* NpcCustomerView::BagView() const { return _customerBagView.Get(); }
engine::NavMeshAgent* NpcCustomerView::Agent() const { return _agent.Get(); }

// Adds a rack id to the running total and returns it. Ids 3 and 5 give 8 in either order. The
// total goes back to 0 in ResetCustomerOnCheckOut. The sum is made in unsigned numbers because
// signed overflow is undefined in C++.
std::int32_t NpcCustomerView::CheckAndUpdateRackIndex(std::int32_t id) {
    // The marks are a plain sum of ids; it wraps like the 32-bit integer it is.
    _rackVisitIndex = static_cast<std::int32_t>(static_cast<std::uint32_t>(_rackVisitIndex) + static_cast<std::uint32_t>(id));
    return _rackVisitIndex;
}

// The target must be set before the figure starts, since it selects the opening move: into the
// store, onto the path outside, or back into the line for a restored customer. Rack and Entry
// start nothing here.
void NpcCustomerView::Start() {
    switch (_customerCurrentTarget) {
        case CustomerTarget::Shop: MoveToTheStoreEntrance(); break;
        case CustomerTarget::OutSide: StartPatrollingLoop(); break;
        case CustomerTarget::Checkout: StartRestoredInLine(); break;
        default: break;
    }
}

bool NpcCustomerView::HasReachedDestination() const {
    auto* agent = _agent.Get();
    // A figure that cannot navigate counts as having arrived, so its next step still runs instead
    // of waiting for a walk that will not happen.
    if (!agent || !agent->isActiveAndEnabled()) return true;
    // While a path is still being computed the remaining distance does not describe it yet, so
    // without the first test a new destination could pass for reached.
    return !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance();
}

void NpcCustomerView::CheckIfCustomerReachedTargetOnUpdate() {
    if (!HasReachedDestination()) return;
    // The latch lets the arrival through once, while the turning below goes on at each poll for as
    // long as the figure stands there.
    if (!_isExploringAround) OnReachedToTheCurrentTarget();
    // Reads the target afresh, as the arrival step may have changed it. Figures outside are not
    // turned, and a customer restored in line keeps the angle it was given.
    if (_customerCurrentTarget != CustomerTarget::OutSide && !_isInitialized) LookAtTarget();
}

void NpcCustomerView::OnReachedToTheCurrentTarget() {
    // Set before anything else, because the calls below may send the figure off through
    // MoveToTheTarget, which clears the latch. Set afterwards, it would swallow the next arrival.
    _isExploringAround = true;
    auto* actions = _customerActionController.get();
    if (!actions) return;
    switch (_customerCurrentTarget) {
        case CustomerTarget::Shop: {
            // Fixed once on entering the store and compared with the collected count at each rack.
            // A tutorial customer has a limit of 4.
            MaximumPurchasableProductCountWithinVisit = IsTutorialCustomer ? 4 : _customerShoppingController->GetMaximumProductCountInAVisit();
            if (actions->IsStoreAvailableToShop()) {
                bool headsForRack = actions->TryMoveToARack(this);
                // The bag appears only if the customer really heads for a rack, and is put away
                // otherwise.
                if (auto* bag = _customerBagView.Get()) bag->ToggleBag(headsForRack);
                if (_audioService) _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::CUSTOMER_ARRIVED, 1, 1, false);
            } else {
                MakePatrollingAsync();
            }
            break;
        }
        case CustomerTarget::Rack: {
            auto* rack = _currentTargetRackView.Get();
            // The rack is searched only while there is room under the limit and the rack exists
            // and stands still. In all other cases the action controller picks where to go next.
            if (CollectedItemCount() < MaximumPurchasableProductCountWithinVisit && rack && !rack->IsMoving)
                CheckRackAsync();
            else
                actions->TryMoveToARack(this);
            break;
        }
        case CustomerTarget::Checkout: OnWaitingInTheLine(); break;
        case CustomerTarget::OutSide: MakePatrollingAsync(); break;
        case CustomerTarget::Entry: break;
    }
}

// The common way to send the figure somewhere. If the agent is missing or disabled no destination
// is set, and the next poll then treats the figure as already arrived.
void NpcCustomerView::MoveToTheTarget(const engine::Vector3& targetPosition, const engine::Vector3& lookAtPosition, CustomerTarget target) {
    // Ends a pause begun by MakePatrollingAsync. Otherwise its end would put a customer who was
    // called into the store back on the path outside.
    _patrolPause.Cancel();
    _customerCurrentTarget = target;
    _lookAtPosition = lookAtPosition;
    ChangeAnimationState(NpcCustomerAnimationState::Walk);
    if (auto* agent = _agent.Get(); agent && agent->isActiveAndEnabled()) agent->SetDestination(targetPosition);
    // Opens the latch again so that the arrival at this new target is acted on.
    _isExploringAround = false;
    LookAtTarget();
}

// Makes one step of a gradual turn towards the look point, about the vertical axis.
void NpcCustomerView::LookAtTarget() {
    auto& t = transform();
    engine::Vector3 direction = NormalizedOrZero(_lookAtPosition - t.position());
    // Height is removed so the figure does not tilt, and the rest is brought back to length 1:
    // (0.6, 0.8, 0) becomes (0.6, 0, 0) and then (1, 0, 0). A look point straight above leaves
    // zero, and the identity rotation stands in for it.
    direction.y = 0;
    direction = NormalizedOrZero(direction);
    engine::Quaternion facing = direction == engine::Vector3(0) ? engine::math::Identity() : engine::math::LookRotation(direction);
    const engine::Quaternion now = t.rotation();
    const engine::Quaternion next = engine::math::Slerp(now, facing, engine::Engine::Current().deltaTime() * LOOK_SPEED);
    // Writes the transform only when the rotation changes, so a figure already facing its target
    // is left untouched.
    if (next != now) t.SetRotation(next);
}

// Translates a state into animator parameters. The state is recorded even when there is no
// animator to show it.
void NpcCustomerView::ChangeAnimationState(NpcCustomerAnimationState state) {
    _animationState = state;
    auto* animator = _animator.Get();
    if (!animator) return;
    switch (state) {
        case NpcCustomerAnimationState::Walk: animator->SetFloat("Speed", 2); break;
        case NpcCustomerAnimationState::Pickup:
            animator->Play("Pick Up Medium");
            // With the speed at 0 the figure settles in Idle once the gesture ends, instead of
            // going on into Walk.
            animator->SetFloat("Speed", 0);
            break;
        case NpcCustomerAnimationState::Look: animator->SetFloat("Speed", 0); break;
        case NpcCustomerAnimationState::Expensive:
            animator->SetFloat("Speed", 0);
            animator->SetTrigger("Expensive");
            break;
        case NpcCustomerAnimationState::HandMoney:
            animator->ResetTrigger("PickUpLow");
            animator->SetFloat("Speed", 0);
            // Stays set until OnMoneyTaken clears it, which keeps the hand held out while the
            // customer waits.
            animator->SetBool("HandMoney", true);
            break;
    }
}

void NpcCustomerView::MoveToTheStoreEntrance() {
    if (_customerActionController) _customerActionController->MoveToTheStore(this);
    ChangeAnimationState(NpcCustomerAnimationState::Walk);
    _isExploringAround = false;
}

void NpcCustomerView::StartPatrollingLoop() {
    if (_customerActionController) _customerActionController->WalkOnLoopingPath(this);
    _isExploringAround = false;
}

// Steps back and forth along the path. With four waypoints a figure at 2 going up moves to 3 and
// flips direction there, then takes 2, 1 and 0, where it flips again.
void NpcCustomerView::WalkNextPatrolPoint(WalkPath* walkPath) {
    if (!walkPath || !walkPath->IsUsable()) return;
    int last = walkPath->WaypointCount() - 1;
    _walkPathPointIndex += _walkPathPointIndexIncrease ? 1 : -1;
    if (_walkPathPointIndex > last) _walkPathPointIndex = last;  // a figure keeps its own path; this only guards
    if (_walkPathPointIndex < 0) _walkPathPointIndex = 0;
    if (_walkPathPointIndexIncrease && _walkPathPointIndex == last)
        _walkPathPointIndexIncrease = false;
    else if (!_walkPathPointIndexIncrease && _walkPathPointIndex == 0)
        _walkPathPointIndexIncrease = true;
    engine::Vector3 destination = walkPath->WaypointPosition(_walkPathPointIndex);
    // A small random shift spreads out figures that share a path. The shifted point is also the
    // look point, so the figure faces the way it walks.
    destination.x += static_cast<float>(engine::Random::Range(-1, 1));
    destination.z += static_cast<float>(engine::Random::Range(-1, 1));
    MoveToTheTarget(destination, destination, CustomerTarget::OutSide);
}

// Takes the figure off the spawn controller's customer views, adds it to those outside, and after
// a second sends it to the next waypoint.
void NpcCustomerView::MakePatrollingAsync() {
    if (_customerSpawnController) _customerSpawnController->TryRemoveThisNpcFromCustomerViews(this);
    if (_customerActionController) _customerActionController->AddToOutside(this);
    ChangeAnimationState(NpcCustomerAnimationState::Look);
    // The pause ends with the figure, and is called off when the figure is sent
    // somewhere else meanwhile (a pooled customer called back in).
    _patrolPause = async::CancellationTokenSource();
    async::CancellationToken pause = _patrolPause.Token();
    async::Start(gameObject(), [this, pause]() -> async::Task<> {
        auto wait = async::Delay(1.0f, false, pause);
        co_await wait;
        if (!_customerSpawnController) co_return;
        const auto& map = _customerSpawnController->NpcCustomerSpawnStartEndPairMap();
        // Looked up after the wait, so the path used is the one assigned at that moment. A figure
        // without an entry stays where it stands.
        auto it = map.find(GetInstanceID());
        if (it != map.end()) WalkNextPatrolPoint(it->second);
    });
}

// Looks at the rack for a second, asks the shopping controller for products, then plays each entry
// in turn: reach, fly to the hand, hold, stow. An entry from a high shelf takes 1 + 1 + 1 = 3
// seconds, and one from a lower shelf 2.35.
void NpcCustomerView::CheckRackAsync() {
    ChangeAnimationState(NpcCustomerAnimationState::Look);
    // The coroutine uses this across several waits, so it is started on the figure's own game
    // object, whose lifetime it depends on.
    async::Start(gameObject(), [this]() -> async::Task<> {
        auto look = async::Delay(1.0f);
        co_await look;
        CustomerProductInfo answer = _customerShoppingController
                                         ? _customerShoppingController->GetProductFromTheShelf(_currentTargetRackView.Get(), this)
                                         : CustomerProductInfo{};
        // Passed on before the first reach, so the record does not wait for several seconds of
        // animation.
        if (!answer.PurchaseProductInfos.empty() && _customerActionController) _customerActionController->SaveCustomerDatas(answer, this);
        for (const auto& entry : answer.PurchaseProductInfos) {
            // Shelf indexes 0 and 1 use the high reach, and larger ones the medium reach.
            bool high = entry.ShelfIndex <= 1;
            if (auto* animator = _animator.Get()) animator->Play(high ? "Pick Up High" : "Pick Up Medium");
            for (const auto& p : entry.ProductViews) _productViewsInTheBag->push_back(p);
            auto pickUp = async::Delay(high ? HIGH_PICK_UP_WAIT : MEDIUM_PICK_UP_WAIT);
            co_await pickUp;
            auto* hand = _handReference ? _handReference->HandTransform() : nullptr;
            engine::Vector3 handPosition = hand ? hand->transform().position() : transform().position();
            bool first = true;
            for (const auto& p : entry.ProductViews) {
                auto* object = p ? Links::ObjectOf(p.Get()) : nullptr;
                if (!object) continue;
                // One product per entry is seen flying to the hand. The others make the same move
                // hidden.
                if (!first) object->SetActive(false);
                first = false;
                // The tween can finish after the figure or the product is gone, so the callback
                // holds handles and checks both before using them.
                engine::Handle<NpcCustomerView> self(this);
                ProductViewHandle product = p;
                tween::MoveTo(object, handPosition, TO_HAND_DURATION).SetEase(tween::Ease::Linear).OnComplete([self, product] {
                    if (self && product) self->OnProductMoveToTheBasket(product.Get());
                });
            }
            // Longer than the 0.3 second flight, so the products have reached the hand and its
            // parent before the code below moves them to the bag.
            auto holding = async::Delay(1.0f);
            co_await holding;
            auto* bag = _customerBagView.Get();
            for (const auto& p : entry.ProductViews) {
                auto* object = p ? Links::ObjectOf(p.Get()) : nullptr;
                if (!object) continue;
                object->SetActive(false);
                if (bag) {
                    object->transform().SetPosition(bag->transform().position());
                    object->SetParent(bag->gameObject());
                }
            }
            auto stowing = async::Delay(1.0f);
            co_await stowing;
        }
        if (_customerActionController) _customerActionController->TryMoveToARack(this);
        // Reopens the latch after the next move was requested. If no move came of it, the next
        // poll handles the current target again.
        _isExploringAround = false;
    });
}

// Runs when a flight ends: the product then follows the hand, and the filling of the bag is shown
// even if there is no hand to attach to.
void NpcCustomerView::OnProductMoveToTheBasket(OrderDeliveryModule::ProductView* product) {
    auto* object = Links::ObjectOf(product);
    auto* hand = _handReference ? _handReference->HandTransform() : nullptr;
    if (object && hand) object->SetParent(hand);
    if (auto* bag = _customerBagView.Get()) {
        if (auto* placeHolder = bag->PlaceHolderProduct()) placeHolder->SetActive(true);
    }
}

// Fills the bag at once, without the walk and the gestures, and leaves it as CheckRackAsync would:
// products hidden and parented to the bag, with the filling visible.
void NpcCustomerView::CreateProductItems(const ProductViewList& products) {
    auto* bag = _customerBagView.Get();
    if (bag) {
        bag->ToggleBag(true);
        if (auto* placeHolder = bag->PlaceHolderProduct()) placeHolder->SetActive(true);
    }
    *_productViewsInTheBag = products;
    for (const auto& p : products) {
        auto* object = p ? Links::ObjectOf(p.Get()) : nullptr;
        if (!object) continue;
        if (bag) object->transform().SetPosition(bag->transform().position());
        object->SetActive(false);
        if (bag) object->SetParent(bag->gameObject());
    }
}

// Makes the figure ready for another visit: bag hidden and empty, rack total at 0, and turning
// towards targets allowed again.
void NpcCustomerView::ResetCustomerOnCheckOut() {
    _isInitialized = false;
    if (auto* bag = _customerBagView.Get()) {
        if (auto* placeHolder = bag->PlaceHolderProduct()) placeHolder->SetActive(false);
        bag->ToggleBag(false);
    }
    _rackVisitIndex = 0;
    _productViewsInTheBag->clear();  // in place: the counter may share this list
    // Clearing empties the list for all who share it, and the new list then cuts the tie, so
    // products of the next visit do not show up with the earlier holder.
    _productViewsInTheBag = std::make_shared<ProductViewList>();
}

// Reached on arrival at the place in line. A customer with products is reported to the action
// controller, which decides about paying.
void NpcCustomerView::OnWaitingInTheLine() {
    ChangeAnimationState(NpcCustomerAnimationState::Look);
    if (!_customerActionController) return;
    if (CollectedItemCount() == 0) {
        // Nothing to pay for: leave the store, which also takes the figure out of the line.
        _customerActionController->WalkOnLoopingPath(this);
        return;
    }
    _customerActionController->IsCustomerAboutToPay(this);
}

// Moves the products from the bag to the counter, pops them up one after another, and finally
// hands the list to the shopping controller to make them interactable.
void NpcCustomerView::ReleaseProductsOnTable(engine::GameObject* tablePosition) {
    if (!tablePosition) return;
    // A second owner keeps the list alive through the waits below, even if ResetCustomerOnCheckOut
    // gives the figure a new one meanwhile.
    SharedProductViewList products = _productViewsInTheBag;
    engine::Handle<engine::GameObject> table(tablePosition);
    for (const auto& p : *products) {
        auto* object = p ? Links::ObjectOf(p.Get()) : nullptr;
        if (!object) continue;
        object->SetParent(tablePosition);
        object->transform().SetLocalRotation(engine::math::Identity());
    }
    async::Start(gameObject(), [this, products, table]() -> async::Task<> {
        // The size is read again at each step, so the loop simply ends if the list is emptied
        // during a wait.
        for (std::size_t i = 0; i < products->size(); ++i) {
            auto* object = (*products)[i] ? Links::ObjectOf((*products)[i].Get()) : nullptr;
            auto* point = table.Get();
            if (object && point) {
                // Starts from nothing so the product grows to full size while it jumps to its
                // spot.
                object->transform().SetLocalScale(engine::Vector3(0));
                object->SetActive(true);
                tween::ScaleTo(object, 1.0f, 0.5f);
                int n = static_cast<int>(i);
                // Four products to a row, 0.2 apart along the world axes. Product 5 has 5 % 4 = 1
                // and 5 / 4 = 1, so it lands at (-0.2, 0.03, -0.2) from the table point.
                engine::Vector3 spot = point->transform().position() + engine::Vector3(-0.2f * static_cast<float>(n % 4), 0.03f,
                                                                                        -0.2f * static_cast<float>(n / 4));
                tween::JumpTo(object, spot, 0.6f, 1, 0.5f);
            }
            auto step = async::Delay(LAYOUT_STEP_WAIT);
            co_await step;
        }
        if (_customerShoppingController) _customerShoppingController->SetProductInteractable(products, this);
    });
}

// Shows the money and makes the hand selectable. The customer then waits in this pose until
// OnMoneyTaken.
void NpcCustomerView::HandMoneyToPlayer() {
    ChangeAnimationState(NpcCustomerAnimationState::HandMoney);
    if (auto* hand = _handReference.Get()) {
        hand->ToggleMoneyReference(true);
        hand->SetIsSelectable(true);
    }
}

void NpcCustomerView::OnMoneyTaken(bool isCash) {
    // Worked out first, from the products still in the list, because a reset at checkout empties
    // it.
    LumaroSimulator::Scripts::FloatingValue amount = DecidePaymentMethodMoneyAmount(isCash);
    if (_customerShoppingController) _customerShoppingController->OnMoneyGiven(amount, isCash);
    ChangeAnimationState(NpcCustomerAnimationState::Look);
    if (auto* hand = _handReference.Get()) hand->ToggleMoneyReference(false);
    // Clearing the flag is what lets the animator leave the held-out pose. Setting the speed to 0
    // above does not do that.
    if (auto* animator = _animator.Get()) animator->SetBool("HandMoney", false);
}

// A card pays exactly the sum of the current prices, while cash pays the higher amount the
// shopping controller rounds it to, which may leave change to give.
LumaroSimulator::Scripts::FloatingValue NpcCustomerView::DecidePaymentMethodMoneyAmount(bool isCash) const {
    if (!_customerShoppingController) return {};
    std::int32_t sum = _customerShoppingController->CurrentPriceOf(*_productViewsInTheBag);
    return isCash ? _customerShoppingController->RoundToNearestHigherValue(sum) : LumaroSimulator::Scripts::FloatingValue(sum);
}

// Puts a restored customer straight into the checkout line without a walk from the entrance.
void NpcCustomerView::StartRestoredInLine() {
    // Stops the arrival poll from turning the figure, so the yaw set below stays until the
    // checkout reset clears this flag.
    _isInitialized = true;
    if (_customerActionController) {
        if (auto* counter = _customerActionController->CheckoutNpcTarget()) {
            if (auto* lookTarget = counter->CheckoutPlayerLookTarget()) _lookAtPosition = lookTarget->transform().position();
        }
    }
    transform().SetLocalRotation(engine::math::FromEuler(0, RESTORED_YAW, 0));
    if (_customerActionController) _customerActionController->AddTheCheckOutLine(this);
    ChangeAnimationState(NpcCustomerAnimationState::Look);
    // With the latch open, the next poll that finds the figure in place runs the checkout step as
    // it would after a normal walk.
    _isExploringAround = false;
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
