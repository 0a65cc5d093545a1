#pragma once
#include <SDL2/SDL.h>

#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/input/Input.h"

namespace desktop {

// Turns SDL mouse, touch and keyboard events into engine input events: the left
// mouse button is the primary pointer (press, hold, drag, release), right and middle
// are buttons 1 and 2, each SDL finger is a touch, and the game's keys map to KeyCode.
class InputMapper {
public:
    explicit InputMapper(engine::Engine& engine) : _sim(engine), _input(engine.Service<engine::InputSystem>()) {}
    // Window size in SDL units and the drawable size in pixels.
    void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
    // True when the event was an input event.
    bool Handle(const SDL_Event& e);
    void ReleaseAll() { _input.ReleaseAll(); }

    static bool MapKey(SDL_Scancode sc, engine::KeyCode& out);

private:
    engine::Vector2 ToPixels(float x, float y) const;

    engine::InputSimulator _sim;
    engine::InputSystem& _input;
    std::unordered_map<SDL_FingerID, int> _fingers;
    int _nextFinger = 1;
    int _windowW = 1, _windowH = 1, _pixelW = 1, _pixelH = 1;
};

}  // namespace desktop
