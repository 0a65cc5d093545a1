#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/ui/RectTransform.h"

namespace Gameplay::Utility {

// Per-component setters of a UI rectangle (the other components stay).
struct RectTransformHelper {
    static void SetAnchoredXPosition(engine::ui::RectTransform* rect, float value);
    static void SetAnchoredYPosition(engine::ui::RectTransform* rect, float value);
    static void SetSizeDeltaX(engine::ui::RectTransform* rect, float value);
    static void SetSizeDeltaY(engine::ui::RectTransform* rect, float value);
    static void SetLeftOffset(engine::ui::RectTransform* rect, float value);    // offsetMin.x
    static void SetBottomOffset(engine::ui::RectTransform* rect, float value);  // offsetMin.y
    static void SetTopOffset(engine::ui::RectTransform* rect, float value);     // offsetMax.y
    // World position + (pivot - 0.5) * size * -0.5 on x and y: the position itself for
    // a centred pivot, a quarter of the size towards the centre for a corner pivot.
    static engine::Vector3 GetCenterPositionWithCustomPivot(const engine::ui::RectTransform* rect);
};

}  // namespace Gameplay::Utility
