#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/rendering/Mesh.h"
#include "store/catalogue/ProductInfo.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/interaction/IInteractable.h"
#include "store/placement/IPlaceable.h"
#include "store/player/IGrippable.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/ThrowCollisionChecker.h"
#include "store/racks/RackController.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

class ProductView;

// Cell of a box grid: x width index, y height index, z depth index.
struct BoxGridCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    bool operator==(const BoxGridCell&) const = default;
};

// A cardboard box lying in the store. A product box holds its items in a grid; a
// furniture box holds none and unpacks into a rack to place.
class OrderBoxView : public engine::Component,
                     public KorvelInjector::InjectAttribute<OrderBoxView>,
                     public InteractionModule::IInteractable,
                     public PlayerModule::IGrippable,
                     public PlacementModule::IPlaceable {
public:
    using ProductInfo = LumaroSimulator::ShopModule::Scripts::Runtime::ProductInfo;
    using IAudioService = Gameplay::AudioModule::IAudioService;

    using PlayerSelectionController = PlayerModule::PlayerSelectionController;

    using RackController = RackModule::RackController;

    void Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController, std::shared_ptr<RackController> rackController,
                   std::shared_ptr<ProductAssetProvider> productAssetProvider, std::shared_ptr<OrderBoxController> orderBoxController,
                   std::shared_ptr<IAudioService> audioService);

    // Right after creation, before the box starts.
    void Initialize(std::int32_t boxId, bool isBoxOpen, const ProductInfo* productInfo, std::int32_t productCount);
    void SpawnProductsInbox(std::int32_t widthCount, std::int32_t heightCount, std::int32_t depthCount);

    // Takes the last item out; false (and null) when the box is empty.
    bool TryRemoveProduct(ProductView*& productView);
    // Puts an item into the next free slot with the place animation; the caller checks
    // IsFull first. An empty box takes the item's product as its own.
    void PutNewProduct(ProductView* productView);
    bool IsFull() const;
    bool IsEmpty() const { return _productViews.empty(); }

    void ToggleBox();
    void RemoveBoxFromData();
    void OnRackDropped();
    void OnRackSelled();
    void OnRackCanceled();

    // IInteractable
    InteractionModule::InteractionType GetInteractionType() const override { return InteractionModule::InteractionType::DefaultClick; }
    bool CanInteract() override;
    void Interact(InteractionModule::InteractionInfo interactionInfo) override;

    // IGrippable
    void OnGripped() override;
    void OnThrowed() override;

    // IPhysicalObject, IEngineObject
    engine::Rigidbody* Rigidbody() const override { return _rigidbody; }
    std::vector<engine::Collider*> Colliders() const override { return _colliders; }
    engine::Transform* Transform() const override { return &transform(); }

    // IPlaceable
    engine::LayerMask GetPlaceableLayer() const override { return _layerMask; }
    engine::LayerMask GetIgnoredLayers() const override { return _ignoredLayerMask; }
    engine::Transform* BottomPivot() const override;
    void OnPlaceableCollisionChanged(bool collision) override;
    void OnDropped() override;
    void OnCanceled() override;
    bool CheckPlacementCollision() override;

    static BoxGridCell GetPositionByProductInfo(std::int32_t width, std::int32_t height, std::int32_t depth, std::int32_t totalCount);

    // Raised when the last item is taken out of a box.
    static engine::Event<OrderBoxView*> OnOrderBoxEmptied;

    bool IsOpen() const { return _isOpen; }
    std::int32_t BoxId = 0;
    const ProductInfo* GetProductInfo() const { return _productInfo; }
    // Items in the box; before the box has started, the count it was created with.
    std::int32_t ProductCount() const;
    std::int32_t MaxProductCount() const { return _maxProductCount; }
    const std::vector<ProductView*>& ProductViews() const { return _productViews; }
    bool HasSpawnedProducts() const { return _productsSpawned; }

    // Template wiring.
    struct Parts {
        engine::Rigidbody* rigidbody = nullptr;
        engine::BoxCollider* outerCollider = nullptr;
        engine::BoxCollider* innerCollider = nullptr;
        std::vector<engine::MeshRenderer*> meshRenderers;
        std::shared_ptr<engine::Material> defaultMaterial, bluePrintMaterial, redPrintMaterial;
        engine::Animator* animator = nullptr;
        engine::Transform* bottomPivot = nullptr;
        // The lid: flap hinges and their open angles (closed is zero).
        std::vector<engine::GameObject*> flapHinges;
        std::vector<engine::Vector3> flapOpenEuler;
    };
    void SetParts(Parts parts);

    void Start() override;
    void OnDestroy() override;

private:
    struct SlotPose {
        engine::Vector3 localPosition{0};
        float scale = 1;
    };
    SlotPose SlotPoseOf(std::int32_t slot) const;
    engine::Transform& InnerVolume() const;
    void SetMaterial(const std::shared_ptr<engine::Material>& material);
    void ShowLid(bool open, bool animate);
    void SetProductCollidersEnabled(bool enabled);
    void OnCollision(const engine::Collision& collision);

    engine::Rigidbody* _rigidbody = nullptr;
    std::vector<engine::Collider*> _colliders;
    std::vector<engine::MeshRenderer*> _meshRenderers;
    std::shared_ptr<engine::Material> _defaultMaterial, _bluePrintMaterial, _redPrintMaterial;
    engine::Animator* _animator = nullptr;
    engine::Transform* _bottomPivotTransform = nullptr;
    std::vector<engine::GameObject*> _flapHinges;
    std::vector<engine::Vector3> _flapOpenEuler;

    std::shared_ptr<PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<RackController> _rackController;
    std::shared_ptr<ProductAssetProvider> _productAssetProvider;
    std::shared_ptr<OrderBoxController> _orderBoxController;
    std::shared_ptr<IAudioService> _audioService;

    bool _isOpen = false;
    const ProductInfo* _productInfo = nullptr;
    std::int32_t _initialProductCount = 0;
    std::int32_t _maxProductCount = 0;
    std::vector<ProductView*> _productViews;
    bool _productsSpawned = false;
    engine::LayerMask _layerMask;
    engine::LayerMask _ignoredLayerMask;
    engine::Event<const engine::Collision&>::Token _collisionToken = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
