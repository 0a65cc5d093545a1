/*
 * Turns queued input events into state that stays fixed for a whole frame. Sample runs in the
 * Input phase, clears the one-frame flags and feeds the queue to Apply until an event has to wait
 * for the next frame. The first finger down becomes the primary finger and also acts as mouse
 * button 0. The static Input functions at the end forward to the current engine's InputSystem.
 */
#include "platform/engine/input/Input.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

InputSystem::InputSystem(Engine& engine) : _engine(engine) {
    _hook = engine.AddFrameHook(FramePhase::Input, [this] { Sample(); }, 0);
}

InputSystem::~InputSystem() = default;

const Touch* InputSystem::FindTouch(int fingerId) const {
    for (auto& t : _touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputSystem::GetMouseButton(int button) const {
    if (!Valid(button)) return false;
    bool held = _mouse[static_cast<std::size_t>(button)];
    if (button == 0 && _primaryFinger >= 0) {
        const Touch* t = FindTouch(_primaryFinger);
        // A lifted touch stays listed for the frame in which it ends, so its phase has to be
        // checked before it counts as held.
        held = held || (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled);
    }
    return held;
}

bool InputSystem::GetMouseButtonDown(int button) const {
    if (!Valid(button)) return false;
    return _mouseDown[static_cast<std::size_t>(button)] || (button == 0 && _primaryDown);
}

bool InputSystem::GetMouseButtonUp(int button) const {
    if (!Valid(button)) return false;
    return _mouseUp[static_cast<std::size_t>(button)] || (button == 0 && _primaryUp);
}

Vector2 InputSystem::mousePosition() const {
    // The primary finger overrides the mouse, including in the frame it lifts, because its touch
    // and id are kept until the next Sample.
    if (_primaryFinger >= 0)
        if (const Touch* t = FindTouch(_primaryFinger)) return t->position;
    if (_primaryUp && !_mouseUp[0]) return _primaryLastPos;
    return _mousePos;
}

// Pending events are dropped first, so a press not yet applied never happens. Releases are queued
// rather than applied here, so the up flags and cancelled touches show up through the next Sample
// like ordinary input.
void InputSystem::ReleaseAll() {
    _queue.clear();
    for (auto& t : _touches) _queue.push_back({Event::FingerCancel, t.fingerId, {}});
    for (std::size_t k = 0; k < KEYS; ++k)
        if (_keys[k]) _queue.push_back({Event::KeyUp, static_cast<int>(k), {}});
    for (int b = 0; b < 3; ++b)
        if (_mouse[static_cast<std::size_t>(b)]) _queue.push_back({Event::MouseUp, b, {}});
}

void InputSystem::Sample() {
    // Last frame's ended touches go; the rest become stationary until moved.
    _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   _touches.end());
    for (auto& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0);
    }
    _keysDown.fill(false);
    _keysUp.fill(false);
    _mouseDown.fill(false);
    _mouseUp.fill(false);
    // Taken before any event is applied, so it keeps the position the previous frame ended with.
    _prevMousePos = _mousePos;
    // Must run before _primaryUp is cleared below. Other fingers still down do not take over; the
    // next FingerDown picks the new primary.
    if (_primaryUp) _primaryFinger = -1;
    _primaryDown = _primaryUp = false;

    std::vector<int> fingers, keys, buttons;
    while (!_queue.empty()) {
        // Stopping at the first refused event, rather than skipping it, preserves order. If a
        // key's press and release arrive together, the press applies now and the release next
        // frame, so the key reads as held for one frame.
        if (!Apply(_queue.front(), fingers, keys, buttons)) break;
        _queue.pop_front();
    }
}

// Returns false to leave the event queued for the next frame. Ignored events, such as an unknown
// finger or an out-of-range key, return true so that they cannot block the queue. The three lists
// hold the ids that already changed during this Sample.
bool InputSystem::Apply(const Event& e, std::vector<int>& fingers, std::vector<int>& keys, std::vector<int>& buttons) {
    auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    auto findTouch = [this](int id) -> Touch* {
        for (auto& t : _touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    switch (e.kind) {
        case Event::FingerDown: {
            // Has to precede the already-down test: a finger that lifted this frame is still in
            // _touches, and its new press would otherwise be discarded instead of delayed.
            if (has(fingers, e.id)) return false;
            if (findTouch(e.id)) return true;  // already down: ignored
            fingers.push_back(e.id);
            _touches.push_back(Touch{e.id, TouchPhase::Began, e.position, Vector2(0)});
            if (_primaryFinger < 0) {
                _primaryFinger = e.id;
                _primaryDown = true;
            }
            return true;
        }
        case Event::FingerMove: {
            Touch* t = findTouch(e.id);
            if (!t) return true;
            // A move right after the press waits a frame, so a Began touch reports the point where
            // it landed.
            if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
                if (has(fingers, e.id)) return false;
            }
            // Several moves in one frame add up: x going from 10 to 13 to 18 leaves a delta of 8.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            return true;
        }
        case Event::FingerUp:
        case Event::FingerCancel: {
            Touch* t = findTouch(e.id);
            if (!t) return true;
            if (has(fingers, e.id)) return false;
            fingers.push_back(e.id);
            t->phase = e.kind == Event::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            // A cancelled primary finger counts as a button release too.
            if (e.id == _primaryFinger) {
                _primaryUp = true;
                _primaryLastPos = t->position;
            }
            return true;
        }
        case Event::KeyDown:
        case Event::KeyUp: {
            if (e.id < 0 || e.id >= static_cast<int>(KEYS)) return true;
            auto k = static_cast<std::size_t>(e.id);
            bool down = e.kind == Event::KeyDown;
            // Repeated presses of a held key end here, before the wait test, so they neither raise
            // the down flag again nor hold up the queue.
            if (_keys[k] == down) return true;
            if (has(keys, e.id)) return false;
            keys.push_back(e.id);
            _keys[k] = down;
            (down ? _keysDown : _keysUp)[k] = true;
            return true;
        }
        // Moves have no one-per-frame limit; the last one applied wins.
        case Event::MouseMove: _mousePos = e.position; return true;
        case Event::MouseDown:
        case Event::MouseUp: {
            if (!Valid(e.id)) return true;
            auto b = static_cast<std::size_t>(e.id);
            bool down = e.kind == Event::MouseDown;
            if (_mouse[b] == down) return true;
            if (has(buttons, e.id)) return false;
            buttons.push_back(e.id);
            // A press moves the pointer to where it happened, even without a preceding move event.
            // A release leaves the pointer alone.
            if (down) _mousePos = e.position;
            _mouse[b] = down;
            (down ? _mouseDown : _mouseUp)[b] = true;
            return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------- static front

namespace {
// Looked up on each call, so the functions below follow whichever engine is current.
InputSystem& Sys() { return Engine::Current().Service<InputSystem>(); }
}  // namespace

int Input::touchCount() { return static_cast<int>(Sys().touches().size()); }
// Indices follow the order in which fingers went down and shift when an ended touch is removed, so
// fingerId is what identifies a touch across frames.
Touch Input::GetTouch(int index) {
    const auto& t = Sys().touches();
    if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("Input::GetTouch: index out of range");
    return t[static_cast<std::size_t>(index)];
}
// Refers to the live list, which the next Sample changes.
const std::vector<Touch>& Input::touches() { return Sys().touches(); }
bool Input::GetKey(KeyCode k) { return Sys().GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { return Sys().GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return Sys().GetKeyUp(k); }
bool Input::GetMouseButton(int b) { return Sys().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return Sys().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return Sys().GetMouseButtonUp(b); }
Vector2 Input::mousePosition() { return Sys().mousePosition(); }

}  // namespace engine
