#pragma once
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"

namespace engine::ui {

// A listener list for controls. Runtime listeners can be removed one by one (by an
// equal delegate) or all at once; persistent listeners (wired by scene building)
// survive RemoveAllListeners and run first.
template <class... A>
class UIEvent {
public:
    using Listener = Delegate<void(A...)>;
    typename Event<A...>::Token AddListener(Listener l) { return _runtime.Subscribe(std::move(l)); }
    template <class T, class M>
    typename Event<A...>::Token AddListener(T* target, M method) { return _runtime.Subscribe(target, method); }
    bool RemoveListener(const Listener& l) { return _runtime.Unsubscribe(l); }
    template <class T, class M>
    bool RemoveListener(T* target, M method) { return _runtime.Unsubscribe(target, method); }
    void RemoveAllListeners() { _runtime.Clear(); }
    void AddPersistentListener(Listener l) { _persistent.Subscribe(std::move(l)); }
    void Invoke(A... args) {
        _persistent.Invoke(args...);
        _runtime.Invoke(args...);
    }
    std::size_t ListenerCount() const { return _runtime.Count() + _persistent.Count(); }

private:
    Event<A...> _persistent;
    Event<A...> _runtime;
};

enum class SelectionState { Normal, Pressed, Disabled };

// Base of the interactive controls. Subclasses may override the pointer hooks;
// calling the base keeps the pressed state right.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    // Own flag, active and enabled, and every enclosing CanvasGroup interactable.
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* g) { _target = g; }
    bool IsPressed() const { return _pressed; }
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override { _pressed = false; }

private:
    bool _interactable = true;
    bool _pressed = false;
    Handle<Graphic> _target;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle;

// At most one toggle on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool v) { _allowSwitchOff = v; }
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Without allowSwitchOff, turns the first toggle on when none is.
    void EnsureValidState();
    void Start() override { EnsureValidState(); }

private:
    std::vector<Toggle*> _toggles;
    bool _allowSwitchOff = false;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;
    bool isOn() const { return _isOn; }
    // Notifies only on an actual change. In a group, turning on turns the others off;
    // the last one on cannot be turned off unless the group allows it.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* g);
    // Shown when on (renderer alpha 1), hidden when off.
    Graphic* graphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* g);
    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool _isOn = false;
    Handle<ToggleGroup> _group;
    Handle<Graphic> _graphic;
};

// A value between min and max, set by code or by pressing and dragging across its rect
// (left to right). onValueChanged fires only when the value actually changes.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float minValue() const { return _min; }
    void SetMinValue(float v);
    float maxValue() const { return _max; }
    void SetMaxValue(float v);
    // Whole numbers round halves to the even neighbour (0.5 gives 0, 1.5 gives 2).
    bool wholeNumbers() const { return _whole; }
    void SetWholeNumbers(bool w);
    float value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    UIEvent<float> onValueChanged;

    // Visual parts kept in step with the value (optional).
    RectTransform* fillRect() const { return _fill.Get(); }
    void SetFillRect(RectTransform* r) { _fill = r; UpdateVisuals(); }
    RectTransform* handleRect() const { return _handle.Get(); }
    void SetHandleRect(RectTransform* r) { _handle = r; UpdateVisuals(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void DragTo(Vector2 screenPoint);
    float _min = 0, _max = 1, _value = 0;
    bool _whole = false;
    Handle<RectTransform> _fill, _handle;
};

}  // namespace engine::ui
