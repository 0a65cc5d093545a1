#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Rect.h"

namespace engine::ui {

// The nine anchor points used by text and layout alignment.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A UI rectangle laid out against its parent's rectangle. anchorMin/anchorMax are
// normalised points in the parent rect; sizeDelta is the size beyond the anchors'
// span; anchoredPosition places the pivot relative to the anchor reference point.
// It drives the object's Transform: localPosition is written from the layout, and a
// localPosition written by someone else (a tween) is read back as anchoredPosition.
// A root screen-space canvas is the screen rect with its centre at (W/2, H/2), so
// world positions under it are pixels.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return _pivot; }
    void SetPivot(Vector2 v);  // keeps anchoredPosition, so the rect moves around the new pivot
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const;
    void SetSizeDelta(Vector2 v);
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // In local space: x, y = -pivot * size.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<Vector3, 4> WorldCorners() const;
    // Screen-space (pixel) rectangle spanned by the world corners.
    Rect WorldRect() const;
    Vector3 position() const;  // world position of the pivot, layout applied
    // Whether a pixel point (screen-space canvases) lies inside the rect.
    bool ContainsScreenPoint(Vector2 p) const;
    // Pixel point to this rect's local space.
    Vector2 ScreenPointToLocal(Vector2 p) const;

    RectTransform* parentRect() const;
    // Writes localPosition from the anchors, for this rect and its ancestors.
    void Apply() const;

    void Awake() override;

private:
    void ApplySelf() const;
    Vector2 AnchorReference() const;  // in the parent's local space
    void Sync() const;                // reads back a localPosition changed elsewhere
    Vector2 ParentSize() const;
    bool DrivenByCanvas() const;

    Vector2 _anchorMin{0.5f}, _anchorMax{0.5f}, _pivot{0.5f};
    mutable Vector2 _anchoredPosition{0};
    Vector2 _sizeDelta{100, 100};
    mutable Vector3 _written{0};
    mutable bool _hasWritten = false;
};

// Creates a named object with a RectTransform under parent.
GameObject* CreateUIObject(const std::string& name, GameObject* parent = nullptr);
// The object's RectTransform, added when missing.
RectTransform* RequireRect(GameObject* o);

}  // namespace engine::ui
