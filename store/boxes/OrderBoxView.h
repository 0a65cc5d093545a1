#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "store/boxes/ProductView.h"
#include "store/catalogue/ProductInfo.h"
#include "store/player/IGrippable.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// A box of items.
class OrderBoxView : public engine::Component, public PlayerModule::IGrippable {
public:
    using ProductInfoRow = ShopModule::Scripts::Runtime::ProductInfo;
    static inline engine::Event<OrderBoxView*> OnOrderBoxEmptied;

    bool IsOpen() const { return _isOpen; }
    const ProductInfoRow* ProductInfo() const { return _productInfo; }
    void SetProductInfo(const ProductInfoRow* info) { _productInfo = info; }
    int ProductCount() const { return static_cast<int>(_productViews.size()); }
    bool IsFull() const { return _productInfo && ProductCount() >= _productInfo->widthInBox * _productInfo->heightInBox * _productInfo->depthInBox; }
    bool TryRemoveProduct(ProductView*& product) {
        if (_productViews.empty()) {
            product = nullptr;
            return false;
        }
        product = _productViews.back();
        _productViews.pop_back();
        if (_productViews.empty()) OnOrderBoxEmptied.Invoke(this);
        return true;
    }
    void PutNewProduct(ProductView* product) {
        product->gameObject()->SetParent(gameObject(), true);
        _productViews.push_back(product);
    }
    void OnRackDropped() {}
    void OnRackCanceled() {}
    void OnRackSelled() {}

    engine::Rigidbody* Rigidbody() const override { return nullptr; }
    std::vector<engine::Collider*> Colliders() const override { return {}; }
    engine::Transform* Transform() const override { return &gameObject()->transform(); }
    void OnGripped() override {}
    void OnThrowed() override {}

    // Test wiring.
    void SetOpen(bool open) { _isOpen = open; }
    void AddProduct(ProductView* product) { _productViews.push_back(product); }

private:
    bool _isOpen = false;
    const ProductInfoRow* _productInfo = nullptr;
    std::vector<ProductView*> _productViews;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
