#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"
#include "store/catalogue/ProductInfo.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// A product item in the world.
class ProductView : public engine::Component {
public:
    const ShopModule::Scripts::Runtime::ProductInfo* ProductInfo() const { return _productInfo; }
    void SetProductInfo(const ShopModule::Scripts::Runtime::ProductInfo* info) { _productInfo = info; }
    engine::BoxCollider* Collider() const { return _collider.Get(); }
    void SetCollider(engine::BoxCollider* collider) { _collider = collider; }
    void PlayPlaceAnimation(const engine::Vector3& localPosition, const engine::Vector3& scale, const engine::Vector3& rotation) {
        transform().SetLocalPosition(localPosition);
        transform().SetLocalScale(scale);
        transform().SetLocalEulerAngles(rotation);
    }

private:
    const ShopModule::Scripts::Runtime::ProductInfo* _productInfo = nullptr;
    engine::Handle<engine::BoxCollider> _collider;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
