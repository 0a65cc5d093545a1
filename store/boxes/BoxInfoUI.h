/*
 * Declares the card component and the function that builds it. Three steps make it work: SetParts
 * gives it the widgets, Construct gives it the services and subscribes to focus events, and
 * OnDestroy undoes the subscription. The focus handlers share one scale tween.
 */
#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Tween.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/interaction/InteractionController.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// The small card that tells what the box under the crosshair holds.
class BoxInfoUI : public engine::Component, public KorvelInjector::InjectAttribute<BoxInfoUI> {
public:
    using InteractionController = InteractionModule::InteractionController;
    // Length of the picture's longer side after fitting; the shorter side follows the sprite's
    // proportions.
    static constexpr float IMAGE_SIZE = 60.0f;
    // Used both for growing and for shrinking.
    static constexpr float SCALE_DURATION = 0.15f;

    void Construct(std::shared_ptr<InteractionController> interactionController, std::shared_ptr<ProductAssetProvider> productAssetProvider);

    // Scene wiring.
    void SetParts(engine::ui::Text* productNameText, engine::ui::Text* productCountText, engine::ui::Image* productImage);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnInteractableFocused(InteractionModule::IInteractable* interactable);
    void OnInteractableLoseFocused(InteractionModule::IInteractable* interactable);
    void ScaleTo(float scale, tween::Ease ease);

    // The widgets are held as plain pointers and checked before use, so a card lacking one still
    // shows the rest.
    engine::ui::Text* _productNameText = nullptr;
    engine::ui::Text* _productCountText = nullptr;
    engine::ui::Image* _productImage = nullptr;
    // Kept after subscribing because unsubscribing needs the same controller; null until
    // Construct.
    std::shared_ptr<InteractionController> _interactionController;
    std::shared_ptr<ProductAssetProvider> _productAssetProvider;
    // The latest scale animation, kept so that the next one or OnDestroy can stop it.
    tween::Tween _scaleAnimation;
};

// Builds the card beside the crosshair, under the HUD root.
BoxInfoUI* AttachBoxInfoUI(engine::GameObject* hudRoot);

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
