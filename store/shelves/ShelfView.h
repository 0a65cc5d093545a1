#pragma once
#include <memory>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"
#include "store/catalogue/ProductInfo.h"
#include "store/interaction/IInteractable.h"
#include "store/racks/UserRackInfo.h"
#include "store/shelves/ShelfStatus.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/player/PlayerSelectionController.h"
#include "store/prices/ShelfPriceController.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {
class OrderBoxView;
class ProductView;
}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {
class CustomerActionController;
}

namespace LumaroSimulator::Scripts::Runtime::RackModule {

class RackView;

// One level of a rack: holds products of one catalogue row, at most its countInBox,
// in two rows. Holding the interaction button on it with an open box stocks one
// product at every repeat.
class ShelfView : public engine::Component, public KorvelInjector::InjectAttribute<ShelfView>, public InteractionModule::IInteractable {
public:
    using ProductInfo = ShopModule::Scripts::Runtime::ProductInfo;
    using ProductView = OrderDeliveryModule::ProductView;
    using OrderBoxView = OrderDeliveryModule::OrderBoxView;

    // Raised when the last product leaves any shelf.
    static engine::Event<ShelfView*> OnShelfEmptiedEvent;

    void Construct(std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                   std::shared_ptr<ShelfPriceController> shelfPriceController,
                   std::shared_ptr<CustomerModule::CustomerActionController> customerActionController);

    InteractionModule::InteractionType GetInteractionType() const override { return InteractionModule::InteractionType::ClickAndHold; }
    bool CanInteract() override;
    void Interact(InteractionModule::InteractionInfo info) override;

    ShelfStatus GetShelfStatus() const;
    void AddProduct(ProductView* product, bool updateRack, bool playAnimation);
    void RemoveProduct(ProductView* product);
    void InitializeProducts(const UserRackInfo::ShelfInfo& info);
    void SetPlacementMode();
    void SetPlacedMode();
    void PutProductToBoxAgain(OrderBoxView* box);

    int ProductId() const;
    int ProductCount() const { return static_cast<int>(_productViews.size()); }
    const std::vector<ProductView*>& ProductViews() const { return _productViews; }
    const ProductInfo* GetProductInfo() const { return _productInfo; }
    RackView* Rack() const { return _rackView.Get(); }
    engine::BoxCollider* Collider() const { return _collider.Get(); }

    // The slot of the i-th product on a shelf of usable size `size` holding a
    // product that comes `countInBox` to a box: two rows from +x toward -x.
    static engine::Vector3 SlotPosition(int index, int countInBox, const engine::Vector3& size);
    // Products a row: half a box, at least one.
    static int SlotsPerRow(int countInBox);

    // Template wiring.
    void SetRackView(RackView* rack);
    void SetCollider(engine::BoxCollider* collider) { _collider = collider; }

private:
    OrderBoxView* HeldBox() const;

    engine::Handle<RackView> _rackView;
    engine::Handle<engine::BoxCollider> _collider;
    const ProductInfo* _productInfo = nullptr;
    std::vector<ProductView*> _productViews;

    std::shared_ptr<PlayerModule::PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> _productAssetProvider;
    std::shared_ptr<ShelfPriceController> _shelfPriceController;
    std::shared_ptr<CustomerModule::CustomerActionController> _customerActionController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
