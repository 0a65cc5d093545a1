/*
 * Turns anchors, pivot and size into a Transform position, and turns outside moves of that
 * Transform back into layout values. Sizes are computed on demand: rect() asks the parent for its
 * size, up to a screen-driven canvas or an object without a parent rect. A setter first calls Sync
 * to save an outside move, then stores its value, writes the position with ApplySelf and queues a
 * layout if something changed. World-space reads call Apply first, so they don't depend on the
 * layout pass having run.
 */
#include "platform/engine/ui/RectTransform.h"

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UISystem.h"

namespace engine::ui {

GameObject* CreateUIObject(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

RectTransform* RequireRect(GameObject* o) {
    if (auto* r = o->GetComponent<RectTransform>()) return r;
    return o->AddComponent<RectTransform>();
}

// Raising the generation makes every rect repeat its parent and canvas lookups, so a cached
// pointer to a destroyed component is not returned.
RectTransform::RectTransform() { ComponentsChanged(); }
RectTransform::~RectTransform() { ComponentsChanged(); }

void RectTransform::Awake() { ApplySelf(); }

void RectTransform::OnEnable() { MarkLayoutForRebuild(); }

// A layout group above loses this child.
void RectTransform::OnDisable() {
    // The parent is queued, not this rect, because its layout must close the gap.
    if (auto* p = parentRect()) p->MarkLayoutForRebuild();
}

void RectTransform::OnTransformParentChanged() {
    ComponentsChanged();
    MarkLayoutForRebuild();
}

void RectTransform::OnTransformChildrenChanged() { MarkLayoutForRebuild(); }

void RectTransform::MarkLayoutForRebuild() {
    if (auto* ui = UISystem::Find()) ui->MarkLayoutForRebuild(this);
}

void RectTransform::Changed() { MarkLayoutForRebuild(); }

Canvas* RectTransform::canvasHere() const {
    // Caches start at generation 0 and the counter at 1, so the first call does a real lookup. A
    // null result is cached too.
    if (_canvasGeneration != s_componentGeneration) {
        _canvas = gameObject()->GetComponent<Canvas>();
        _canvasGeneration = s_componentGeneration;
    }
    return _canvas;
}

bool RectTransform::DrivenByCanvas() const {
    auto* c = canvasHere();
    return c && c->enabled() && c->IsScreenSpace() && c->isRootCanvas();
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject()->parent();
    // The parent object is compared as well as the generation, so a reparented object gets a fresh
    // lookup.
    if (p != _parentRectOf || _parentRectGeneration != s_componentGeneration) {
        _parentRect = p ? p->GetComponent<RectTransform>() : nullptr;
        _parentRectOf = p;
        _parentRectGeneration = s_componentGeneration;
    }
    return _parentRect;
}

Vector2 RectTransform::ParentSize() const {
    auto* p = parentRect();
    return p ? p->rect().size() : Vector2(0);
}

Vector2 RectTransform::AnchorReference() const {
    auto* p = parentRect();
    if (!p) return Vector2(0);
    Rect pr = p->rect();
    // With a parent 200 wide and pivot 0.5, its minimum x is -100. Anchors 0 to 1 with own pivot
    // 0.5 give -100 + 200 * 0.5 = 0; both anchors at 1 give 100.
    return pr.min() + pr.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

void RectTransform::Sync() const {
    if (DrivenByCanvas()) return;
    Vector3 lp = gameObject()->transform().localPosition();
    // Only a position that differs from the last one written here counts as an outside move.
    // Before the first write there is nothing to compare with, so the initial localPosition is
    // left to be overwritten. The reference must still be the old one, which is why setters call
    // this before they change anchors or pivot.
    if (_hasWritten && lp != _written) {
        _anchoredPosition = Vector2(lp) - AnchorReference();
        _written = lp;
    }
}

void RectTransform::ApplySelf() const {
    Transform& t = gameObject()->transform();
    if (DrivenByCanvas()) {
        Screen& s = Screen::Current();
        t.SetPosition(Vector3(s.width() * 0.5f, s.height() * 0.5f, 0));
        // Recording the position keeps Sync from reading it as an outside move if the canvas later
        // stops driving this rect.
        _written = t.localPosition();
        _hasWritten = true;
        return;
    }
    Sync();
    Vector3 lp = t.localPosition();
    // Layout is two-dimensional, so the z set on the Transform is kept.
    Vector3 want(AnchorReference() + _anchoredPosition, lp.z);
    if (want != lp) t.SetLocalPosition(want);
    _written = want;
    _hasWritten = true;
}

void RectTransform::Apply() const {
    // Ancestors go first, since a world position depends on the whole chain above it.
    if (auto* p = parentRect()) p->Apply();
    ApplySelf();
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    bool changed = v != _anchoredPosition;
    _anchoredPosition = v;
    ApplySelf();
    if (changed) Changed();
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, _anchorMax); }

void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(_anchorMin, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    bool changed = min != _anchorMin || max != _anchorMax;
    _anchorMin = min;
    _anchorMax = max;
    ApplySelf();
    if (changed) Changed();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    bool changed = v != _pivot;
    _pivot = v;
    ApplySelf();
    if (changed) Changed();
}

Vector2 RectTransform::sizeDelta() const {
    if (DrivenByCanvas()) {
        Screen& s = Screen::Current();
        return Vector2(static_cast<float>(s.width()), static_cast<float>(s.height()));
    }
    return _sizeDelta;
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    bool changed = v != _sizeDelta;
    _sizeDelta = v;
    ApplySelf();
    if (changed) Changed();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta() * _pivot; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta() * (Vector2(1) - _pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // The opposite edge stays put. With sizeDelta 100, pivot 0.5 and anchoredPosition 0, offsetMin
    // is -50 and offsetMax 50; setting -30 gives off 20, size 80 and position 10, so offsetMax is
    // still 10 + 40 = 50.
    Vector2 off = v - offsetMin();
    Sync();
    _sizeDelta -= off;
    _anchoredPosition += off * (Vector2(1) - _pivot);
    ApplySelf();
    if (off != Vector2(0)) Changed();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    Sync();
    _sizeDelta += off;
    _anchoredPosition += off * _pivot;
    ApplySelf();
    if (off != Vector2(0)) Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = static_cast<int>(axis);
    Vector2 sd = sizeDelta();
    // Inverse of the size formula in rect(). For a parent 400 wide and anchors 0 to 1, a size of
    // 300 needs sizeDelta 300 - 400 = -100.
    sd[a] = size - ParentSize()[a] * (_anchorMax[a] - _anchorMin[a]);
    SetSizeDelta(sd);
}

Rect RectTransform::rect() const {
    Vector2 size = DrivenByCanvas() ? sizeDelta() : ParentSize() * (_anchorMax - _anchorMin) + _sizeDelta;
    return Rect(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    Apply();
    Rect r = rect();
    const Transform& t = gameObject()->transform();
    return {t.TransformPoint(Vector3(r.xMin(), r.yMin(), 0)), t.TransformPoint(Vector3(r.xMin(), r.yMax(), 0)),
            t.TransformPoint(Vector3(r.xMax(), r.yMax(), 0)), t.TransformPoint(Vector3(r.xMax(), r.yMin(), 0))};
}

Rect RectTransform::WorldRect() const {
    auto c = WorldCorners();
    // Taking the extremes of all four corners also covers a rotated rect, for which the result is
    // its enclosing box.
    Vector2 mn(c[0]), mx(c[0]);
    for (auto& p : c) {
        mn = glm::min(mn, Vector2(p));
        mx = glm::max(mx, Vector2(p));
    }
    return Rect::MinMax(mn, mx);
}

Vector3 RectTransform::position() const {
    Apply();
    return gameObject()->transform().position();
}

Vector2 RectTransform::ScreenPointToLocal(Vector2 p) const {
    Apply();
    return Vector2(gameObject()->transform().InverseTransformPoint(Vector3(p, 0)));
}

// The test runs in local space, so a rotated or scaled rect is matched by its real shape, not by
// its enclosing box.
bool RectTransform::ContainsScreenPoint(Vector2 p) const { return rect().Contains(ScreenPointToLocal(p)); }

}  // namespace engine::ui
