/*
 * Keeps the lists of live canvases, graphics, texts and scroll rects, and runs layout for them
 * twice a frame. A change queues the root of the subtree it affects; LayoutPass drains that queue,
 * lays out the outermost roots and clamps scroll rects. LatePass runs it again for changes made
 * since, then regenerates stale text meshes, which must come second because layout can resize a
 * text's rect. DrawOrder sorts the active graphics on demand.
 */
#include "platform/engine/ui/UISystem.h"

#include <algorithm>

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"

namespace engine::ui {

namespace {
// The most recently built system and its engine, kept as a pair so that Find can skip the service
// lookup when that engine is current.
Engine* g_uiEngine = nullptr;
UISystem* g_ui = nullptr;

LayoutGroup* EnabledGroup(const RectTransform* rt) {
    for (auto& c : rt->gameObject()->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled()) return g;
    return nullptr;
}
}  // namespace

UISystem::UISystem(Engine& engine) : _engine(engine) {
    engine.Service<EventSystem>();
    _screenSubscription = engine.Service<Screen>().onSizeChanged.Subscribe(this, &UISystem::OnScreenSizeChanged);
    _hooks.push_back(engine.AddFrameHook(FramePhase::UIEvents, [this] { LayoutPass(); }, -100));
    _hooks.push_back(engine.AddFrameHook(FramePhase::Late, [this] { LatePass(); }, 100));
    g_uiEngine = &engine;
    g_ui = this;
}

UISystem::~UISystem() {
    // Looks the screen up with FindService because it may already be gone during engine teardown.
    if (auto* screen = _engine.FindService<Screen>()) screen->onSizeChanged.UnsubscribeToken(_screenSubscription);
    // A newer system may have replaced this one in the cache; its entry must then stay.
    if (g_ui == this) {
        g_ui = nullptr;
        g_uiEngine = nullptr;
    }
}

UISystem& UISystem::Current() { return Engine::Current().Service<UISystem>(); }

UISystem* UISystem::Find() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (e == g_uiEngine) return g_ui;
    return e->FindService<UISystem>();
}

void UISystem::AddCanvas(Canvas* c) {
    if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
    RectTransform::ComponentsChanged();  // which canvases are roots may have changed
    c->rectTransform()->MarkLayoutForRebuild();
}
void UISystem::RemoveCanvas(Canvas* c) {
    _canvases.erase(std::remove(_canvases.begin(), _canvases.end(), c), _canvases.end());
    RectTransform::ComponentsChanged();
    if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) MarkLayoutForRebuild(rt);
}
void UISystem::AddGraphic(Graphic* g) {
    if (std::find(_graphics.begin(), _graphics.end(), g) == _graphics.end()) _graphics.push_back(g);
}
void UISystem::RemoveGraphic(Graphic* g) { _graphics.erase(std::remove(_graphics.begin(), _graphics.end(), g), _graphics.end()); }
void UISystem::AddText(Text* t) {
    _textsMayBeStale = true;
    if (std::find(_texts.begin(), _texts.end(), t) == _texts.end()) _texts.push_back(t);
}
void UISystem::RemoveText(Text* t) { _texts.erase(std::remove(_texts.begin(), _texts.end(), t), _texts.end()); }
void UISystem::AddScrollRect(ScrollRect* s) {
    if (std::find(_scrollRects.begin(), _scrollRects.end(), s) == _scrollRects.end()) _scrollRects.push_back(s);
}
void UISystem::RemoveScrollRect(ScrollRect* s) {
    _scrollRects.erase(std::remove(_scrollRects.begin(), _scrollRects.end(), s), _scrollRects.end());
}

void UISystem::OnScreenSizeChanged(int, int) {
    for (Canvas* c : _canvases)
        if (c->isRootCanvas()) c->rectTransform()->MarkLayoutForRebuild();
}

void UISystem::MarkLayoutForRebuild(RectTransform* rt) {
    if (_rebuilding || !rt) return;
    RectTransform* root = rt;
    // Climbs while the direct parent has an enabled layout group. For an item in a row group in a
    // column group, the column becomes the root; a parent without an enabled group ends the climb
    // even if a group sits above it.
    for (RectTransform* p = root->parentRect(); p && EnabledGroup(p); p = p->parentRect()) root = p;
    // The flag keeps a root from being queued twice, and LayoutPass also reads it to find nested
    // roots.
    if (root->_layoutQueued) return;
    root->_layoutQueued = true;
    _pending.emplace_back(root);
}

UISystem::RebuildScope::RebuildScope() : _ui(UISystem::Find()) {
    if (!_ui) return;
    // The earlier value is restored by the destructor, so an inner scope that ends does not switch
    // queuing back on for the outer one.
    _was = _ui->_rebuilding;
    _ui->_rebuilding = true;
}

UISystem::RebuildScope::~RebuildScope() {
    if (_ui) _ui->_rebuilding = _was;
}

void UISystem::LayoutPass() {
    if (!_pending.empty()) {
        _textsMayBeStale = true;
        auto pending = std::move(_pending);
        _pending.clear();
        // A subtree inside another queued one is laid out with it.
        auto insideQueued = [](const RectTransform* rt) {
            for (const RectTransform* p = rt->parentRect(); p; p = p->parentRect())
                if (p->_layoutQueued) return true;
            return false;
        };
        std::vector<RectTransform*> roots;
        // All flags must still be set while this loop tests ancestors. Clearing them in the same
        // loop could hide a queued ancestor and lay its subtree out twice. Handles whose rect is
        // gone give null and drop out.
        for (auto& h : pending)
            if (RectTransform* rt = h.Get(); rt && !insideQueued(rt)) roots.push_back(rt);
        for (auto& h : pending)
            if (RectTransform* rt = h.Get()) rt->_layoutQueued = false;
        RebuildScope scope;
        for (RectTransform* rt : roots) {
            // Only what a live canvas shows is laid out; a subtree queued while
            // inactive is queued again when it becomes active.
            if (!rt->gameObject()->activeInHierarchy() || !FindCanvas(rt->gameObject())) continue;
            ForceRebuildLayoutImmediate(rt);
        }
    }
    // Iterates over a copy, so registering or removing a scroll rect during Clamp does not
    // invalidate the loop.
    auto scrolls = _scrollRects;
    for (ScrollRect* s : scrolls)
        if (s->isActiveAndEnabled() && !s->IsDragging()) s->Clamp();
}

void UISystem::LatePass() {
    LayoutPass();
    // A text goes stale only when its rect is resized, which only a layout does (every
    // change that can resize a rect queues one), when UI components come and go, or
    // when its content changes (which queues a layout too) or it is marked dirty.
    if (!_textsMayBeStale && _textCheckGeneration == RectTransform::ComponentGeneration()) return;
    // The flag and generation are updated before the meshes are rebuilt, so a change made by an
    // onTextChanged handler triggers another check in the next late pass.
    _textsMayBeStale = false;
    _textCheckGeneration = RectTransform::ComponentGeneration();
    auto texts = _texts;
    for (Text* t : texts)
        if (t->isActiveAndEnabled() && t->IsMeshDirty()) t->ForceMeshUpdate();
}

DrawKey MakeDrawKey(Graphic* g) {
    DrawKey k;
    if (Canvas* c = g->canvas()) k.sortingOrder = c->EffectiveSortingOrder();
    // Collects sibling indices from the graphic up to the root, then reverses them. A child at
    // index 1 under a root at index 2 gets {2, 1}; its parent's {2} is a prefix and sorts first,
    // so parents are drawn behind their children.
    for (GameObject* o = g->gameObject(); o; o = o->parent()) k.path.push_back(o->GetSiblingIndex());
    std::reverse(k.path.begin(), k.path.end());
    return k;
}

std::vector<Graphic*> UISystem::DrawOrder() const {
    std::vector<std::pair<DrawKey, Graphic*>> keyed;
    for (Graphic* g : _graphics)
        if (g->isActiveAndEnabled() && g->canvas()) keyed.emplace_back(MakeDrawKey(g), g);
    // Graphics on one object have equal keys; the stable sort keeps them in registration order.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Graphic*> out;
    for (auto& [k, g] : keyed) out.push_back(g);
    return out;
}

}  // namespace engine::ui
