/*
 * Adds a canvas and a raycaster to its own object when a shop panel reports opening, and destroys
 * them when it reports closing. The list of temporary components doubles as the state: it is empty
 * exactly while the panel is not lifted.
 */
#include "framework/ui/StatisticsPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "store/shop/ShopUIPanel.h"

using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;

void StatisticsPanel::Start() {
    UIPanel::OnToggledEvent().Subscribe(this, &StatisticsPanel::OnPanelToggled);
    _subscribed = true;
}

void StatisticsPanel::OnDestroy() {
    if (_subscribed) UIPanel::OnToggledEvent().Unsubscribe(this, &StatisticsPanel::OnPanelToggled);
    _subscribed = false;
}

void StatisticsPanel::OnPanelToggled(UIPanel* panel, bool opening) {
    if (!dynamic_cast<LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel*>(panel)) return;
    if (opening) {
        // A repeated opening without a closing in between must not add a second pair.
        if (!_temporaryComponents.empty()) return;
        auto* canvas = gameObject()->AddComponent<engine::ui::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(SORTING_ORDER);
        // Adds to the channels already set instead of replacing them.
        canvas->SetAdditionalShaderChannels(canvas->additionalShaderChannels() | engine::ui::Canvas::CHANNEL_TEXCOORD1);
        _temporaryComponents.emplace_back(canvas);
        _temporaryComponents.emplace_back(gameObject()->AddComponent<engine::ui::GraphicRaycaster>());
        return;
    }
    // Last added goes first, so the raycaster is destroyed before the canvas it was added after.
    while (!_temporaryComponents.empty()) {
        engine::Component* c = _temporaryComponents.back().Get();
        _temporaryComponents.pop_back();
        if (c) engine::GameObject::Destroy(c);
    }
}
