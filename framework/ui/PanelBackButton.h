#pragma once
#include <vector>

#include "framework/ui/UIPanel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine::ui {
class Button;
}

namespace LumaroSimulator::Scripts::Runtime::UI::Panel {

// The back key (Escape on the desktop) closes the open panel that was opened last, the
// way a tap on its own close button does: that button ("CloseButton" or "ExitButton"
// among the panel's active objects) is clicked, so the panel's own closing runs. Panels
// without such a button (the privacy policy, a level-up, a tutorial overlay) are
// left open and passed over. The open panels are learned from UIPanel's toggle event.
class PanelBackButton : public engine::Component {
public:
    static constexpr const char* CLOSE_BUTTON_NAMES[] = {"CloseButton", "ExitButton"};

    // Clicks the close button of the last opened panel that has one; false when none.
    bool Back();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPanelToggled(UIPanel* panel, bool opening);
    static engine::ui::Button* CloseButtonOf(UIPanel* panel);

    std::vector<engine::Handle<UIPanel>> _opened;  // in opening order, last on top
    bool _listening = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::UI::Panel
