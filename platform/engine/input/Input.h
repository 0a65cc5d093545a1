#pragma once
#include <array>
#include <deque>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0};       // pixels, origin bottom-left
    Vector2 deltaPosition{0};  // since the previous frame
};

enum class KeyCode {
    W, A, S, D,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, LeftShift, Escape, E, Q,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Return, Backspace,
    Count
};

// Engine service holding the sampled input of the current frame. Events fed through
// InputSimulator (tests, the desktop backend) take effect at the next FramePhase::Input.
// Within one frame a finger or key changes state at most once: a press and release
// queued before the same frame land in two frames, so no tap is lost.
class InputSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem();

    const std::vector<Touch>& touches() const { return _touches; }
    const Touch* FindTouch(int fingerId) const;

    bool GetKey(KeyCode k) const { return _keys[Index(k)]; }
    bool GetKeyDown(KeyCode k) const { return _keysDown[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return _keysUp[Index(k)]; }

    // Mouse buttons 0..2; button 0 also reports the first touch (the primary pointer).
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool RawMouseButton(int button) const { return Valid(button) && _mouse[static_cast<std::size_t>(button)]; }
    bool RawMouseButtonDown(int button) const { return Valid(button) && _mouseDown[static_cast<std::size_t>(button)]; }
    bool RawMouseButtonUp(int button) const { return Valid(button) && _mouseUp[static_cast<std::size_t>(button)]; }
    Vector2 mousePosition() const;  // the primary pointer's position
    Vector2 rawMousePosition() const { return _mousePos; }
    Vector2 mouseDelta() const { return _mousePos - _prevMousePos; }

    struct Event {
        enum Kind { FingerDown, FingerMove, FingerUp, FingerCancel, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove } kind;
        int id = 0;  // finger id, key index or mouse button
        Vector2 position{0};
    };
    void Queue(const Event& e) { _queue.push_back(e); }
    // Drops every touch, key and button (focus loss).
    void ReleaseAll();

private:
    static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
    static bool Valid(int b) { return b >= 0 && b < 3; }
    void Sample();
    bool Apply(const Event& e, std::vector<int>& changedFingers, std::vector<int>& changedKeys, std::vector<int>& changedButtons);

    Engine& _engine;
    Engine::HookId _hook;
    std::deque<Event> _queue;
    std::vector<Touch> _touches;
    static constexpr std::size_t KEYS = static_cast<std::size_t>(KeyCode::Count);
    std::array<bool, KEYS> _keys{}, _keysDown{}, _keysUp{};
    std::array<bool, 3> _mouse{}, _mouseDown{}, _mouseUp{};
    Vector2 _mousePos{0}, _prevMousePos{0};
    int _primaryFinger = -1;
    bool _primaryDown = false, _primaryUp = false;
    Vector2 _primaryLastPos{0};
};

// Static front over the current engine's InputSystem.
struct Input {
    static int touchCount();
    static Touch GetTouch(int index);  // index error (std::out_of_range) past touchCount
    static const std::vector<Touch>& touches();
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
};

// Feeds input events; used by headless tests and by the desktop backend.
class InputSimulator {
public:
    explicit InputSimulator(Engine& engine) : _input(engine.Service<InputSystem>()) {}
    void PressFinger(int fingerId, Vector2 pixel) { _input.Queue({InputSystem::Event::FingerDown, fingerId, pixel}); }
    void MoveFinger(int fingerId, Vector2 pixel) { _input.Queue({InputSystem::Event::FingerMove, fingerId, pixel}); }
    void ReleaseFinger(int fingerId) { _input.Queue({InputSystem::Event::FingerUp, fingerId, {}}); }
    void CancelFinger(int fingerId) { _input.Queue({InputSystem::Event::FingerCancel, fingerId, {}}); }
    void KeyDown(KeyCode k) { _input.Queue({InputSystem::Event::KeyDown, static_cast<int>(k), {}}); }
    void KeyUp(KeyCode k) { _input.Queue({InputSystem::Event::KeyUp, static_cast<int>(k), {}}); }
    void MouseMove(Vector2 pixel) { _input.Queue({InputSystem::Event::MouseMove, 0, pixel}); }
    void MouseDown(int button, Vector2 pixel) { _input.Queue({InputSystem::Event::MouseDown, button, pixel}); }
    void MouseUp(int button) { _input.Queue({InputSystem::Event::MouseUp, button, {}}); }

private:
    InputSystem& _input;
};

}  // namespace engine
