/*
 * Carries a released tap from the input event to the object under it. SelectionController filters
 * out taps made while a panel is open and offers the rest to its services; the cashier service
 * turns the screen position into a box cast and calls Select on what it hits.
 */
#include "framework/input/Selection.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/physics/Physics.h"

namespace Gameplay::UI::SelectionModule::Scripts::Runtime {

using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;

bool CashierModeSelectionService::CanSelect() { return _playerStateController->HasState(PlayerState::IsCashierCameraPositionSet); }

void CashierModeSelectionService::Select(TouchInputModule::InputInfo inputinfo) {
    engine::Camera* camera = _playerCamera->Camera();
    if (!camera) return;
    engine::Ray ray = camera->ScreenPointToRay(inputinfo.MouseScreenPosition);
    engine::Vector3 start = camera->ScreenToWorldPoint(inputinfo.MouseScreenPosition);
    engine::RaycastHit hit;
    // The mask limits the cast to one layer, so objects on other layers are not reported as the
    // hit.
    if (!engine::Physics::BoxCast(start, engine::Vector3(0.3f), ray.direction, hit, engine::math::Identity(), engine::INFINITE_DISTANCE,
                                  engine::LayerMask::GetMask("ProductView")))
        return;
    engine::GameObject* object = hit.gameObject();
    if (!object) return;
    // The collider may sit on a child of the selectable, so parents are searched too. A selectable
    // that refuses ends the attempt; nothing behind it is tried.
    if (auto* selectable = object->GetComponentInParent<ISelectable>(); selectable && selectable->IsSelectable()) selectable->Select();
}

SelectionController::SelectionController(KorvelInjector::Array<ISelectionService> selectionServices,
                                         std::shared_ptr<TouchInputModule::TouchInputController> touchInputController,
                                         std::shared_ptr<LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer> scenePanelContainer)
    : _selectionServices(std::move(selectionServices)),
      _touchInputController(std::move(touchInputController)),
      _scenePanelContainer(std::move(scenePanelContainer)) {
    // Uses the member, since the parameter of nearly the same name has already been moved from.
    // The event receives a raw this, so Dispose has to run before the object is destroyed.
    _touchInputController->OnTappedUpEvent.Subscribe(this, &SelectionController::OnTappedUp);
}

void SelectionController::Dispose() { _touchInputController->OnTappedUpEvent.Unsubscribe(this, &SelectionController::OnTappedUp); }

void SelectionController::OnTappedUp(TouchInputModule::InputInfo inputinfo) {
    if (_scenePanelContainer->IsAnyPanelActive()) return;
    // The loop does not stop at the first taker: with two ready services, both receive the same
    // tap, in array order.
    for (auto& service : _selectionServices)
        if (service->CanSelect()) service->Select(inputinfo);
}

}  // namespace Gameplay::UI::SelectionModule::Scripts::Runtime
