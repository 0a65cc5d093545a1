/*
 * Polls mouse button 0 on each Tick and raises tap events carrying the pointer position, and
 * separately answers whether the pointer is over UI.
 */
#include "framework/input/TouchInput.h"

#include "platform/engine/input/Input.h"
#include "platform/engine/physics/LayerMask.h"

namespace Gameplay::TouchInputModule {

bool DefaultTouchInputService::IsTappingUp() const { return engine::Input::GetMouseButtonUp(0); }
bool DefaultTouchInputService::IsTapping() const { return engine::Input::GetMouseButton(0); }
bool DefaultTouchInputService::IsTappingDown() const { return engine::Input::GetMouseButtonDown(0); }

// The three checks are independent, so one tick can raise several events: release first, then
// held, then pressed. Events without subscribers are skipped before the position is read.
void TouchInputController::Tick() {
    if (_touchInputService->IsTappingUp() && !OnTappedUpEvent.Empty()) OnTappedUpEvent.Invoke(GetInputInfo());
    if (_touchInputService->IsTapping() && !OnTappingEvent.Empty()) OnTappingEvent.Invoke(GetInputInfo());
    if (_touchInputService->IsTappingDown() && !OnTappedDownEvent.Empty()) OnTappedDownEvent.Invoke(GetInputInfo());
}

InputInfo TouchInputController::GetInputInfo() const {
    engine::Vector2 p = engine::Input::mousePosition();
    return InputInfo{engine::Vector3(p.x, p.y, 0)};
}

bool TouchInputController::IsTouchOverUIElement() const {
    // Returns before GetTouch(0), which needs at least one touch; with a mouse alone the answer is
    // therefore false.
    if (engine::Input::touchCount() == 0) return false;
    return engine::ui::EventSystem::current().IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
}

bool TouchInputController::IsPointerOverUIObject(const engine::ui::PointerEventData& eventData) const {
    std::vector<engine::ui::RaycastResult> results;
    engine::ui::EventSystem::current().RaycastAll(eventData, results);
    const int uiLayer = engine::LayerMask::NameToLayer("UI");
    // The raycast can report objects outside the UI layer, so one hit counts only if its object
    // exists and is on that layer.
    for (const engine::ui::RaycastResult& r : results)
        if (r.gameObject && r.gameObject->layer() == uiLayer) return true;
    return false;
}

}  // namespace Gameplay::TouchInputModule
