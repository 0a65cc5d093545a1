/*
 * Hands out one arrow per key and recycles it after use. Show gets an arrow from Take, places it,
 * records it under the key and announces it; Hide drops the record, and the arrow's own Stop
 * returns it through AddToPool. Handles are kept rather than raw pointers, so arrows destroyed
 * elsewhere are noticed and passed over.
 */
#include "store/guides/ArrowIndicatorController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "store/guides/ArrowIndicator.h"

namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator {

ArrowIndicator* ArrowIndicatorController::Take(const std::string& key) {
    // Repeating a key moves its current arrow instead of taking a second one.
    if (auto it = _activeIndicators.find(key); it != _activeIndicators.end())
        if (ArrowIndicator* arrow = it->second.Get()) return arrow;
    while (!_pool.empty()) {
        ArrowIndicator* pooled = _pool.top().Get();
        _pool.pop();
        if (pooled) return pooled;
    }
    if (!_arrowTemplate) _arrowTemplate = engine::Resources::LoadTemplate(TEMPLATE_PATH);
    if (!_arrowTemplate) return nullptr;
    engine::GameObject* copy = engine::Engine::Current().Instantiate(_arrowTemplate.Get());
    return copy->GetComponentInChildren<ArrowIndicator>(true);
}

void ArrowIndicatorController::Show(const std::string& key, const engine::Vector3& position, const engine::Vector3& target) {
    ArrowIndicator* arrow = Take(key);
    if (!arrow) return;
    arrow->Show(position, target);
    // Stored before the event, so a listener already finds the key active.
    _activeIndicators[key] = arrow;
    OnArrowIndicatorShown.Invoke(arrow);
}

void ArrowIndicatorController::Show(const std::string& key, const engine::Collider* collider) {
    if (!collider) return;
    const engine::Bounds b = collider->bounds();
    // A centre at y 1 with a half-height of 0.5 puts the arrow at 1.5 and its target at 1.
    Show(key, b.center + engine::Vector3(0, b.extents.y, 0), b.center);
}

void ArrowIndicatorController::Show(const std::string& key, const engine::MeshRenderer* renderer) {
    if (!renderer) return;
    const engine::Bounds b = renderer->worldBounds();
    Show(key, b.center + engine::Vector3(0, b.extents.y, 0), b.center);
}

void ArrowIndicatorController::Hide(const std::string& key) {
    auto it = _activeIndicators.find(key);
    if (it == _activeIndicators.end()) return;
    ArrowIndicator* arrow = it->second.Get();
    // Erased before Stop pools the arrow, so the key is already free when the hidden event fires.
    _activeIndicators.erase(it);
    if (!arrow) return;
    arrow->Stop();
    OnArrowIndicatorHidden.Invoke(arrow);
}

bool ArrowIndicatorController::IsArrowActive(const std::string& key) const {
    auto it = _activeIndicators.find(key);
    return it != _activeIndicators.end() && it->second.IsAlive();
}

void ArrowIndicatorController::AddToPool(ArrowIndicator* arrow) {
    if (arrow) _pool.push(arrow);
}

}  // namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator
