/*
 * Implements the state behind buttons, toggles and sliders. Pointer events pass an interactability
 * check before they change a value, and values go through one Set per control, which handles
 * limits, visuals and notification. A toggle and its group call each other: the toggle asks the
 * group whether it may turn off, and tells it when it turns on so that the others are turned off.
 * The group holds plain pointers, so toggles unregister when disabled, moved to another group or
 * destroyed.
 */
#include "platform/engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---------------------------------------------------------------- selectable, button

bool Selectable::IsInteractable() const { return _interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject()); }

SelectionState Selectable::currentSelectionState() const {
    // Disabled wins over a press still held.
    if (!IsInteractable()) return SelectionState::Disabled;
    return _pressed ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) _pressed = true;
}

// No interactability check here: a control disabled during a press must still be released.
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- toggle group

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (std::find(_toggles.begin(), _toggles.end(), t) == _toggles.end()) _toggles.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) { _toggles.erase(std::remove(_toggles.begin(), _toggles.end(), t), _toggles.end()); }

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    // Turning a toggle off can run listeners that register or unregister toggles, which would
    // invalidate iterators into the live list.
    auto copy = _toggles;
    for (Toggle* other : copy) {
        if (other == t || !other->isOn()) continue;
        if (sendCallback) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : _toggles)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = _allowSwitchOff;
    // Without this the last toggle on would refuse to turn off. The old setting is restored after
    // the loop.
    _allowSwitchOff = true;
    auto copy = _toggles;
    for (Toggle* t : copy) {
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    _allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    // First means first registered, which need not match the order on screen. Its listeners are
    // notified.
    if (!_allowSwitchOff && !AnyTogglesOn() && !_toggles.empty()) _toggles.front()->SetIsOn(true);
}

// ---------------------------------------------------------------- toggle

Toggle::~Toggle() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
    _group = g;
    // An inactive toggle is not registered now; OnEnable does it later.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (_isOn && g->isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
}

void Toggle::SetGraphic(Graphic* g) {
    _graphic = g;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = _graphic.Get()) g->SetRendererAlpha(_isOn ? 1.0f : 0.0f);
}

void Toggle::Set(bool on, bool notify) {
    if (on == _isOn) return;
    ToggleGroup* g = _group.Get();
    bool inGroup = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // Turning off is refused only when no other registered toggle is on.
    if (inGroup && !on && !g->allowSwitchOff()) {
        auto active = g->ActiveToggles();
        bool othersOn = std::any_of(active.begin(), active.end(), [this](Toggle* t) { return t != this; });
        if (!othersOn) return;  // the last one on stays on
    }
    // The state must change before the group is told. The others then find this toggle on when
    // they ask to turn off; otherwise the one that was on would refuse as the last.
    _isOn = on;
    // The others' listeners therefore run before this toggle's own.
    if (inGroup && on) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = _group.Get()) g->RegisterToggle(this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    // The base call clears the pressed state, which would otherwise survive until the next
    // release.
    Selectable::OnDisable();
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
}

// ---------------------------------------------------------------- slider

float Slider::Clamp(float v) const {
    // The limits may be reversed, but std::clamp needs them in order.
    float lo = std::min(_min, _max), hi = std::max(_min, _max);
    v = std::clamp(v, lo, hi);
    if (_whole) v = std::nearbyint(v);  // halves to the even neighbour
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    if (v == _value) {
        // The value may be unchanged while a limit moved, which shifts the normalised position, so
        // the visuals are refreshed anyway.
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float v) {
    _min = _whole ? std::nearbyint(v) : v;
    // Setting the current value again brings it inside the new limits. With a value of 0.2, a new
    // minimum of 0.5 moves it to 0.5 and notifies.
    Set(_value, true);
}

void Slider::SetMaxValue(float v) {
    _max = _whole ? std::nearbyint(v) : v;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool w) {
    _whole = w;
    Set(_value, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: min 10, max 0 and value 2.5 give
    // -7.5 / -10 = 0.75.
    if (_max == _min) return 0;
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(_min + (_max - _min) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    // Only the horizontal anchors follow the value; the vertical ones keep their layout.
    if (RectTransform* f = _fill.Get()) f->SetAnchors(Vector2(0, f->anchorMin().y), Vector2(n, f->anchorMax().y));
    if (RectTransform* h = _handle.Get()) h->SetAnchors(Vector2(n, h->anchorMin().y), Vector2(n, h->anchorMax().y));
}

void Slider::DragTo(Vector2 p) {
    RectTransform* rt = RequireRect(gameObject());
    Rect r = rt->rect();
    if (r.width <= 0) return;
    Vector2 local = rt->ScreenPointToLocal(p);
    // For a rect 200 wide with pivot 0.5, xMin is -100, so a local x of -50 gives 50 / 200 = 0.25.
    // Points beyond the ends are clamped by SetNormalizedValue.
    SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the pressed point at once, without waiting for a drag.
    if (IsInteractable()) DragTo(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) DragTo(e.position);
}

}  // namespace engine::ui
