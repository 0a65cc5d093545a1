#include "framework/settings/SettingsButton.h"

#include "framework/settings/SettingsPanel.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI {

void SettingsButton::Construct(std::shared_ptr<ScenePanelContainer> scenePanelContainer) {
    _scenePanelContainer = std::move(scenePanelContainer);
    if (auto* button = _button.Get(); button && !_listening) {
        button->onClick.AddListener(this, &SettingsButton::OnClick);
        _listening = true;
    }
}

// Without a scene panel container (nothing bound one) the click does nothing; a scene
// without a settings panel raises the container's lookup error to the click's caller.
void SettingsButton::OnClick() {
    if (!_scenePanelContainer) return;
    _scenePanelContainer->GetPanel<SettingsPanel>()->TogglePanel(true);
}

void SettingsButton::OnDestroy() {
    if (auto* button = _button.Get(); button && _listening) button->onClick.RemoveListener(this, &SettingsButton::OnClick);
    _listening = false;
}

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI
