/*
 * Keeps a list of open panels, fed by UIPanel's static toggle event, and on Escape clicks the
 * close button of the topmost panel that has a usable one. The list changes only in
 * OnPanelToggled; Back just reads it and relies on the clicked panel to report its own closing.
 * Panels opened before Awake are not known here.
 */
#include "framework/ui/PanelBackButton.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/controls/Controls.h"
#include "platform/engine/ui/Selectable.h"

namespace LumaroSimulator::Scripts::Runtime::UI::Panel {

void PanelBackButton::Awake() {
    UIPanel::OnToggledEvent().Subscribe(this, &PanelBackButton::OnPanelToggled);
    _listening = true;
}

void PanelBackButton::OnDestroy() {
    if (_listening) UIPanel::OnToggledEvent().Unsubscribe(this, &PanelBackButton::OnPanelToggled);
    _listening = false;
}

void PanelBackButton::Update() {
    if (engine::Controls::Current().escapePressed()) Back();
}

void PanelBackButton::OnPanelToggled(UIPanel* panel, bool opening) {
    // Removing the panel before adding it avoids duplicates and moves a reopened one to the top:
    // with A, B open, opening A again gives B, A. Destroyed panels are dropped on the way.
    std::erase_if(_opened, [panel](const engine::Handle<UIPanel>& h) { return !h.Get() || h.Get() == panel; });
    if (opening) _opened.emplace_back(panel);
}

engine::ui::Button* PanelBackButton::CloseButtonOf(UIPanel* panel) {
    for (auto* button : panel->gameObject()->GetComponentsInChildren<engine::ui::Button>(false)) {
        const std::string& name = button->gameObject()->name();
        bool named = std::any_of(std::begin(CLOSE_BUTTON_NAMES), std::end(CLOSE_BUTTON_NAMES), [&](const char* n) { return name == n; });
        if (named && button->IsInteractable()) return button;
    }
    return nullptr;
}

bool PanelBackButton::Back() {
    for (auto it = _opened.rbegin(); it != _opened.rend(); ++it) {
        UIPanel* panel = it->Get();
        if (!panel || !panel->gameObject()->activeInHierarchy()) continue;
        if (auto* close = CloseButtonOf(panel)) {
            close->onClick.Invoke();
            // Return straight after the click: its handlers may toggle panels and change _opened,
            // which would invalidate the iterator.
            return true;
        }
    }
    return false;
}

}  // namespace LumaroSimulator::Scripts::Runtime::UI::Panel
