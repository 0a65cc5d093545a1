/*
 * Turns the sampled keyboard and pointer state into a move axis, a look delta and one-frame jump
 * and escape flags. Sample runs in the Input phase with order 10, after the input system's 0, so
 * it sees the current frame's state.
 */
#include "platform/engine/controls/Controls.h"

#include "platform/engine/input/Input.h"

namespace engine {

Controls::Controls(Engine& engine) : _engine(engine) {
    engine.Service<InputSystem>();  // samples first in the same phase
    _hook = engine.AddFrameHook(FramePhase::Input, [this] { Sample(); }, 10);
}

Controls::~Controls() { _engine.RemoveFrameHook(_hook); }

Controls& Controls::Current() { return Engine::Current().Service<Controls>(); }

void Controls::Sample() {
    const InputSystem& in = _engine.Service<InputSystem>();
    Vector2 m{0};
    if (in.GetKey(KeyCode::W) || in.GetKey(KeyCode::UpArrow)) m.y += 1;
    if (in.GetKey(KeyCode::S) || in.GetKey(KeyCode::DownArrow)) m.y -= 1;
    if (in.GetKey(KeyCode::D) || in.GetKey(KeyCode::RightArrow)) m.x += 1;
    if (in.GetKey(KeyCode::A) || in.GetKey(KeyCode::LeftArrow)) m.x -= 1;
    float len = glm::length(m);
    // W and D together give (1, 1), scaled to about (0.71, 0.71). Opposite keys cancel to zero,
    // which skips the division.
    _move = len > 1 ? m / len : m;

    _jump = in.GetKeyDown(KeyCode::Space);
    _escape = in.GetKeyDown(KeyCode::Escape);

    // Look: right button held with the mouse, or a primary drag begun outside UI.
    _look = Vector2(0);
    if (in.RawMouseButton(1) && !in.RawMouseButtonDown(1)) _look = in.mouseDelta();
    Vector2 p = in.mousePosition();
    if (in.GetMouseButtonDown(0)) {
        // Decided once at the press and kept until release, so a look drag may later cross UI.
        _dragging = !(_overUi && _overUi(p));
        _lastPointer = p;
    } else if (_dragging && in.GetMouseButton(0)) {
        // A right-button look takes precedence, but the pointer position is still recorded so the
        // drag does not jump afterwards.
        if (_look == Vector2(0)) _look = p - _lastPointer;
        _lastPointer = p;
    }
    if (!in.GetMouseButton(0)) _dragging = false;
}

}  // namespace engine
