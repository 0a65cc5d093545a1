/*
 * Opens the shop panel on the section that can show a requested tab and switches sections as the
 * toggles change. Display(tab) drives the toggles, whose listeners reach OnSectionButtonClicked;
 * that turns a section on or off and, when on, announces the change and shows the section's first
 * tab. Listeners are attached once and kept by button index for removal on destroy.
 */
#include "store/shop/ShopUIPanel.h"

#include "platform/engine/GameObject.h"
#include "store/badges/BadgeController.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

void ShopUIPanel::Construct(std::shared_ptr<BadgeController> badgeController) { _badgeController = std::move(badgeController); }

void ShopUIPanel::Awake() { ListenEvents(); }

void ShopUIPanel::ListenEvents() {
    if (!_sectionListeners.empty()) return;
    for (std::size_t i = 0; i < _sectionButtons.size(); ++i) {
        engine::ui::UIEvent<bool>::Listener listener([this, i](bool isOn) { OnSectionButtonClicked(isOn, static_cast<int>(i)); });
        // Stored even when the button is missing, so that listener i still belongs to button i in
        // OnDestroy.
        _sectionListeners.push_back(listener);
        if (auto* toggle = _sectionButtons[i].Get()) toggle->onValueChanged.AddListener(listener);
    }
}

void ShopUIPanel::Display(ShopPanelTab tab) {
    TogglePanel(true);
    if (_badgeController) _badgeController->TryRemoveBadge(LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId::ShopButton);
    // The Invoke below relies on the listeners, whether or not Awake has attached them yet; a
    // repeated call adds nothing.
    ListenEvents();
    for (std::size_t i = 0; i < _shopPanelSectionViews.size() && i < _sectionButtons.size(); ++i) {
        auto* section = _shopPanelSectionViews[i].Get();
        auto* toggle = _sectionButtons[i].Get();
        if (!section || !toggle) continue;
        const bool on = section->CanDisplayTab(tab);
        toggle->SetIsOn(on);
        // Raised by hand so that the section is shown or hidden even if the toggle already had
        // this value.
        toggle->onValueChanged.Invoke(on);
    }
}

void ShopUIPanel::OnSectionButtonClicked(bool isOn, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _shopPanelSectionViews.size()) return;
    auto* section = _shopPanelSectionViews[static_cast<std::size_t>(index)].Get();
    if (!section) return;
    section->gameObject()->SetActive(isOn);
    if (isOn) Display(section, section->GetFirstTab());
}

void ShopUIPanel::Display(ShopPanelSectionView* section, ShopPanelTab tab) {
    SectionChangedEvent.Invoke();
    section->DisplayTab(tab);
}

void ShopUIPanel::OnDestroy() {
    for (std::size_t i = 0; i < _sectionButtons.size(); ++i)
        if (auto* toggle = _sectionButtons[i].Get(); toggle && i < _sectionListeners.size()) toggle->onValueChanged.RemoveListener(_sectionListeners[i]);
    _sectionListeners.clear();
    UIPanel::OnDestroy();
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
