#include "framework/ui/UIPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Targets.h"

namespace LumaroSimulator::Scripts::Runtime::UI::Panel {

engine::Event<UIPanel*, bool>& UIPanel::OnToggledEvent() {
    static engine::Event<UIPanel*, bool> event;
    return event;
}

void UIPanel::TogglePanel(bool value) { TogglePanelAsync(value); }

// The panel's own object is searched whatever its own active flag, so a panel that
// starts inactive finds its parts at its first opening; inactive descendants are skipped.
void UIPanel::CollectAnimations() {
    std::vector<engine::Handle<engine::Component>> parts;
    for (IPanelAnimation* part : gameObject()->GetComponentsInChildren<IPanelAnimation>(false))
        if (auto* c = dynamic_cast<engine::Component*>(part)) parts.emplace_back(c);
    _panelAnimations = std::move(parts);
}

void UIPanel::TogglePanelAsync(bool value) {
    _animationsCompleted = false;
    if (!_panelAnimations) CollectAnimations();

    if (value) {
        OnToggledEvent().Invoke(this, true);
        gameObject()->SetActive(true);
    } else if (gameObject()->activeSelf()) {
        OnToggledEvent().Invoke(this, false);
    }

    // A newer toggle replaces the running one, so the last toggle decides the
    // final active state (a panel closed while opening stays closed).
    if (_runningSequence.IsActive()) _runningSequence.Kill();

    tween::Sequence sequence = tween::NewSequence();
    for (auto& part : *_panelAnimations)
        if (auto* c = part.Get()) sequence.Append(dynamic_cast<IPanelAnimation*>(c)->PlayAnimation(value));
    engine::Handle<UIPanel> self(this);
    sequence.SetUpdate(true).SetTarget(gameObject()).OnComplete([self, value] {
        if (UIPanel* panel = self.Get()) {
            panel->_animationsCompleted = true;
            panel->gameObject()->SetActive(value);
        }
    });
    _runningSequence = sequence;
}

void UIPanel::OnDestroy() {
    if (_runningSequence.IsActive()) _runningSequence.Kill();
}

tween::Sequence PanelScaleAnimation::PlayAnimation(bool panelToggled) { return panelToggled ? MaximizePanel() : MinimizePanel(); }

tween::Sequence PanelScaleAnimation::MaximizePanel() {
    transform().SetLocalScale(engine::Vector3(0.85f));
    tween::Sequence s = tween::NewSequence();
    s.SetUpdate(true);
    s.Append(tween::ScaleTo(gameObject(), 1.0f, 0.4f));
    s.SetEase(tween::Ease::OutElastic);
    return s;
}

tween::Sequence PanelScaleAnimation::MinimizePanel() {
    transform().SetLocalScale(engine::Vector3(1.0f));
    tween::Sequence s = tween::NewSequence();
    s.SetUpdate(true);
    s.Append(tween::ScaleTo(gameObject(), engine::Vector3(0.0f), 0.0f));
    return s;
}

}  // namespace LumaroSimulator::Scripts::Runtime::UI::Panel
