#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

// The nine anchor points used by text and layout alignment.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A UI rectangle laid out against its parent's rectangle. anchorMin/anchorMax are
// normalised points in the parent rect; sizeDelta is the size beyond the anchors'
// span; anchoredPosition places the pivot relative to the anchor reference point.
// It drives the object's Transform: localPosition is written from the layout, and a
// localPosition written by someone else (a tween) is read back as anchoredPosition.
// A root screen-space canvas is the screen rect with its centre at (W/2, H/2), so
// world positions under it are pixels.
//
// The UI system lays out only what changed: every change that can move or resize a
// rect (its anchors, pivot, size or position, its activity, its parent or sibling
// order, a layout component, a graphic's content size, the screen size) queues the
// smallest subtree that the change can affect for the next layout pass
// (MarkLayoutForRebuild). Code that edits a layout component's public fields after
// the frame it was added in calls MarkLayoutForRebuild on its rect.
class RectTransform : public Component {
public:
    RectTransform();
    ~RectTransform() override;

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
    // Queues this rect's subtree (and the layout groups above it) for the next layout pass.
    void MarkLayoutForRebuild();
    // The Canvas on this object, if any.
    Canvas* canvasHere() const;
    // Raised whenever a RectTransform or Canvas is created or destroyed; cached
    // component lookups compare against it.
    static std::uint64_t ComponentGeneration() { return s_componentGeneration; }
    static void ComponentsChanged() { ++s_componentGeneration; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;

private:
    friend class UISystem;
    void Changed();  // after a setter: queue the layout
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

    mutable RectTransform* _parentRect = nullptr;
    mutable const GameObject* _parentRectOf = nullptr;
    mutable std::uint64_t _parentRectGeneration = 0;
    mutable Canvas* _canvas = nullptr;
    mutable std::uint64_t _canvasGeneration = 0;
    bool _layoutQueued = false;

    static inline std::uint64_t s_componentGeneration = 1;
};

// Creates a named object with a RectTransform under parent.
GameObject* CreateUIObject(const std::string& name, GameObject* parent = nullptr);
// The object's RectTransform, added when missing.
RectTransform* RequireRect(GameObject* o);

}  // namespace engine::ui
