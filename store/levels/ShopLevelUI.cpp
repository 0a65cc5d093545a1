/*
 * Keeps the HUD's level label and experience bar in step with the level controller: drawn once at
 * the start, then again on each experience update until the component is destroyed.
 */
#include "store/levels/ShopLevelUI.h"

#include <string>

#include "framework/util/RectTransformHelper.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

void ShopLevelUI::Construct(std::shared_ptr<LevelUpController> levelUpController) { _levelUpController = std::move(levelUpController); }

void ShopLevelUI::Start() {
    // Construct has to come before Start; without a controller nothing is drawn or subscribed.
    if (!_levelUpController) return;
    UpdateView();
    _levelUpController->OnXpUpdatedEvent.Subscribe(this, &ShopLevelUI::OnXpUpdated);
    _subscribed = true;
}

void ShopLevelUI::OnDestroy() {
    // The flag is set only after Start has found a controller, so it also guards the pointer used
    // below.
    if (!_subscribed) return;
    _levelUpController->OnXpUpdatedEvent.Unsubscribe(this, &ShopLevelUI::OnXpUpdated);
    _subscribed = false;
}

void ShopLevelUI::OnXpUpdated() { UpdateView(); }

float ShopLevelUI::Progress(const LevelUpController::LevelUpInfo& info) {
    // Subtracted in 64 bits so that two distant 32-bit amounts cannot overflow. For a level from
    // 100 to 250 XP, 130 XP gives 30 / 150 = 0.2.
    const float span = static_cast<float>(static_cast<std::int64_t>(info.CurrentLevelAmount) - info.LastLevelAmount);
    if (span <= 0) return 1.0f;
    return static_cast<float>(static_cast<std::int64_t>(info.CurrentXP) - info.LastLevelAmount) / span;
}

void ShopLevelUI::UpdateView() {
    const LevelUpController::LevelUpInfo info = _levelUpController->GetLevelUpInfo();
    if (auto* text = _levelText.Get()) text->SetText("SHOP LVL " + std::to_string(info.Level));
    if (auto* slider = _sliderTransform.Get())
        Gameplay::Utility::RectTransformHelper::SetAnchoredXPosition(slider, Progress(info) * slider->rect().width);
}

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
