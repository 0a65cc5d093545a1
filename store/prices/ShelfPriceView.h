/*
 * Declares the clickable tag that links a shelf's product to the price panel. It keeps the product
 * id but not the price, which goes straight into the text, so the tag is a snapshot of the last
 * UpdateView. Construct and SetParts fill separate groups of members, services and scene objects,
 * and both are tested for null at use.
 */
#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/rendering/SpriteRenderer.h"
#include "platform/engine/ui/Text.h"
#include "store/economy/FloatingValue.h"
#include "store/interaction/IInteractable.h"
#include "framework/ui/ScenePanelContainer.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/player/PlayerSelectionController.h"
#include "store/tutorials/SetPriceTutorialRunner.h"
#include "store/tutorials/TutorialController.h"


namespace LumaroSimulator::Scripts::Runtime::RackModule {

// The price tag on the front edge of a shelf: the product's icon and its price.
// Tapping it opens the price panel.
class ShelfPriceView : public engine::Component, public KorvelInjector::InjectAttribute<ShelfPriceView>, public InteractionModule::IInteractable {
public:
    void Construct(std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer,
                   std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                   std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                   std::shared_ptr<TutorialModule::Scripts::SetPriceTutorialRunner> tutorialRunner);

    // Has to be called again when the product or its price changes; the tag subscribes to nothing
    // that would tell it.
    void UpdateView(int productId, FloatingValue price);

    InteractionModule::InteractionType GetInteractionType() const override { return InteractionModule::InteractionType::DefaultClick; }
    // True only when the tag is unlocked and the player's hands are free.
    bool CanInteract() override;
    // The interaction details are ignored: every interaction opens the panel for the stored
    // product.
    void Interact(InteractionModule::InteractionInfo info) override;

    engine::Vector3 GetTutorialPoint() const;
    int ProductId() const { return _productId; }
    engine::ui::Text* PriceText() const { return _priceText.Get(); }
    engine::SpriteRenderer* ProductSprite() const { return _productSprite.Get(); }

    // Template wiring.
    void SetParts(engine::SpriteRenderer* productSprite, engine::ui::Text* priceText, engine::GameObject* tutorialPoint);

private:
    // Scene objects are held through handles and fetched with Get() at each use, where null means
    // there is nothing to draw.
    engine::Handle<engine::SpriteRenderer> _productSprite;
    engine::Handle<engine::ui::Text> _priceText;
    engine::Handle<engine::GameObject> _tutorialPoint;
    // Stays -1 until UpdateView assigns a product.
    int _productId = -1;

    // Without the container, Interact does nothing.
    std::shared_ptr<UI::Panel::ScenePanelContainer> _scenePanelContainer;
    std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> _productAssetProvider;
    std::shared_ptr<PlayerModule::PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
    std::shared_ptr<TutorialModule::Scripts::SetPriceTutorialRunner> _tutorialRunner;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
