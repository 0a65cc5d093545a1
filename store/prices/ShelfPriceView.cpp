/*
 * Draws a shelf's price tag and decides whether it can be used. UpdateView stores the product id
 * and redraws the icon and the price; Interact later passes that id to the price panel.
 * CanInteract combines the tutorial's progress with what the player is holding and is a separate
 * question: Interact does not ask it again, so a caller has to check it first.
 */
#include "store/prices/ShelfPriceView.h"

#include <algorithm>

#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/GameObject.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/player/PlayerSelectionController.h"
#include "store/prices/ShelfPriceUpdateUIPanel.h"
#include "store/tutorials/SetPriceTutorialRunner.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

namespace {
constexpr int SET_PRICE_TUTORIAL = TutorialModule::Scripts::Tutorials::SET_PRICE_TUTORIAL;
constexpr float ICON_SIZE = 0.12f;  // world units of the icon's longer side
}  // namespace

void ShelfPriceView::Construct(std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer,
                               std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                               std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController,
                               std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                               std::shared_ptr<TutorialModule::Scripts::SetPriceTutorialRunner> tutorialRunner) {
    _scenePanelContainer = std::move(scenePanelContainer);
    _productAssetProvider = std::move(productAssetProvider);
    _playerSelectionController = std::move(playerSelectionController);
    _tutorialController = std::move(tutorialController);
    _tutorialRunner = std::move(tutorialRunner);
}

void ShelfPriceView::SetParts(engine::SpriteRenderer* productSprite, engine::ui::Text* priceText, engine::GameObject* tutorialPoint) {
    _productSprite = productSprite;
    _priceText = priceText;
    _tutorialPoint = tutorialPoint;
}

// Shows exactly the values passed in and looks up no price itself. The id is stored even when
// there is no renderer or text, because Interact depends on it.
void ShelfPriceView::UpdateView(int productId, FloatingValue price) {
    _productId = productId;
    if (auto* renderer = _productSprite.Get()) {
        std::shared_ptr<engine::Sprite> sprite = _productAssetProvider ? _productAssetProvider->GetProductAsset(productId) : nullptr;
        // Set even when null, so that a product without an icon does not keep the picture of the
        // previous one. Size and scale then stay as they were.
        renderer->SetSprite(sprite);
        if (sprite) {
            // The sprite spans its pixels at 100 a unit; the longer side is scaled to the icon size.
            const engine::Rect r = sprite->rect();
            const float m = std::max(r.width, r.height);
            renderer->SetSize({r.width / 100.0f, r.height / 100.0f});
            // An empty sprite would divide by zero. For 200 by 100 pixels the size is 2 by 1 units
            // and k is 100 * 0.12 / 200 = 0.06, so the longer side ends at 2 * 0.06 = 0.12.
            if (m > 0) {
                const float k = 100.0f * ICON_SIZE / m;
                renderer->transform().SetLocalScale(engine::Vector3(k));
            }
        }
    }
    if (auto* text = _priceText.Get()) text->SetText("$" + price.ToString());
}

bool ShelfPriceView::CanInteract() {
    // Either the finished tutorial or its runner can unlock the tag. With neither service present
    // it stays locked, while a missing selection controller counts as empty hands.
    bool unlocked = (_tutorialController && _tutorialController->IsTutorialCompleted(SET_PRICE_TUTORIAL)) ||
                    (_tutorialRunner && _tutorialRunner->CanShelfPriceInteract());
    return unlocked && !(_playerSelectionController && _playerSelectionController->HasGrippable());
}

void ShelfPriceView::Interact(InteractionModule::InteractionInfo) {
    // Before the first UpdateView the id is -1; Display returns early for an id that the catalogue
    // does not know.
    if (_scenePanelContainer) _scenePanelContainer->GetPanel<ShelfPriceUpdateUIPanel>()->Display(_productId);
}

engine::Vector3 ShelfPriceView::GetTutorialPoint() const {
    // Without a marker object the tag's own position is used.
    if (auto* point = _tutorialPoint.Get()) return point->transform().position();
    return gameObject()->transform().position();
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
