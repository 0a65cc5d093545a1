#pragma once
#include <vector>

#include "framework/ui/UIComponentBase.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Handle.h"

// While the shop panel is open, lifts itself above the other UI (a canvas of its own
// with sorting order 999) and takes touches there; back to normal when it closes.
class StatisticsPanel : public Gameplay::UI::UIComponentBase {
public:
    static constexpr int SORTING_ORDER = 999;

    void Start() override;
    void OnDestroy() override;

    // The components added to its own object, oldest first.
    std::size_t TemporaryComponentCount() const { return _temporaryComponents.size(); }

private:
    void OnPanelToggled(LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel* panel, bool opening);

    std::vector<engine::Handle<engine::Component>> _temporaryComponents;  // a stack
    bool _subscribed = false;
};
