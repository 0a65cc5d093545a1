/*
 * Declares the rack component through which placement, interaction, restricted areas and customers
 * all reach the same object. The template setters supply its parts and Construct its controllers,
 * and both are needed before the rack can be moved or sold. Scene parts are mostly held by
 * handles, which can come back empty, while the shelves are plain pointers used without a check.
 * The moving flag, the box handle and the start pose together describe a placement in progress.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/tween/Tween.h"
#include "store/catalogue/ProductInfo.h"
#include "store/interaction/IInteractable.h"
#include "store/placement/IPlaceable.h"
#include "store/boxes/ProductView.h"
#include "store/customers/CustomerProductInfo.h"
#include "store/placement/RestrictedAreaController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/racks/RackController.h"
#include "store/racks/UserRackInfo.h"
#include "store/tutorials/TutorialController.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {
class RestrictedAreaView;
}
namespace LumaroSimulator::Scripts::Runtime::CustomerModule {
class NpcCustomerView;
class CustomerSpawnController;
}
namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {
class OrderBoxView;
class ProductView;
}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule

namespace LumaroSimulator::Scripts::Runtime::RackModule {

class ShelfView;

// What a customer took at one shelf, in taking order.
struct RackTakenProducts {
    // These views have already been removed from their shelf when the caller receives them.
    std::vector<OrderDeliveryModule::ProductView*> ProductViews;
    // Position in the rack's shelf list, not a catalogue id.
    int ShelfIndex = 0;
};

// A rack in the store: a long press moves it (placement), it keeps its shelves and
// hands products to customers. Made from "Racks/Rack_{id}".
class RackView : public engine::Component,
                 public KorvelInjector::InjectAttribute<RackView>,
                 public PlacementModule::ISellablePlaceable,
                 public InteractionModule::IInteractable,
                 public PlacementModule::IRestrictedArea {
public:
    using ProductInfo = ShopModule::Scripts::Runtime::ProductInfo;
    using OrderBoxView = OrderDeliveryModule::OrderBoxView;

    // Shared by the move and the turn of a cancelled rack, so that both finish together.
    static constexpr float CANCEL_MOVE_DURATION = 0.5f;

    void Construct(std::shared_ptr<RackController> rackController, std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<PlacementModule::RestrictedAreaController> restrictedAreaController,
                   std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                   std::shared_ptr<CustomerModule::CustomerSpawnController> customerSpawnController);

    // A rack restored from the save; called right after creation, before it starts.
    void Initialize(const UserRackInfo::RackInfo& info);
    // Sets only the layer masks, which the placement calls read; everything that needs the shelves
    // waits for Start.
    void Awake() override;
    void Start() override;

    // ISellablePlaceable / IPlaceable
    void Sell() override;
    // Filled in Awake, so it has no useful value before that.
    engine::LayerMask GetPlaceableLayer() const override { return _layerMask; }
    engine::LayerMask GetIgnoredLayers() const override { return _ignoredLayerMask; }
    engine::Transform* BottomPivot() const override;
    void OnPlaceableCollisionChanged(bool collision) override;
    void OnDropped() override;
    void OnCanceled() override;
    // True means blocked. It changes nothing itself; the colours follow through
    // OnPlaceableCollisionChanged.
    bool CheckPlacementCollision() override;
    engine::Rigidbody* Rigidbody() const override { return _rigidbody.Get(); }
    std::vector<engine::Collider*> Colliders() const override;
    engine::Transform* Transform() const override;

    // IInteractable
    InteractionModule::InteractionType GetInteractionType() const override { return InteractionModule::InteractionType::LongPress; }
    // Refuses until the price tutorial is done, while the player holds something, and while a
    // customer is heading for this rack.
    bool CanInteract() override;
    void Interact(InteractionModule::InteractionInfo info) override;

    // IRestrictedArea
    void ToggleRestrictedArea(bool value) override;

    // Compares by identity: a customer going to another rack of the same kind does not count.
    bool IsTargetedByNpc() const;
    // The callback that Sell hands to the rack controller. It captures the raw rack pointer, so
    // the rack must still exist when the controller answers.
    void OnSell(bool sold);
    // A shelf changed: the rack's saved entry is rewritten.
    void OnUpdated();

    // A customer takes products: `isTutorialCustomer`, its cap and what its bag holds.
    // Each shelf in order gives up to a fresh draw; the walk stops at the first shelf
    // whose draw is not above what was already taken.
    std::vector<RackTakenProducts> TakeProducts(bool isTutorialCustomer, int maximumCount, int collectedCount);
    // Takes the products off the shelves as it answers, so asking twice takes twice.
    CustomerModule::CustomerProductInfo OnUserRequestProduct(CustomerModule::NpcCustomerView* customer);

    // Null until SetProductInfo is called. The rack does not own the entry, which must outlive it.
    const ProductInfo* GetProductInfo() const { return _productInfo; }
    const std::vector<ShelfView*>& Shelves() const { return _shelfViews; }
    bool HasAnyProduct() const;
    // Turned on by Interact and off again by a drop, a cancel or the restore in Start.
    bool IsMoving() const { return _isMoving; }
    // Null for a rack that was restored, or that has been dropped since it was unpacked.
    OrderBoxView* Box() const;

    void SetBox(OrderBoxView* box);
    void SetProductInfo(const ProductInfo* info) { _productInfo = info; }
    // Does nothing when the rack has no area view.
    void SetSafeAreaColor(bool isGreen);

    // Template wiring.
    void SetMeshRenderers(std::vector<engine::MeshRenderer*> renderers);
    void SetRestrictedArea(PlacementModule::RestrictedAreaView* area);
    // The order of the colliders matters: the first one is the body used by the placement test.
    void SetPhysics(engine::Rigidbody* rigidbody, std::vector<engine::Collider*> colliders);
    // Pass null as the placed material to let every part return to the one it had when wired.
    void SetMaterials(std::shared_ptr<engine::Material> blue, std::shared_ptr<engine::Material> red, std::shared_ptr<engine::Material> placed);
    void SetSafeAreaCollider(engine::BoxCollider* collider) { _safeAreaCollider = collider; }
    // With a list set here Start does not search the children. The order has to match the saved
    // shelves, since both are paired by index.
    void SetShelfViews(std::vector<ShelfView*> shelves) { _shelfViews = std::move(shelves); }

    void OnDestroy() override;

private:
    // Entered only through Interact, after the start pose is stored.
    void SetMovingMode();
    void SetPlacedMode();
    void SetMaterial(const std::shared_ptr<engine::Material>& material);
    // True when something outside the excluded layers overlaps the box; false for a null box.
    bool OverlapsBox(engine::BoxCollider* box, engine::LayerMask excluded) const;
    engine::Transform* OwnTransform() const;

    // Runs parallel to the placed materials below; change both lists together or the indices no
    // longer match.
    std::vector<engine::Handle<engine::MeshRenderer>> _meshRenderers;
    std::vector<std::shared_ptr<engine::Material>> _placedMaterials;  // each renderer's own, shown when placed
    engine::Handle<PlacementModule::RestrictedAreaView> _restrictedArea;
    engine::Handle<engine::Rigidbody> _rigidbody;
    std::vector<engine::Handle<engine::Collider>> _colliders;
    // Blue shows a free spot and red a blocked one. The default may be null, which selects the
    // per-part materials.
    std::shared_ptr<engine::Material> _blueMaterial, _redMaterial, _defaultMaterial;
    engine::Handle<engine::BoxCollider> _safeAreaCollider;
    // Not owned. Every entry must be non-null, as the mode changes and product counts call
    // straight through.
    std::vector<ShelfView*> _shelfViews;

    // Floor, then floor with order boxes, then product views; the placement tests combine them.
    engine::LayerMask _layerMask, _safeAreaMask, _ignoredLayerMask;
    // Set while the rack comes out of a box. It decides whether a cancel destroys the rack or
    // moves it back.
    engine::Handle<OrderBoxView> _orderBoxView;
    const ProductInfo* _productInfo = nullptr;
    UserRackInfo::RackInfo _initialRackInfo;
    // Tells Start whether the record above was really supplied or is just its default.
    bool _hasInitialRack = false;
    bool _isMoving = false;
    // Pose at the start of the latest move, the goal of the cancel tweens.
    engine::Vector3 _startPosition{0};
    engine::Quaternion _startRotation{1, 0, 0, 0};
    // Kept so that a new cancel or the rack's destruction can stop them midway.
    tween::Tween _moveTween, _rotateTween;

    std::shared_ptr<RackController> _rackController;
    std::shared_ptr<PlayerModule::PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<PlacementModule::RestrictedAreaController> _restrictedAreaController;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
    std::shared_ptr<CustomerModule::CustomerSpawnController> _customerSpawnController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
