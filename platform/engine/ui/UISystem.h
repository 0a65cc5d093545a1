#pragma once
#include <vector>

#include "platform/engine/Engine.h"

namespace engine::ui {

class Canvas;
class Graphic;

// Engine service: the live canvases and graphics, and the layout pass, run before
// pointer events (FramePhase::UIEvents) and after everything else moved
// (FramePhase::Late), where text meshes are regenerated too. The renderer reads
// Canvases() and Graphics() after the late pass.
class UISystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem();
    static UISystem& Current();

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

private:
    Engine& _engine;
    std::vector<Engine::HookId> _hooks;
    std::vector<Canvas*> _canvases;
    std::vector<Graphic*> _graphics;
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
