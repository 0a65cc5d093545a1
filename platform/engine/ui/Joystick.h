#pragma once
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine::ui {

// An on-screen stick living on an area rect. The background appears where a finger
// lands inside the area; the handle follows the finger, clamped to the background's
// radius (half its width) times handleRange. Outputs are in [-1, 1] per axis;
// inside the dead zone they are 0. Only the finger that started it moves it.
class FloatingJoystick : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler,
                         public IInitializePotentialDragHandler {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    RectTransform* background() const { return _background.Get(); }
    void SetBackground(RectTransform* b);
    RectTransform* handle() const { return _handle.Get(); }
    void SetHandle(RectTransform* h) { _handle = h; }
    float handleRange = 1;
    float deadZone = 0;
    AxisOptions axisOptions = AxisOptions::Both;

    Vector2 Direction() const { return _input; }
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    bool IsHeld() const { return _pointer != NONE; }

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    static constexpr int NONE = -1000;
    void Reset();
    Handle<RectTransform> _background, _handle;
    Vector2 _input{0};
    int _pointer = NONE;
};

}  // namespace engine::ui
