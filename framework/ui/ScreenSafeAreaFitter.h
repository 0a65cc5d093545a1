#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Rect.h"

namespace Gameplay::Utility {

// Fits its own UI rectangle to the screen's safe area once, when created. Below a
// top cut-out the rectangle reaches a little (30 px of the height) above the safe area.
class ScreenSafeAreaFitter : public engine::Component {
public:
    static constexpr float TOP_ALLOWANCE = 30;

    void Awake() override;

    struct Anchors {
        engine::Vector2 min, max;
    };
    // The anchors for a safe area (pixels, origin bottom left) on a width x height screen.
    static Anchors AnchorsFor(const engine::Rect& safeArea, float width, float height);
};

}  // namespace Gameplay::Utility
