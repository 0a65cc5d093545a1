/*
 * Shows a card with the picture, name and count of the order box in focus. The interaction
 * controller's focus events drive it: gaining focus on a box fills the parts and grows the card,
 * losing focus shrinks it. AttachBoxInfoUI makes the objects and hands over the parts, while
 * Construct supplies the services and subscribes.
 */
#include "store/boxes/BoxInfoUI.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIBuild.h"
#include "platform/tween/Targets.h"
#include "store/boxes/OrderBoxView.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// May run more than once: the old controller is unsubscribed before it is replaced, so one focus
// change is not handled twice.
void BoxInfoUI::Construct(std::shared_ptr<InteractionController> interactionController, std::shared_ptr<ProductAssetProvider> productAssetProvider) {
    if (_interactionController) {
        _interactionController->OnInteractableFocused.Unsubscribe(this, &BoxInfoUI::OnInteractableFocused);
        _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &BoxInfoUI::OnInteractableLoseFocused);
    }
    _interactionController = std::move(interactionController);
    _productAssetProvider = std::move(productAssetProvider);
    if (_interactionController) {
        _interactionController->OnInteractableFocused.Subscribe(this, &BoxInfoUI::OnInteractableFocused);
        _interactionController->OnInteractableLoseFocused.Subscribe(this, &BoxInfoUI::OnInteractableLoseFocused);
    }
}

void BoxInfoUI::SetParts(engine::ui::Text* productNameText, engine::ui::Text* productCountText, engine::ui::Image* productImage) {
    _productNameText = productNameText;
    _productCountText = productCountText;
    _productImage = productImage;
}

// Starts the card at zero scale, hidden until a box gains focus.
void BoxInfoUI::Awake() { transform().SetLocalScale(engine::Vector3(0)); }

void BoxInfoUI::OnDestroy() {
    // The tween drives this card's object, so it must not run on after the card is destroyed.
    if (_scaleAnimation.IsActive()) _scaleAnimation.Kill();
    if (!_interactionController) return;
    // The controller is shared and can outlive the card; a subscription left behind would call
    // into a destroyed object.
    _interactionController->OnInteractableFocused.Unsubscribe(this, &BoxInfoUI::OnInteractableFocused);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &BoxInfoUI::OnInteractableLoseFocused);
}

void BoxInfoUI::OnInteractableFocused(InteractionModule::IInteractable* interactable) {
    auto* box = dynamic_cast<OrderBoxView*>(interactable);
    // Other interactables leave the texts and picture as they are.
    if (!box) return;
    const auto* product = box->GetProductInfo();
    if (_productImage) {
        // The sprite is cleared when the box has no product or the provider is absent, so no
        // earlier picture stays.
        _productImage->SetSprite(product && _productAssetProvider ? _productAssetProvider->GetProductAsset(product->id) : nullptr);
        // Resets the rect to the new sprite's size first; otherwise the fit below would start from
        // the previous product's dimensions.
        _productImage->SetNativeSize();
        if (auto* rect = _productImage->gameObject()->GetComponent<engine::ui::RectTransform>()) {
            const engine::Vector2 size = rect->sizeDelta();
            const float larger = std::max(size.x, size.y);
            // Fits the longer side to IMAGE_SIZE and keeps the proportions: 128 by 64 becomes 60
            // by 30. The check avoids dividing by zero when the rect has no size.
            if (larger > 0) rect->SetSizeDelta(size * (IMAGE_SIZE / larger));
        }
    }
    if (_productCountText) _productCountText->SetText("Count: " + std::to_string(box->ProductCount()));
    if (_productNameText) _productNameText->SetText(product ? product->name : "");
    ScaleTo(1.0f, tween::Ease::OutBack);
}

void BoxInfoUI::OnInteractableLoseFocused(InteractionModule::IInteractable*) { ScaleTo(0.0f, tween::Ease::InBack); }

void BoxInfoUI::ScaleTo(float scale, tween::Ease ease) {
    // Quick changes of focus can arrive mid-animation; the running tween is stopped so that two
    // never drive the scale at once.
    if (_scaleAnimation.IsActive()) _scaleAnimation.Kill();
    _scaleAnimation = tween::ScaleTo(gameObject(), scale, SCALE_DURATION).SetEase(ease);
}

BoxInfoUI* AttachBoxInfoUI(engine::GameObject* hudRoot) {
    using engine::Vector2;
    using engine::ui::TextAnchor;
    engine::GameObject* card = engine::ui::CreateBox("BoxInfoUI", hudRoot, Vector2(0.5f), Vector2(0, 0.5f), Vector2(250, 84), Vector2(40, 70));
    engine::ui::AddImage(card, nullptr, engine::Color(0.11f, 0.12f, 0.16f, 0.82f), false);
    engine::GameObject* picture = engine::ui::CreateBox("ProductImage", card, Vector2(0, 0.5f), Vector2(0.5f), Vector2(60), Vector2(42, 0));
    engine::ui::Image* image = engine::ui::AddImage(picture, nullptr, engine::Color::white(), false);
    engine::GameObject* name = engine::ui::CreateBox("ProductName", card, Vector2(0, 1), Vector2(0, 1), Vector2(160, 38), Vector2(80, -6));
    engine::GameObject* count = engine::ui::CreateBox("ProductCount", card, Vector2(0, 0), Vector2(0, 0), Vector2(160, 34), Vector2(80, 8));
    auto* view = card->AddComponent<BoxInfoUI>();
    view->SetParts(engine::ui::AddText(name, "", 24, TextAnchor::MiddleLeft),
                   engine::ui::AddText(count, "", 22, TextAnchor::MiddleLeft, engine::Color(0.85f, 0.87f, 0.92f)), image);
    // The view has its parts here but no services yet; it reacts to focus only after Construct.
    return view;
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
