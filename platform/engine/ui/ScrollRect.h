#pragma once
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"

namespace engine::ui {

// Drags a content rect inside a viewport, clamped so the content never leaves a gap
// at an edge (content smaller than the viewport stays at its pivot side). No inertia
// or elasticity. Normalised position: 0 = left / bottom, 1 = right / top.
class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectTransform* content() const { return _content.Get(); }
    void SetContent(RectTransform* c) { _content = c; }
    // Defaults to the scroll rect's own rect.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* v) { _viewport = v; }
    bool horizontal = true;
    bool vertical = true;

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }
    bool IsDragging() const { return _dragging; }
    // Keeps the content inside the limits now (also done every layout pass).
    void Clamp();

    UIEvent<Vector2> onValueChanged;

    void OnEnable() override;
    void OnDisable() override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    // Content and view bounds in the viewport's local space.
    void Bounds(Rect& view, Rect& content);
    Vector2 Offset(Vector2 delta);
    void SetNormalized(float v, int axis);
    void SetContentPosition(Vector2 p);

    Handle<RectTransform> _content, _viewport;
    bool _dragging = false;
    int _dragPointer = 0;
    Vector2 _pointerStart{0}, _contentStart{0};
};

}  // namespace engine::ui
