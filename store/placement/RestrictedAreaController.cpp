/*
 * Listens to the placement events and switches the registered areas on or off through raw pointers
 * it does not own. An area must therefore call Remove before it is destroyed. The subscriptions
 * are made in the constructor and last until Dispose, which has to run before this object goes
 * away.
 */
#include "store/placement/RestrictedAreaController.h"

#include <algorithm>

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

RestrictedAreaController::RestrictedAreaController(std::shared_ptr<PlacementController> placementController)
    : _placementController(std::move(placementController)) {
    if (!_placementController) return;
    _placementController->OnPlacementStartedEvent.Subscribe(this, &RestrictedAreaController::OnPlacementStarted);
    _placementController->OnPlacementFinishedEvent.Subscribe(this, &RestrictedAreaController::OnPlacementFinished);
}

void RestrictedAreaController::Remove(IRestrictedArea* area) {
    auto it = std::find(_restrictedAreas.begin(), _restrictedAreas.end(), area);
    // An unknown area is ignored. One registered twice stays in once: removing A from A, B, A
    // leaves B, A.
    if (it != _restrictedAreas.end()) _restrictedAreas.erase(it);
}

void RestrictedAreaController::Dispose() {
    if (_disposed || !_placementController) return;
    _disposed = true;
    _placementController->OnPlacementStartedEvent.Unsubscribe(this, &RestrictedAreaController::OnPlacementStarted);
    _placementController->OnPlacementFinishedEvent.Unsubscribe(this, &RestrictedAreaController::OnPlacementFinished);
}

void RestrictedAreaController::OnPlacementStarted(IPlaceable* placeable) {
    if (!placeable || placeable->GetIgnoredLayers().Contains(engine::LayerMask::NameToLayer("RestrictedArea"))) return;
    // A copy: an area may register or leave while it is shown.
    const std::vector<IRestrictedArea*> areas = _restrictedAreas;
    for (IRestrictedArea* area : areas) area->ToggleRestrictedArea(true);
}

// Hides the areas without looking at the object, so it also runs after placements that never
// showed them.
void RestrictedAreaController::OnPlacementFinished(IPlaceable*) {
    const std::vector<IRestrictedArea*> areas = _restrictedAreas;
    for (IRestrictedArea* area : areas) area->ToggleRestrictedArea(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
