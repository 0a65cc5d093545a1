/*
 * Finds the canvas that governs an object and combines the canvas groups above it. Each query
 * walks the parent links anew and caches nothing, so moving an object or switching a component
 * shows at the next call. Canvases register with the UI system while enabled.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/ui/UISystem.h"

namespace engine::ui {

namespace {
// Starts at the parent object, so a canvas never finds itself; the loops that climb from canvas to
// canvas rely on this to end.
Canvas* ParentCanvas(const Canvas* c) {
    GameObject* p = c->gameObject()->parent();
    return p ? FindCanvas(p) : nullptr;
}
}  // namespace

Canvas* FindCanvas(const GameObject* o) {
    for (const GameObject* g = o; g; g = g->parent())
        for (auto* c : g->GetComponents<Canvas>())
            if (c->enabled() && g->activeInHierarchy()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return c;
}

Canvas* Canvas::SortingCanvas() {
    Canvas* c = this;
    while (!c->_overrideSorting) {
        Canvas* p = ParentCanvas(c);
        // A root canvas sorts by its own order, overriding or not.
        if (!p) break;
        c = p;
    }
    return c;
}

void Canvas::ForceUpdateCanvases() { UISystem::Current().LayoutPass(); }

void Canvas::SetRenderMode(RenderMode m) {
    if (m == _renderMode) return;
    _renderMode = m;
    rectTransform()->MarkLayoutForRebuild();
}

void Canvas::Awake() { RequireRect(gameObject()); }
void Canvas::OnEnable() { UISystem::Current().AddCanvas(this); }
void Canvas::OnDisable() {
    // Find may return null, and then there is nothing to unregister from.
    if (auto* s = UISystem::Find()) s->RemoveCanvas(this);
}

void CanvasGroup::SetAlpha(float a) { _alpha = std::clamp(a, 0.0f, 1.0f); }

namespace {
template <class F>
void WalkGroups(const GameObject* o, F&& f) {
    for (const GameObject* g = o; g; g = g->parent()) {
        bool stop = false;
        for (auto* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            f(*cg);
            // Takes effect only after this object's remaining groups were visited.
            if (cg->ignoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}
}  // namespace

float GroupAlpha(const GameObject* o) {
    float a = 1;
    // Alphas multiply: 0.5 inside 0.5 gives 0.25.
    WalkGroups(o, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool GroupsAllowInteraction(const GameObject* o) {
    bool ok = true;
    WalkGroups(o, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool GroupsBlockRaycasts(const GameObject* o) {
    bool ok = true;
    WalkGroups(o, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
    return ok;
}

}  // namespace engine::ui
