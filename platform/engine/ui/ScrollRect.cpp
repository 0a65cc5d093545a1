/*
 * Moves a content rect in response to drags and normalised positions, and corrects it so no gap
 * opens at a viewport edge. Bounds measures both rects in viewport space, and Offset turns those
 * measurements into the correction a proposed move needs. Dragging, clamping and normalised
 * scrolling all end in SetContentPosition, which raises onValueChanged only when the position
 * differs. Without content they do nothing.
 */
#include "platform/engine/ui/ScrollRect.h"

#include "platform/engine/ui/UISystem.h"

#include <cmath>

namespace engine::ui {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return RequireRect(gameObject());
}

// The content must exist; callers check it first.
void ScrollRect::Bounds(Rect& view, Rect& content) {
    RectTransform* vp = viewport();
    RectTransform* c = _content.Get();
    view = vp->rect();
    auto corners = c->WorldCorners();
    const Transform& vt = vp->gameObject()->transform();
    Vector2 mn(vt.InverseTransformPoint(corners[0])), mx = mn;
    for (auto& w : corners) {
        Vector2 p(vt.InverseTransformPoint(w));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    // Content smaller than the view behaves as if view-sized, kept at its pivot side.
    Vector2 size = mx - mn, center = (mn + mx) * 0.5f, pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = view.size()[a] - size[a];
        if (excess > 0) {
            // Extends the box away from the pivot side. For a view of 0 to 100 and content at 40
            // to 100 with pivot 1, the excess is 40 and the centre moves from 70 to 50, giving 0
            // to 100: already in place, so no correction follows.
            center[a] -= excess * (pivot[a] - 0.5f);
            size[a] = view.size()[a];
        }
    }
    content = Rect::MinMax(center - size * 0.5f, center + size * 0.5f);
}

Vector2 ScrollRect::Offset(Vector2 delta) {
    Vector2 offset(0);
    Rect view, content;
    Bounds(view, content);
    Vector2 mn = content.min() + delta, mx = content.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float maxOffset = view.max()[a] - mx[a];
        float minOffset = view.min()[a] - mn[a];
        // Content at 0 to 300 in a view of 0 to 100, moved by 20, would leave a gap below 20, so
        // the offset is -20. The small tolerance stops rounding noise from causing endless
        // corrections.
        if (minOffset < -0.001f) offset[a] = minOffset;
        else if (maxOffset > 0.001f) offset[a] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = _content.Get();
    if (!c || c->anchoredPosition() == p) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEnable() { UISystem::Current().AddScrollRect(this); }
void ScrollRect::OnDisable() {
    if (auto* s = UISystem::Find()) s->RemoveScrollRect(this);
}

void ScrollRect::Clamp() {
    RectTransform* c = _content.Get();
    if (!c) return;
    Vector2 off = Offset(Vector2(0));
    if (off != Vector2(0)) SetContentPosition(c->anchoredPosition() + off);
}

Vector2 ScrollRect::normalizedPosition() {
    if (!_content.Get()) return Vector2(0);
    Rect view, content;
    Bounds(view, content);
    Vector2 out(0);
    for (int a = 0; a < 2; ++a) {
        float hidden = content.size()[a] - view.size()[a];
        // Nothing is hidden, so there is no range to divide by. The answer is 1 if the content
        // starts below the view's minimum, otherwise 0.
        if (hidden <= 0.001f) out[a] = view.min()[a] > content.min()[a] + 0.001f ? 1.0f : 0.0f;
        else out[a] = (view.min()[a] - content.min()[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
}

void ScrollRect::SetNormalized(float v, int axis) {
    RectTransform* c = _content.Get();
    if (!c) return;
    Rect view, content;
    Bounds(view, content);
    float hidden = content.size()[axis] - view.size()[axis];
    // With 200 hidden and a view starting at 0, v = 1 puts the content's minimum at -200, which
    // shows its top or right end.
    float contentMin = view.min()[axis] - v * hidden;
    Vector2 ap = c->anchoredPosition();
    float target = ap[axis] + contentMin - content.min()[axis];
    if (std::fabs(target - ap[axis]) > 0.01f) {
        ap[axis] = target;
        SetContentPosition(ap);
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    // A second pointer cannot take over a drag in progress.
    if (!_content.Get() || _dragging) return;
    _dragging = true;
    _dragPointer = e.pointerId;
    _pointerStart = viewport()->ScreenPointToLocal(e.pressPosition);  // the content follows the finger from the press
    _contentStart = _content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = _content.Get();
    if (!c || !_dragging || e.pointerId != _dragPointer) return;
    Vector2 local = viewport()->ScreenPointToLocal(e.position);
    // Measured from the start of the drag, not from the last event, so after overshooting an edge
    // the content stays there until the pointer comes back.
    Vector2 pos = _contentStart + (local - _pointerStart);
    Vector2 current = c->anchoredPosition();
    if (!horizontal) pos.x = current.x;
    if (!vertical) pos.y = current.y;
    // Offset expects a move relative to where the content is now. A locked axis has a delta of
    // zero and gets no correction.
    pos += Offset(pos - current);
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId == _dragPointer) _dragging = false;
}

}  // namespace engine::ui
