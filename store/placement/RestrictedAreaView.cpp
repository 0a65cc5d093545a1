/*
 * Sizes and colours the floor rectangles, and lets a store area switch its group of them as one.
 * The store area registers with the controller in Construct, gathers its views in Awake, and from
 * then on passes each toggle to them.
 */
#include "store/placement/RestrictedAreaView.h"

#include "platform/engine/GameObject.h"
#include "store/placement/RestrictedAreaController.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

void RestrictedAreaView::Awake() {
    engine::ui::RectTransform* rect = _rectTransform.Get();
    engine::BoxCollider* collider = _collider.Get();
    if (!rect || !collider) return;
    const engine::Rect r = rect->rect();
    collider->SetSize(engine::Vector3(r.width, r.height, 0));
}

void RestrictedAreaView::Toggle(bool value) { gameObject()->SetActive(value); }

void RestrictedAreaView::SetColor(bool isGreen) {
    for (auto& image : _images)
        if (auto* i = image.Get()) i->SetColor(isGreen ? GREEN : RED);
}

void RestrictedAreaView::SetImages(std::vector<engine::ui::Image*> images) {
    _images.clear();
    for (auto* i : images) _images.emplace_back(i);
}

void StoreRestrictedArea::Construct(std::shared_ptr<RestrictedAreaController> restrictedAreaController) {
    // Leaves the old controller first: Register does not check for duplicates, so a repeated
    // Construct would otherwise list this area twice.
    if (_restrictedAreaController) _restrictedAreaController->Remove(this);
    _restrictedAreaController = std::move(restrictedAreaController);
    if (_restrictedAreaController) _restrictedAreaController->Register(this);
}

void StoreRestrictedArea::Awake() {
    _areas.clear();
    for (engine::GameObject* child : gameObject()->children()) {
        // A direct child that is inactive at this moment is left out together with all views below
        // it.
        if (!child->activeSelf()) continue;
        for (auto* view : child->GetComponentsInChildren<RestrictedAreaView>()) _areas.emplace_back(view);
    }
    // Comes after the gathering, because it can hide only views already in the list.
    ToggleRestrictedArea(false);
}

void StoreRestrictedArea::OnDestroy() {
    if (_restrictedAreaController) _restrictedAreaController->Remove(this);
    _restrictedAreaController.reset();
}

void StoreRestrictedArea::ToggleRestrictedArea(bool value) {
    for (auto& area : _areas)
        if (auto* view = area.Get()) view->Toggle(value);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
