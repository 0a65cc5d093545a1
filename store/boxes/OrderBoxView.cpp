/*
 * Runs one box from creation to removal: it fills the box with items, lets the player carry, open
 * and place it, and reports changes to the registry. SetParts wires the template, Initialize
 * stores the contents, and Start then spawns the items and registers the box, so Initialize has to
 * come first. The item list works as a stack whose index is also the grid slot, so adding and
 * removing at the end leaves no gaps. Opening a furniture box hides it and hands over to the rack
 * controller, and the OnRack methods handle the outcome.
 */
#include "store/boxes/OrderBoxView.h"

#include <algorithm>

#include "framework/audio/AudioLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Physics.h"
#include "platform/tween/Targets.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/boxes/ProductView.h"
#include "store/player/PlayerSelectionController.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

using Gameplay::AudioModule::AudioLibrary;
using engine::Vector3;

engine::Event<OrderBoxView*> OrderBoxView::OnOrderBoxEmptied;

namespace {
// The constant exists for its initializer, which runs at program load and registers the reset.
// Without it, subscribers of the static event would survive an engine reset.
const bool g_resetRegistered = [] {
    engine::Engine::RegisterStaticReset([] { OrderBoxView::OnOrderBoxEmptied.Clear(); });
    return true;
}();
}  // namespace

// Uses of these services in the methods below are guarded against null, so a box also works with
// some of them absent.
void OrderBoxView::Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController, std::shared_ptr<RackController> rackController,
                             std::shared_ptr<ProductAssetProvider> productAssetProvider, std::shared_ptr<OrderBoxController> orderBoxController,
                             std::shared_ptr<IAudioService> audioService) {
    _playerSelectionController = std::move(playerSelectionController);
    _rackController = std::move(rackController);
    _productAssetProvider = std::move(productAssetProvider);
    _orderBoxController = std::move(orderBoxController);
    _audioService = std::move(audioService);
}

void OrderBoxView::SetParts(Parts parts) {
    _rigidbody = parts.rigidbody;
    _colliders.clear();
    // The order matters: CheckPlacementCollision reads index 0 as the outer shell, while
    // SlotPoseOf and InnerVolume read index 1 as the space for items.
    if (parts.outerCollider) _colliders.push_back(parts.outerCollider);
    if (parts.innerCollider) _colliders.push_back(parts.innerCollider);
    _meshRenderers = std::move(parts.meshRenderers);
    _defaultMaterial = std::move(parts.defaultMaterial);
    _bluePrintMaterial = std::move(parts.bluePrintMaterial);
    _redPrintMaterial = std::move(parts.redPrintMaterial);
    _animator = parts.animator;
    _bottomPivotTransform = parts.bottomPivot;
    _flapHinges = std::move(parts.flapHinges);
    _flapOpenEuler = std::move(parts.flapOpenEuler);
}

// When opening, flaps 0 and 1 start at once and the others 0.12 seconds later; closing swaps the
// two groups. A hinge without a matching open angle is left alone.
void OrderBoxView::ShowLid(bool open, bool animate) {
    for (std::size_t i = 0; i < _flapHinges.size() && i < _flapOpenEuler.size(); ++i) {
        const Vector3 euler = open ? _flapOpenEuler[i] : Vector3(0);
        // The taped flaps lie on top: they open first and close last.
        const float delay = (i < 2) != open ? 0.12f : 0.0f;
        if (animate) tween::LocalRotateTo(_flapHinges[i], euler, 0.25f).SetDelay(delay);
        else _flapHinges[i]->transform().SetLocalEulerAngles(euler);
    }
}

void OrderBoxView::Initialize(std::int32_t boxId, bool isBoxOpen, const ProductInfo* productInfo, std::int32_t productCount) {
    BoxId = boxId;
    _layerMask = engine::LayerMask::GetMask("Ground", "GroundInStore");
    _ignoredLayerMask = engine::LayerMask::GetMask("ProductView", "RestrictedArea");
    // A borrowed pointer to the catalogue row, which has to outlive the box.
    _productInfo = productInfo;
    _initialProductCount = productCount;
    _isOpen = isBoxOpen;
    if (_animator) _animator->Play(_isOpen ? "Opening" : "Closing");
    // No tween here, so a box restored as open appears open from the start.
    ShowLid(_isOpen, false);
    // The capacity is the number of grid cells: 4 wide, 2 high and 3 deep gives 24. Without a
    // product it is 0.
    _maxProductCount = productInfo ? productInfo->depthInBox * productInfo->heightInBox * productInfo->widthInBox : 0;
}

void OrderBoxView::Start() {
    if (_rigidbody) _collisionToken = _rigidbody->onCollisionEnter.Subscribe([this](const engine::Collision& c) { OnCollision(c); });
    if (_productInfo) SpawnProductsInbox(_productInfo->widthInBox, _productInfo->heightInBox, _productInfo->depthInBox);
    // Set before UpdateBox so that the record counts the items that were really spawned and not
    // the number asked for.
    _productsSpawned = true;
    if (_orderBoxController) _orderBoxController->UpdateBox(this);
}

void OrderBoxView::OnDestroy() {
    // The subscribed lambda captures this box, so it must be gone before the box is. A token of 0
    // means that Start never subscribed.
    if (_rigidbody && _collisionToken) _rigidbody->onCollisionEnter.UnsubscribeToken(_collisionToken);
}

std::int32_t OrderBoxView::ProductCount() const {
    // Before Start there are no item views, so the requested count stands in, clamped to the grid:
    // 30 asked for in a box of 24 gives 24, and a negative count gives 0. A record written this
    // early therefore does not lose the contents.
    if (!_productsSpawned) return std::max(0, std::min(_initialProductCount, _maxProductCount));
    return static_cast<std::int32_t>(_productViews.size());
}

engine::Transform& OrderBoxView::InnerVolume() const { return _colliders.size() > 1 ? _colliders[1]->transform() : transform(); }

// Divides the inner volume into equal cells and finds the largest uniform scale at which the item
// fits its cell on all three axes. For a cell of 0.1 x 0.2 x 0.2 and an item of 0.2 on each side,
// the ratios are 0.5, 1 and 1, so the scale is 0.5. Without a product, an inner collider or a
// valid grid, the default pose is returned: the origin at scale 1.
OrderBoxView::SlotPose OrderBoxView::SlotPoseOf(std::int32_t slot) const {
    SlotPose pose;
    if (!_productInfo || _colliders.size() < 2) return pose;
    const std::int32_t w = _productInfo->widthInBox, h = _productInfo->heightInBox, d = _productInfo->depthInBox;
    if (w <= 0 || h <= 0 || d <= 0) return pose;
    auto* inner = dynamic_cast<engine::BoxCollider*>(_colliders[1]);
    const Vector3 v = inner ? inner->size() : Vector3(1);
    const Vector3 cell(v.x / static_cast<float>(w), v.y / static_cast<float>(h), v.z / static_cast<float>(d));
    Vector3 t(1), l(1);
    if (_productAssetProvider) {
        if (engine::BoxCollider* tc = _productAssetProvider->GetProductTemplateCollider(_productInfo->id)) {
            t = tc->size();
            l = tc->transform().lossyScale();
        }
    }
    // An axis of zero size gives 1 instead of a division by zero.
    auto ratio = [](float c, float size) { return size > 0 ? c / size : 1.0f; };
    const float s = std::min({ratio(cell.x, t.x * l.x), ratio(cell.y, t.y * l.y), ratio(cell.z, t.z * l.z)});
    const BoxGridCell c = GetPositionByProductInfo(w, h, d, slot);
    // Slot 0 lies at the positive end of each local axis and higher indices step towards the
    // negative end. The extra half item height on y centres an item whose origin is at its base.
    pose.localPosition = Vector3(v.x / 2 - cell.x / 2 - cell.x * static_cast<float>(c.x),
                                 v.y / 2 - cell.y / 2 - cell.y * static_cast<float>(c.y) - (t.y * l.y * s) / 2,
                                 v.z / 2 - cell.z / 2 - cell.z * static_cast<float>(c.z));
    pose.scale = s;
    return pose;
}

// Fills a row along x, then the rows along z, then the next layer. In a 4 x 2 x 3 grid (width,
// height, depth) a layer has 12 cells, so slot 17 gives y = 1, z = 5 / 4 = 1 and x = 17 % 4 = 1.
// Bad sizes or a slot outside the grid give cell 0, 0, 0, the same as slot 0.
BoxGridCell OrderBoxView::GetPositionByProductInfo(std::int32_t width, std::int32_t height, std::int32_t depth, std::int32_t totalCount) {
    if (width <= 0 || height <= 0 || depth <= 0 || totalCount < 0 || totalCount >= width * height * depth) return {};
    const std::int32_t layer = width * depth;
    BoxGridCell cell;
    cell.y = totalCount / layer;
    cell.z = (totalCount % layer) / width;
    cell.x = totalCount % width;
    return cell;
}

void OrderBoxView::SpawnProductsInbox(std::int32_t widthCount, std::int32_t heightCount, std::int32_t depthCount) {
    if (_initialProductCount <= 0 || _colliders.size() < 2 || !_productInfo) return;
    if (_productInfo->orderType != OrderType::Product || !_productAssetProvider) return;
    const std::int32_t capacity = widthCount * heightCount * depthCount;
    for (std::int32_t n = 0; n < _initialProductCount && n < capacity; ++n) {
        ProductView* item = _productAssetProvider->SpawnProductView(_productInfo->id);
        // Stops at the first failure, so the items already placed still fill slots 0 to n - 1
        // without a hole.
        if (!item) return;
        const SlotPose pose = SlotPoseOf(n);
        // The parent comes first because the scale, rotation and position set next are local to
        // the inner volume.
        item->gameObject()->SetParent(InnerVolume().gameObject(), false);
        item->transform().SetLocalScale(Vector3(pose.scale));
        item->transform().SetLocalRotation(engine::math::Identity());
        item->transform().SetLocalPosition(pose.localPosition);
        _productViews.push_back(item);
    }
}

bool OrderBoxView::TryRemoveProduct(ProductView*& productView) {
    productView = nullptr;
    if (_productViews.empty()) return false;
    ProductView* item = _productViews.back();
    _productViews.pop_back();
    item->gameObject()->SetParent(nullptr, true);
    // The record is written and the out parameter filled before the event is raised, so its
    // listeners already find the box saved as empty.
    if (_orderBoxController) _orderBoxController->UpdateBox(this);
    productView = item;
    if (_productViews.empty()) OnOrderBoxEmptied.Invoke(this);
    return true;
}

void OrderBoxView::PutNewProduct(ProductView* productView) {
    if (!productView) return;
    // An empty box takes the product it is given, so its saved record names what it holds.
    const ProductInfo* itemInfo = productView->GetProductInfo();
    if (_productViews.empty() && itemInfo && (!_productInfo || _productInfo->id != itemInfo->id)) {
        _productInfo = itemInfo;
        _maxProductCount = itemInfo->depthInBox * itemInfo->heightInBox * itemInfo->widthInBox;
    }
    // Worked out after a possible change of product, which changes the grid, and before the push,
    // while the list size is still the index of the free slot. The saved record is not written
    // here; a later UpdateBox or UpdateAllBoxes picks up the new count.
    const SlotPose pose = SlotPoseOf(static_cast<std::int32_t>(_productViews.size()));
    productView->gameObject()->SetParent(InnerVolume().gameObject(), true);
    productView->SetGrippableLayer();
    productView->PlayPlaceAnimation(pose.localPosition, Vector3(pose.scale), Vector3(0));
    _productViews.push_back(productView);
}

bool OrderBoxView::IsFull() const { return static_cast<std::int32_t>(_productViews.size()) == _maxProductCount; }

void OrderBoxView::ToggleBox() {
    if (_productInfo && _productInfo->orderType == OrderType::Furniture) {
        // The box waits, hidden, until its rack is placed (it goes), sold (it goes) or
        // given up (it comes back to the hand).
        gameObject()->SetActive(false);
        if (_playerSelectionController) _playerSelectionController->RemoveGrippable();
        if (_rackController) _rackController->CreateRackToPlace(_productInfo->id, this);
        return;
    }
    // The animator clip is chosen from the old state and the lid from the new one, so the flip has
    // to stay between the two.
    if (_animator) _animator->Play(_isOpen ? "Closing" : "Opening");
    _isOpen = !_isOpen;
    ShowLid(_isOpen, true);
    if (_audioService) _audioService->PlayEffect(AudioLibrary::BOX_OPEN, 1.0f, engine::Random::Range(0.85f, 1.1f), false);
}

void OrderBoxView::RemoveBoxFromData() {
    if (_orderBoxController) _orderBoxController->RemoveBox(this);
}

// OnDestroy does not touch the registry, so the record is removed explicitly; otherwise it would
// remain until the next UpdateAllBoxes.
void OrderBoxView::OnRackDropped() {
    engine::GameObject::Destroy(gameObject());
    RemoveBoxFromData();
}

void OrderBoxView::OnRackSelled() {
    engine::GameObject::Destroy(gameObject());
    RemoveBoxFromData();
}

void OrderBoxView::OnRackCanceled() {
    gameObject()->SetActive(true);
    if (_playerSelectionController) _playerSelectionController->AddBoxToPlayer(this);
    // Comes last so that the record holds the pose the box has after returning to the player.
    if (_orderBoxController) _orderBoxController->UpdateBox(this);
}

// The hand carries one thing at a time, so a box can be picked up only while it is empty.
bool OrderBoxView::CanInteract() { return !_playerSelectionController || !_playerSelectionController->HasGrippable(); }

void OrderBoxView::Interact(InteractionModule::InteractionInfo) {
    if (_playerSelectionController) _playerSelectionController->AddBoxToPlayer(this);
}

// Items change layer together with the box meshes. PutNewProduct does the same for items added
// later, and OnThrowed puts everything back on the default layer.
void OrderBoxView::OnGripped() {
    const int grippable = engine::LayerMask::NameToLayer("Grippable");
    for (auto* r : _meshRenderers) r->gameObject()->SetLayer(grippable);
    for (auto* item : _productViews) item->SetGrippableLayer();
}

void OrderBoxView::OnThrowed() {
    const int defaultLayer = engine::LayerMask::NameToLayer("Default");
    for (auto* r : _meshRenderers) r->gameObject()->SetLayer(defaultLayer);
    for (auto* item : _productViews) item->SetDefaultLayer();
}

engine::Transform* OrderBoxView::BottomPivot() const { return _bottomPivotTransform ? _bottomPivotTransform : &transform(); }

void OrderBoxView::SetMaterial(const std::shared_ptr<engine::Material>& material) {
    for (auto* r : _meshRenderers) r->SetSharedMaterial(material);
}

void OrderBoxView::SetProductCollidersEnabled(bool enabled) {
    for (auto* item : _productViews)
        if (item->Collider()) item->Collider()->SetEnabled(enabled);
}

// Item colliders stay off during placement. OnDropped turns them on again and restores the
// material, and OnCanceled ends there too, so both ways out leave the box in its normal state.
void OrderBoxView::OnPlaceableCollisionChanged(bool collision) {
    SetMaterial(collision ? _redPrintMaterial : _bluePrintMaterial);
    SetProductCollidersEnabled(false);
}

void OrderBoxView::OnDropped() {
    SetMaterial(_defaultMaterial);
    SetProductCollidersEnabled(true);
    if (_orderBoxController) _orderBoxController->UpdateBox(this);
}

void OrderBoxView::OnCanceled() {
    if (_playerSelectionController) _playerSelectionController->AddBoxToPlayer(this);
    OnDropped();
}

// Tests the outer collider's box in world space against other colliders. Without an outer box
// collider it reports no collision, so placement is not blocked.
bool OrderBoxView::CheckPlacementCollision() {
    if (_colliders.empty()) return false;
    auto* outer = dynamic_cast<engine::BoxCollider*>(_colliders[0]);
    if (!outer) return false;
    engine::Transform& t = outer->transform();
    const Vector3 center = t.TransformPoint(outer->center());
    // The overlap query takes half sizes: a side of 0.6 at scale 2 gives 0.6.
    const Vector3 halfExtents = outer->size() * t.lossyScale() / 2.0f;
    // Leaves out the ground, which a standing box touches anyway, and the ignored layers. Both
    // masks are filled in Initialize.
    const engine::LayerMask mask = ~engine::LayerMask(_layerMask.value | _ignoredLayerMask.value);
    return !engine::Physics::OverlapBox(center, halfExtents, t.rotation(), mask, engine::QueryTriggerInteraction::UseGlobal, gameObject()).empty();
}

void OrderBoxView::OnCollision(const engine::Collision&) {
    if (_audioService) _audioService->PlayEffect(AudioLibrary::BOX_DROP, 1.0f, engine::Random::Range(0.95f, 1.05f), false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
