/*
 * Turns one captured pointer into a stick vector. A press claims the pointer, moves the background
 * under it and runs the drag code at once; release and disable both clear the state and hide the
 * background.
 */
#include "platform/engine/ui/Joystick.h"

namespace engine::ui {

void FloatingJoystick::SetBackground(RectTransform* b) {
    _background = b;
    if (b && _pointer == NONE) b->gameObject()->SetActive(false);
}

void FloatingJoystick::Start() {
    Reset();
    if (RectTransform* b = _background.Get()) b->gameObject()->SetActive(false);
}

void FloatingJoystick::OnDisable() {
    Reset();
    if (RectTransform* b = _background.Get()) b->gameObject()->SetActive(false);
}

void FloatingJoystick::Reset() {
    _input = Vector2(0);
    _pointer = NONE;
    if (RectTransform* h = _handle.Get()) h->SetAnchoredPosition(Vector2(0));
}

void FloatingJoystick::OnPointerDown(PointerEventData& e) {
    if (_pointer != NONE) return;
    _pointer = e.pointerId;
    if (RectTransform* b = _background.Get()) {
        Transform& t = b->gameObject()->transform();
        // The move must precede OnDrag, which measures the input from the background's position.
        t.SetPosition(Vector3(e.position, t.position().z));
        b->gameObject()->SetActive(true);
    }
    OnDrag(e);
}

void FloatingJoystick::OnDrag(PointerEventData& e) {
    if (e.pointerId != _pointer) return;
    RectTransform* b = _background.Get();
    if (!b) return;
    Vector2 center(b->position());
    // The scale converts half the width to screen units: width 200 at scale 2 gives radius 200, so
    // an offset of 100 yields 0.5.
    float radius = b->rect().width * 0.5f * b->gameObject()->transform().lossyScale().x;
    if (radius <= 0) return;
    Vector2 input = (e.position - center) / radius;
    // Dropping the locked axis before measuring keeps sideways movement from passing the dead
    // zone.
    if (axisOptions == AxisOptions::Horizontal) input.y = 0;
    if (axisOptions == AxisOptions::Vertical) input.x = 0;
    float magnitude = glm::length(input);
    if (magnitude > deadZone) {
        if (magnitude > 1) input /= magnitude;
    } else {
        input = Vector2(0);
    }
    _input = input;
    // Anchored positions are local, so the unscaled half width is used here.
    if (RectTransform* h = _handle.Get()) h->SetAnchoredPosition(input * (b->rect().width * 0.5f) * handleRange);
}

void FloatingJoystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != _pointer) return;
    Reset();
    if (RectTransform* b = _background.Get()) b->gameObject()->SetActive(false);
}

}  // namespace engine::ui
