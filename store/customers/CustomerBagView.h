#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// The shopping bag a customer carries; the placeholder shows that it holds something.
class CustomerBagView : public engine::Component {
public:
    void SetPlaceHolderProduct(engine::GameObject* placeHolder) { _placeHolderProduct = placeHolder; }
    engine::GameObject* PlaceHolderProduct() const { return _placeHolderProduct.Get(); }

    void ToggleBag(bool isActive) { gameObject()->SetActive(isActive); }
    void TogglePlaceHolderProducts(bool isActive) {
        if (_placeHolderProduct) _placeHolderProduct->SetActive(isActive);
    }

private:
    engine::Handle<engine::GameObject> _placeHolderProduct;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
