/*
 * Shows its game object while something is being placed and passes the panel's clicks on to the
 * placement controller, which holds all placement state. Construct must run before Start, because
 * Start subscribes to the started and finished events only when the controller is set. A refused
 * drop leaves the panel open, since it is the finished event that hides it.
 */
#include "store/placement/PlaceableUI.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

void PlaceableUI::Construct(std::shared_ptr<PlacementController> placementController) { _placementController = std::move(placementController); }

void PlaceableUI::Start() {
    gameObject()->SetActive(false);
    if (!_placementController || _subscribed) return;
    _placementController->OnPlacementStartedEvent.Subscribe(this, &PlaceableUI::OnPlacementStarted);
    _placementController->OnPlacementFinishedEvent.Subscribe(this, &PlaceableUI::OnPlacementFinished);
    _subscribed = true;
}

void PlaceableUI::OnDestroy() {
    // The events hold a pointer to this panel, so it must leave them before it goes; a second call
    // does nothing.
    if (!_placementController || !_subscribed) return;
    _placementController->OnPlacementStartedEvent.Unsubscribe(this, &PlaceableUI::OnPlacementStarted);
    _placementController->OnPlacementFinishedEvent.Unsubscribe(this, &PlaceableUI::OnPlacementFinished);
    _subscribed = false;
}

void PlaceableUI::OnPlacementStarted(IPlaceable*) { gameObject()->SetActive(true); }
void PlaceableUI::OnPlacementFinished(IPlaceable*) { gameObject()->SetActive(false); }

void PlaceableUI::Place() {
    if (_placementController) _placementController->TryDrop();
}
void PlaceableUI::Cancel() {
    if (_placementController) _placementController->Cancel();
}
void PlaceableUI::Sell() {
    if (_placementController) _placementController->Sell();
}
void PlaceableUI::TurnRight() {
    if (_placementController) _placementController->Turn(90);
}
void PlaceableUI::TurnLeft() {
    if (_placementController) _placementController->Turn(-90);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
