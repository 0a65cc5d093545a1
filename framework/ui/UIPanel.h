#pragma once
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/tween/Tween.h"

namespace LumaroSimulator::Scripts::Runtime::UI::Panel {

// One animation part of a panel: prepares its sequence for opening or closing and
// returns it unstarted, for the panel to chain.
class IPanelAnimation {
public:
    virtual ~IPanelAnimation() = default;
    virtual tween::Sequence PlayAnimation(bool panelToggled) = 0;
};

// A full-screen or pop-up window that opens and closes with its animation parts
// played one after another, and reports every opening, and every closing of a
// shown panel, on one static event.
class UIPanel : public engine::Component {
public:
    // (panel, opening), for panels of every type.
    static engine::Event<UIPanel*, bool>& OnToggledEvent();

    virtual void TogglePanel(bool value);
    void TogglePanelAsync(bool value);

    // Cleared at every toggle, set when a toggle's sequence completes.
    bool AnimationsCompleted() const { return _animationsCompleted; }

    void OnDestroy() override;

private:
    void CollectAnimations();

    std::optional<std::vector<engine::Handle<engine::Component>>> _panelAnimations;
    bool _animationsCompleted = false;
    tween::Sequence _runningSequence;
};

// Scales its own object: snaps to 0.85 and springs to 1 on opening, vanishes at once on closing.
class PanelScaleAnimation : public engine::Component, public IPanelAnimation {
public:
    tween::Sequence PlayAnimation(bool panelToggled) override;
    tween::Sequence MaximizePanel();
    tween::Sequence MinimizePanel();
};

}  // namespace LumaroSimulator::Scripts::Runtime::UI::Panel
