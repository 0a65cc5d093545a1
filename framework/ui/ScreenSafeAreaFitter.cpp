/*
 * Turns the screen's safe area from pixels into fractional anchors and applies them once, in
 * Awake; later changes of the screen are not followed.
 */
#include "framework/ui/ScreenSafeAreaFitter.h"

#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"

namespace Gameplay::Utility {

ScreenSafeAreaFitter::Anchors ScreenSafeAreaFitter::AnchorsFor(const engine::Rect& safeArea, float width, float height) {
    Anchors a;
    a.min = engine::Vector2(safeArea.xMin() / width, safeArea.yMin() / height);
    // Dividing by a smaller height raises the top: on a height of 2000 with yMax 1900, 1900 / 1970
    // gives 0.964 instead of 0.95.
    float top = safeArea.yMax() / height >= 1 ? height : height - TOP_ALLOWANCE;
    a.max = engine::Vector2(safeArea.xMax() / width, safeArea.yMax() / top);
    return a;
}

void ScreenSafeAreaFitter::Awake() {
    engine::Screen& screen = engine::Screen::Current();
    Anchors a = AnchorsFor(screen.safeArea(), static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    engine::ui::RectTransform* rect = engine::ui::RequireRect(gameObject());
    rect->SetAnchors(a.min, a.max);
}

}  // namespace Gameplay::Utility
