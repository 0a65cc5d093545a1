/*
 * Carries one rack from restore or unpacking through moving, dropping, cancelling and selling, and
 * lets customers empty its shelves. Initialize stores a saved rack's data and Start applies it.
 * Interact records the pose and enters moving mode; a drop or a cancel then ends in placed mode or
 * in the rack's removal. Moving and placed mode switch the shelves, safe box and floor area as
 * opposites, so a change to one needs its counterpart in the other. The order box handle tells a
 * newly unpacked rack from one that already stood in the store.
 */
#include "store/racks/RackView.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/Physics.h"
#include "platform/tween/Targets.h"
#include "store/boxes/OrderBoxView.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/RackNpcTargetView.h"
#include "store/placement/PlacementController.h"
#include "store/placement/RestrictedAreaController.h"
#include "store/placement/RestrictedAreaView.h"
#include "store/player/PlayerSelectionController.h"
#include "store/racks/RackController.h"
#include "store/shelves/ShelfView.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

namespace {
constexpr int SET_PRICE_TUTORIAL = TutorialModule::Scripts::Tutorials::SET_PRICE_TUTORIAL;
}

// The rack controller is called without a null check, so it must be present before any move, drop
// or sale. The other four are tested where they are used: without a tutorial controller the rack
// can't be picked up, and without a spawn controller no customer counts as heading for it.
void RackView::Construct(std::shared_ptr<RackController> rackController, std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                         std::shared_ptr<PlacementModule::RestrictedAreaController> restrictedAreaController,
                         std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                         std::shared_ptr<CustomerModule::CustomerSpawnController> customerSpawnController) {
    _rackController = std::move(rackController);
    _playerSelectionController = std::move(playerSelectionController);
    _restrictedAreaController = std::move(restrictedAreaController);
    _tutorialController = std::move(tutorialController);
    _customerSpawnController = std::move(customerSpawnController);
}

RackView::OrderBoxView* RackView::Box() const { return _orderBoxView.Get(); }
void RackView::SetBox(OrderBoxView* box) { _orderBoxView = box; }
void RackView::SetRestrictedArea(PlacementModule::RestrictedAreaView* area) { _restrictedArea = area; }

// Only copies the data. Applying it waits for Start, when the shelf list is filled.
void RackView::Initialize(const UserRackInfo::RackInfo& info) {
    _initialRackInfo = info;
    _hasInitialRack = true;
}

// The masks are set as soon as the rack exists: a rack unpacked from a box is placed
// in the frame it is made, before it starts.
void RackView::Awake() {
    // In the overlap tests these masks name layers to leave out, not layers to hit. The first one
    // also serves as the layer the rack may be placed on.
    _layerMask = engine::LayerMask::GetMask("GroundInStore");
    _safeAreaMask = engine::LayerMask::GetMask("GroundInStore", "OrderBox");
    _ignoredLayerMask = engine::LayerMask::GetMask("ProductView");
}

void RackView::Start() {
    if (_shelfViews.empty()) _shelfViews = gameObject()->GetComponentsInChildren<ShelfView>(true);
    // A rack with no saved entry leaves here, so Start does not force placed mode on a rack that
    // is still being placed.
    if (!_hasInitialRack) return;
    _initialRackInfo.userTransformInfo.UpdateTransform(transform());
    if (_initialRackInfo.Shelves) {
        // Saved shelves and built shelves may differ in number. Three saved lists on four shelves
        // fill shelves 0 to 2 and leave the last alone; a fifth saved list is ignored.
        const std::size_t count = std::min(_initialRackInfo.Shelves->size(), _shelfViews.size());
        for (std::size_t i = 0; i < count; ++i) _shelfViews[i]->InitializeProducts((*_initialRackInfo.Shelves)[i]);
    }
    // Comes after the pose and the products, so the rack is registered as a restricted area only
    // once it stands at its saved place.
    SetPlacedMode();
}

void RackView::OnDestroy() {
    // The cancel tweens act on this game object, so they end together with it.
    _moveTween.Kill();
    _rotateTween.Kill();
}

// ---- placement ----

engine::Transform* RackView::OwnTransform() const { return &gameObject()->transform(); }
engine::Transform* RackView::BottomPivot() const { return OwnTransform(); }
engine::Transform* RackView::Transform() const { return OwnTransform(); }

std::vector<engine::Collider*> RackView::Colliders() const {
    std::vector<engine::Collider*> out;
    // Handles whose collider is gone are skipped, so callers get no null, but the result can be
    // shorter than the stored list.
    for (const auto& c : _colliders)
        if (c) out.push_back(c.Get());
    return out;
}

// Renderer i pairs with placed material i, which holds because SetMeshRenderers fills both lists
// in step. The template passes no default material, so placed mode hands in null here and each
// part gets its own material back, while blue or red covers all parts alike.
void RackView::SetMaterial(const std::shared_ptr<engine::Material>& material) {
    for (std::size_t i = 0; i < _meshRenderers.size(); ++i) {
        auto* r = _meshRenderers[i].Get();
        if (!r) continue;
        // Placed, each part keeps its own colour unless one material is given for all.
        if (material == _defaultMaterial && !_defaultMaterial) r->SetSharedMaterial(_placedMaterials[i]);
        else r->SetSharedMaterial(material);
    }
}

// The flag means blocked, while the area colour asks for green, hence the negation.
void RackView::OnPlaceableCollisionChanged(bool collision) {
    SetMaterial(collision ? _redMaterial : _blueMaterial);
    SetSafeAreaColor(!collision);
}

// Callers pass the layers to ignore and the test receives the complement. A missing box counts as
// free.
bool RackView::OverlapsBox(engine::BoxCollider* box, engine::LayerMask excluded) const {
    if (!box) return false;
    engine::Transform& t = box->transform();
    engine::Vector3 centre = t.TransformPoint(box->center());
    // Half extents in world units: a safe box 2.3 wide at scale 1 gives 1.15 to each side of the
    // centre.
    engine::Vector3 half = box->size() * t.lossyScale() * 0.5f;
    // The rack's own parts (shelves, no-go area, safe box) never count against it.
    return PlacementModule::PlacementOverlap::IsBlocked(*this, centre, half, t.rotation(), ~excluded);
}

// Two shapes with different rules. The wide safe box ignores order boxes, so one may stand close
// by; the body does not ignore them, so one inside the rack itself blocks. The safe collider is
// disabled during a move, yet its centre and size still supply the first shape.
bool RackView::CheckPlacementCollision() {
    if (OverlapsBox(_safeAreaCollider.Get(), _safeAreaMask | _ignoredLayerMask)) return true;
    // The first collider has to be the body box. With any other shape the cast gives null and the
    // body test reports free.
    auto* body = _colliders.empty() ? nullptr : dynamic_cast<engine::BoxCollider*>(_colliders.front().Get());
    return OverlapsBox(body, _layerMask | _ignoredLayerMask);
}

void RackView::OnDropped() {
    SetPlacedMode();
    if (auto* box = _orderBoxView.Get()) box->OnRackDropped();
    // Once dropped, the rack no longer belongs to a box, so a later cancel moves it back instead
    // of destroying it, and a sale is not reported to the old box.
    _orderBoxView.Reset();
    _rackController->UpdateRack(this);
}

void RackView::OnCanceled() {
    if (auto* box = _orderBoxView.Get()) {
        box->OnRackCanceled();
        engine::GameObject::Destroy(gameObject());
        return;
    }
    // Ends tweens left from an earlier cancel, so that two movements never pull at the rack at
    // once.
    _moveTween.Kill();
    _rotateTween.Kill();
    _moveTween = tween::MoveTo(gameObject(), _startPosition, CANCEL_MOVE_DURATION);
    _rotateTween = tween::RotateTo(gameObject(), engine::math::ToEuler(_startRotation), CANCEL_MOVE_DURATION);
    SetPlacedMode();
}

void RackView::Sell() {
    _rackController->SellRack([this](bool sold) { OnSell(sold); });
}

// The lines after Destroy still use this rack, so the order counts on Destroy not freeing the
// object within the call.
void RackView::OnSell(bool) {
    if (_restrictedAreaController) _restrictedAreaController->Remove(this);
    engine::GameObject::Destroy(gameObject());
    if (auto* box = _orderBoxView.Get()) box->OnRackSelled();
    _rackController->OnRackSell(this);
}

void RackView::SetMovingMode() {
    _isMoving = true;
    _rackController->SetRackToPlace(this);
    // The rack leaves the controller's set and shows its own area for the length of the move.
    if (_restrictedAreaController) _restrictedAreaController->Remove(this);
    for (ShelfView* shelf : _shelfViews) shelf->SetPlacementMode();
    if (auto* safe = _safeAreaCollider.Get()) safe->SetEnabled(false);
    // Showing the area paints it as not green, so the green call has to come second; swapped, each
    // move would open in the blocked colour.
    ToggleRestrictedArea(true);
    SetSafeAreaColor(true);
}

// Also runs from Start, with no move before it, so every step here must work on a rack that was
// never in moving mode.
void RackView::SetPlacedMode() {
    _isMoving = false;
    SetMaterial(_defaultMaterial);
    for (ShelfView* shelf : _shelfViews) shelf->SetPlacedMode();
    if (_restrictedAreaController) _restrictedAreaController->Register(this);
    if (auto* safe = _safeAreaCollider.Get()) safe->SetEnabled(true);
    ToggleRestrictedArea(false);
}

// Shown this way the area takes the blocked colour, as it marks ground that is taken;
// SetMovingMode repaints it for the rack being moved.
void RackView::ToggleRestrictedArea(bool value) {
    auto* area = _restrictedArea.Get();
    if (!area) return;
    area->Toggle(value);
    if (value) area->SetColor(false);
}

void RackView::SetSafeAreaColor(bool isGreen) {
    if (auto* area = _restrictedArea.Get()) area->SetColor(isGreen);
}

// ---- interaction ----

bool RackView::CanInteract() {
    // A missing tutorial controller counts as an unfinished tutorial and refuses, whereas a
    // missing selection controller does not stand in the way.
    if (!_tutorialController || !_tutorialController->IsTutorialCompleted(SET_PRICE_TUTORIAL)) return false;
    if (_playerSelectionController && _playerSelectionController->HasGrippable()) return false;
    return !IsTargetedByNpc();
}

void RackView::Interact(InteractionModule::InteractionInfo) {
    // Must be read before the move begins, as OnCanceled tweens back to exactly this pose.
    _startPosition = transform().position();
    _startRotation = transform().rotation();
    SetMovingMode();
}

bool RackView::IsTargetedByNpc() const {
    if (!_customerSpawnController) return false;
    for (const auto& handle : _customerSpawnController->StoreTargetedCustomers) {
        const CustomerModule::NpcCustomerView* customer = handle.Get();
        // Customers that are gone or heading elsewhere are passed over before their rack target is
        // asked for.
        if (!customer || customer->GetCustomerTarget() != CustomerModule::CustomerTarget::Rack) continue;
        const CustomerModule::RackNpcTargetView* target = customer->CurrentTargetRackView();
        if (target && target->GetRack() == this) return true;
    }
    return false;
}

void RackView::OnUpdated() { _rackController->UpdateRack(this); }

bool RackView::HasAnyProduct() const {
    for (ShelfView* shelf : _shelfViews)
        if (shelf->ProductCount() > 0) return true;
    return false;
}

std::vector<RackTakenProducts> RackView::TakeProducts(bool isTutorialCustomer, int maximumCount, int collectedCount) {
    std::vector<RackTakenProducts> result;
    int taken = 0;
    for (std::size_t j = 0; j < _shelfViews.size(); ++j) {
        ShelfView* shelf = _shelfViews[j];
        // A tutorial customer aims at four in all. With an empty bag and shelves of 1 and 5, the
        // first gives 1, the second is asked for 4 - 0 - 1 = 3 and gives them, and the third is
        // asked for 0, which ends the walk. For others the upper argument is the room left plus
        // one, at most 5: cap 6, bag 3 and 1 taken give 3.
        int want = isTutorialCustomer ? 4 - collectedCount - taken
                                      : engine::Random::Range(1, std::min(5, maximumCount - collectedCount - taken + 1));
        if (want <= taken) break;
        // An empty shelf gives n = 0: it adds no entry, leaves the tally as it was, and the walk
        // goes on to the next shelf.
        int n = std::min(want, shelf->ProductCount());
        RackTakenProducts entry;
        entry.ShelfIndex = static_cast<int>(j);
        for (int k = 0; k < n; ++k) {
            OrderDeliveryModule::ProductView* product = shelf->ProductViews().back();
            // The loop relies on this shrinking the shelf's list; otherwise back() would hand out
            // the same product again.
            shelf->RemoveProduct(product);
            entry.ProductViews.push_back(product);
        }
        if (n > 0) result.push_back(std::move(entry));
        taken += n;
    }
    return result;
}

// Repacks the taken products into the customer's own record, in shelf order. A null customer gets
// an empty record and the shelves stay untouched.
CustomerModule::CustomerProductInfo RackView::OnUserRequestProduct(CustomerModule::NpcCustomerView* customer) {
    CustomerModule::CustomerProductInfo info;
    if (!customer) return info;
    for (auto& taken : TakeProducts(customer->IsTutorialCustomer, customer->MaximumPurchasableProductCountWithinVisit, customer->CollectedItemCount())) {
        CustomerModule::CustomerPurchaseProductInfo entry;
        entry.ShelfIndex = taken.ShelfIndex;
        for (auto* product : taken.ProductViews) entry.ProductViews.emplace_back(product);
        info.PurchaseProductInfos.push_back(std::move(entry));
    }
    return info;
}

// ---- template wiring ----

void RackView::SetMeshRenderers(std::vector<engine::MeshRenderer*> renderers) {
    _meshRenderers.clear();
    _placedMaterials.clear();
    for (auto* r : renderers) {
        _meshRenderers.emplace_back(r);
        // The current material is captured as the placed look, so this has to run before blue or
        // red is ever applied. The renderers must not be null.
        _placedMaterials.push_back(r->sharedMaterial());
    }
}

void RackView::SetPhysics(engine::Rigidbody* rigidbody, std::vector<engine::Collider*> colliders) {
    _rigidbody = rigidbody;
    _colliders.clear();
    for (auto* c : colliders) _colliders.emplace_back(c);
}

void RackView::SetMaterials(std::shared_ptr<engine::Material> blue, std::shared_ptr<engine::Material> red, std::shared_ptr<engine::Material> placed) {
    _blueMaterial = std::move(blue);
    _redMaterial = std::move(red);
    _defaultMaterial = std::move(placed);
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
