#pragma once
#include "platform/engine/Delegate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Rect.h"

namespace engine {

// Engine service: the window or device screen in pixels (origin bottom-left).
// Headless default 1920 x 1080; the desktop backend sets the real size.
class Screen {
public:
    explicit Screen(Engine& engine);
    static Screen& Current();

    int width() const { return _width; }
    int height() const { return _height; }
    // Resizes; the safe area follows unless it was set explicitly.
    void SetSize(int width, int height);
    Rect safeArea() const;
    void SetSafeArea(const Rect& area);
    float dpi() const { return _dpi; }
    void SetDpi(float dpi) { _dpi = dpi; }

    Event<int, int> onSizeChanged;

    static int Width() { return Current().width(); }
    static int Height() { return Current().height(); }

private:
    int _width = 1920, _height = 1080;
    float _dpi = 160;
    bool _hasSafeArea = false;
    Rect _safeArea;
};

}  // namespace engine
