#include "platform/engine/ui/UISystem.h"

#include <algorithm>

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Text.h"

namespace engine::ui {

UISystem::UISystem(Engine& engine) : _engine(engine) {
    engine.Service<EventSystem>();
    _hooks.push_back(engine.AddFrameHook(FramePhase::UIEvents, [this] { LayoutPass(); }, -100));
    _hooks.push_back(engine.AddFrameHook(FramePhase::Late, [this] { LatePass(); }, 100));
}

UISystem::~UISystem() = default;

UISystem& UISystem::Current() { return Engine::Current().Service<UISystem>(); }

void UISystem::AddCanvas(Canvas* c) {
    if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
}
void UISystem::RemoveCanvas(Canvas* c) { _canvases.erase(std::remove(_canvases.begin(), _canvases.end(), c), _canvases.end()); }
void UISystem::AddGraphic(Graphic* g) {
    if (std::find(_graphics.begin(), _graphics.end(), g) == _graphics.end()) _graphics.push_back(g);
}
void UISystem::RemoveGraphic(Graphic* g) { _graphics.erase(std::remove(_graphics.begin(), _graphics.end(), g), _graphics.end()); }

void UISystem::LayoutPass() {
    auto canvases = _canvases;
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) ForceRebuildLayoutImmediate(c->rectTransform());
}

void UISystem::LatePass() {
    LayoutPass();
    auto graphics = _graphics;
    for (Graphic* g : graphics)
        if (auto* t = dynamic_cast<Text*>(g); t && t->isActiveAndEnabled() && t->IsMeshDirty()) t->ForceMeshUpdate();
}

DrawKey MakeDrawKey(Graphic* g) {
    DrawKey k;
    if (Canvas* c = g->canvas()) k.sortingOrder = c->EffectiveSortingOrder();
    for (GameObject* o = g->gameObject(); o; o = o->parent()) k.path.push_back(o->GetSiblingIndex());
    std::reverse(k.path.begin(), k.path.end());
    return k;
}

std::vector<Graphic*> UISystem::DrawOrder() const {
    std::vector<std::pair<DrawKey, Graphic*>> keyed;
    for (Graphic* g : _graphics)
        if (g->isActiveAndEnabled() && g->canvas()) keyed.emplace_back(MakeDrawKey(g), g);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Graphic*> out;
    for (auto& [k, g] : keyed) out.push_back(g);
    return out;
}

}  // namespace engine::ui
