#pragma once
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace engine {

// Engine service: desktop-style controls read from the sampled input each frame
// (FramePhase::Input, after the input system). Works the same headless with
// InputSimulator.
//   move axis     W/A/S/D or the arrow keys: x right, y forward, length at most 1
//   look delta    pointer movement in pixels while the right mouse button is held, or
//                 while the primary pointer drags from a press that did not start over UI
//   jump          Space pressed this frame
//   escape        Escape pressed this frame (closes the top panel)
class Controls {
public:
    explicit Controls(Engine& engine);
    ~Controls();
    static Controls& Current();

    Vector2 moveAxis() const { return _move; }
    Vector2 lookDelta() const { return _look; }
    bool jumpPressed() const { return _jump; }
    bool escapePressed() const { return _escape; }

    // Tells whether a screen point (pixels, origin bottom-left) is over UI that takes
    // the pointer; a drag that starts there is not a look. Unset: never over UI.
    void SetPointerOverUiQuery(std::function<bool(Vector2)> query) { _overUi = std::move(query); }

private:
    void Sample();

    Engine& _engine;
    Engine::HookId _hook;
    std::function<bool(Vector2)> _overUi;
    Vector2 _move{0}, _look{0};
    bool _jump = false, _escape = false;
    bool _dragging = false;
    Vector2 _lastPointer{0};
};

}  // namespace engine
