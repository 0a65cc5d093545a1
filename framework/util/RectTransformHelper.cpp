/*
 * Changes one component of a rectangle's position, size or offset by reading the pair, replacing
 * one value and writing both back, because the underlying setters take the whole pair. A last
 * method derives a point from position, pivot and size without changing the rectangle.
 */
#include "framework/util/RectTransformHelper.h"

namespace Gameplay::Utility {

using engine::Vector2;
using engine::ui::RectTransform;

void RectTransformHelper::SetAnchoredXPosition(RectTransform* rect, float value) {
    Vector2 v = rect->anchoredPosition();
    rect->SetAnchoredPosition(Vector2(value, v.y));
}
void RectTransformHelper::SetAnchoredYPosition(RectTransform* rect, float value) {
    Vector2 v = rect->anchoredPosition();
    rect->SetAnchoredPosition(Vector2(v.x, value));
}
void RectTransformHelper::SetSizeDeltaX(RectTransform* rect, float value) {
    Vector2 v = rect->sizeDelta();
    rect->SetSizeDelta(Vector2(value, v.y));
}
void RectTransformHelper::SetSizeDeltaY(RectTransform* rect, float value) {
    Vector2 v = rect->sizeDelta();
    rect->SetSizeDelta(Vector2(v.x, value));
}
void RectTransformHelper::SetLeftOffset(RectTransform* rect, float value) {
    Vector2 v = rect->offsetMin();
    rect->SetOffsetMin(Vector2(value, v.y));
}
void RectTransformHelper::SetBottomOffset(RectTransform* rect, float value) {
    Vector2 v = rect->offsetMin();
    rect->SetOffsetMin(Vector2(v.x, value));
}
// The value is stored as given, with no sign change.
void RectTransformHelper::SetTopOffset(RectTransform* rect, float value) {
    Vector2 v = rect->offsetMax();
    rect->SetOffsetMax(Vector2(v.x, value));
}

// With pivot (0, 0), size 100 x 40 and position (10, 10) the result is (35, 20). The size enters
// without any scale applied, and z passes through.
engine::Vector3 RectTransformHelper::GetCenterPositionWithCustomPivot(const RectTransform* rect) {
    engine::Vector3 position = rect->position();
    Vector2 size = rect->rect().size();
    Vector2 pivot = rect->pivot();
    return engine::Vector3(position.x + (pivot.x - 0.5f) * size.x * -0.5f, position.y + (pivot.y - 0.5f) * size.y * -0.5f, position.z);
}

}  // namespace Gameplay::Utility
