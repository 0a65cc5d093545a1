#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;
class ScrollRect;
class Text;

// Engine service: the live canvases and graphics, and the layout pass, run before
// pointer events (FramePhase::UIEvents) and after everything else moved
// (FramePhase::Late), where text meshes are regenerated too. The renderer reads
// Canvases() and Graphics() after the late pass.
//
// The layout pass rebuilds only the subtrees queued by MarkLayoutForRebuild since the
// last pass (see RectTransform), then keeps every idle scroll rect's content inside
// its limits. A change made by the pass itself queues nothing.
class UISystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem();
    static UISystem& Current();
    // The current engine's UI system, or null when it has none (creates nothing).
    static UISystem* Find();

    // Queues the smallest subtree that a change of rt can affect: rt, widened to each
    // parent that arranges its children with a layout group.
    void MarkLayoutForRebuild(RectTransform* rt);
    bool HasPendingLayout() const { return !_pending.empty(); }
    // While one lives, changes queue no layout (the layout pass's own moves).
    class RebuildScope {
    public:
        RebuildScope();
        ~RebuildScope();
        RebuildScope(const RebuildScope&) = delete;
        RebuildScope& operator=(const RebuildScope&) = delete;

    private:
        UISystem* _ui;
        bool _was = false;
    };
    void AddText(Text* t);
    void RemoveText(Text* t);
    void AddScrollRect(ScrollRect* s);
    void RemoveScrollRect(ScrollRect* s);

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddGraphic(Graphic* g);
    void RemoveGraphic(Graphic* g);
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    const std::vector<Graphic*>& Graphics() const { return _graphics; }
    // Graphics in draw order (back to front): canvas sorting order, then hierarchy.
    std::vector<Graphic*> DrawOrder() const;

    void LayoutPass();
    void LatePass();
    // A layout ran or a text was marked dirty: the late pass looks at every text.
    void NoteTextsMayBeStale() { _textsMayBeStale = true; }

private:
    void OnScreenSizeChanged(int width, int height);

    Engine& _engine;
    std::vector<Engine::HookId> _hooks;
    std::vector<Canvas*> _canvases;
    std::vector<Graphic*> _graphics;
    std::vector<Text*> _texts;
    std::vector<ScrollRect*> _scrollRects;
    std::vector<Handle<RectTransform>> _pending;
    bool _rebuilding = false;
    bool _textsMayBeStale = true;
    std::uint64_t _textCheckGeneration = 0;
    std::uint64_t _screenSubscription = 0;
};

// Sorting key of a graphic: canvas sorting order and hierarchy path (sibling indices
// from the scene root). Greater keys are drawn later (on top).
struct DrawKey {
    int sortingOrder = 0;
    std::vector<int> path;
    bool operator<(const DrawKey& o) const {
        if (sortingOrder != o.sortingOrder) return sortingOrder < o.sortingOrder;
        return path < o.path;
    }
};
DrawKey MakeDrawKey(Graphic* g);

}  // namespace engine::ui
