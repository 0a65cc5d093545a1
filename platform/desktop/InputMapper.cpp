/*
 * Translates SDL events into calls on the engine's input simulator, with positions in drawable
 * pixels and y upwards. Handle also reports input events it deliberately drops, such as key
 * repeats and unmapped keys, as handled. SetSizes must follow each change of window or drawable
 * size, since positions are scaled by the stored sizes.
 */
#include "platform/desktop/InputMapper.h"

namespace desktop {

using engine::KeyCode;

// Sizes of zero or less become 1, which keeps the division in ToPixels defined.
void InputMapper::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
    _windowW = windowW > 0 ? windowW : 1;
    _windowH = windowH > 0 ? windowH : 1;
    _pixelW = pixelW > 0 ? pixelW : 1;
    _pixelH = pixelH > 0 ? pixelH : 1;
}

// SDL's y grows downwards. With a 640x360 window and 1280x720 pixels, (100, 50) becomes (200, 720
// - 100 = 620).
engine::Vector2 InputMapper::ToPixels(float x, float y) const {
    float sx = static_cast<float>(_pixelW) / static_cast<float>(_windowW);
    float sy = static_cast<float>(_pixelH) / static_cast<float>(_windowH);
    return {x * sx, static_cast<float>(_pixelH) - y * sy};
}

bool InputMapper::MapKey(SDL_Scancode sc, KeyCode& out) {
    switch (sc) {
    // Scancodes name physical keys, so W, A, S and D keep their places on other keyboard layouts.
    case SDL_SCANCODE_W: out = KeyCode::W; return true;
    case SDL_SCANCODE_A: out = KeyCode::A; return true;
    case SDL_SCANCODE_S: out = KeyCode::S; return true;
    case SDL_SCANCODE_D: out = KeyCode::D; return true;
    case SDL_SCANCODE_UP: out = KeyCode::UpArrow; return true;
    case SDL_SCANCODE_DOWN: out = KeyCode::DownArrow; return true;
    case SDL_SCANCODE_LEFT: out = KeyCode::LeftArrow; return true;
    case SDL_SCANCODE_RIGHT: out = KeyCode::RightArrow; return true;
    case SDL_SCANCODE_SPACE: out = KeyCode::Space; return true;
    case SDL_SCANCODE_LSHIFT: out = KeyCode::LeftShift; return true;
    case SDL_SCANCODE_ESCAPE: out = KeyCode::Escape; return true;
    case SDL_SCANCODE_E: out = KeyCode::E; return true;
    case SDL_SCANCODE_Q: out = KeyCode::Q; return true;
    case SDL_SCANCODE_RETURN: out = KeyCode::Return; return true;
    case SDL_SCANCODE_BACKSPACE: out = KeyCode::Backspace; return true;
    case SDL_SCANCODE_0: out = KeyCode::Alpha0; return true;
    default: break;
    }
    // SDL orders the digits 1 to 9 and then 0, which is why 0 has its own case above. Key 3 gives
    // Alpha1 + 2, so KeyCode has to list Alpha1 to Alpha9 in a row.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
        return true;
    }
    return false;
}

bool InputMapper::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyCode k;
        if (e.key.repeat || !MapKey(e.key.keysym.scancode, k)) return true;
        if (e.type == SDL_KEYDOWN) _sim.KeyDown(k);
        else _sim.KeyUp(k);
        return true;
    }
    case SDL_MOUSEMOTION:
        // SDL can also report a touch as mouse events; those are dropped, as the finger events
        // below already bring it in.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        _sim.MouseMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b < 0) return true;
        engine::Vector2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            // Moves the pointer first, so that it already stands at the press position when the
            // button goes down.
            _sim.MouseMove(p);
            _sim.MouseDown(b, p);
        } else {
            _sim.MouseUp(b);
        }
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window: y = 0.25 on 720 pixels gives 0.75 * 720 =
        // 540.
        engine::Vector2 p{e.tfinger.x * static_cast<float>(_pixelW), (1.0f - e.tfinger.y) * static_cast<float>(_pixelH)};
        if (e.type == SDL_FINGERDOWN) {
            // The engine sees a running number in place of SDL's finger id, so a new touch never
            // takes the number of an earlier one.
            int id = _nextFinger++;
            _fingers[e.tfinger.fingerId] = id;
            _sim.PressFinger(id, p);
            return true;
        }
        auto it = _fingers.find(e.tfinger.fingerId);
        // A move or release without a recorded press has no engine touch to act on.
        if (it == _fingers.end()) return true;
        if (e.type == SDL_FINGERMOTION) {
            _sim.MoveFinger(it->second, p);
        } else {
            _sim.ReleaseFinger(it->second);
            _fingers.erase(it);
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace desktop
