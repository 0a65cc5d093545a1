#include "framework/input/TouchInput.h"

#include "platform/engine/input/Input.h"

namespace Gameplay::TouchInputModule {

bool DefaultTouchInputService::IsTappingUp() const { return engine::Input::GetMouseButtonUp(0); }
bool DefaultTouchInputService::IsTapping() const { return engine::Input::GetMouseButton(0); }
bool DefaultTouchInputService::IsTappingDown() const { return engine::Input::GetMouseButtonDown(0); }

void TouchInputController::Tick() {
    if (_touchInputService->IsTappingUp() && !OnTappedUpEvent.Empty()) OnTappedUpEvent.Invoke(GetInputInfo());
    if (_touchInputService->IsTapping() && !OnTappingEvent.Empty()) OnTappingEvent.Invoke(GetInputInfo());
    if (_touchInputService->IsTappingDown() && !OnTappedDownEvent.Empty()) OnTappedDownEvent.Invoke(GetInputInfo());
}

InputInfo TouchInputController::GetInputInfo() const {
    engine::Vector2 p = engine::Input::mousePosition();
    return InputInfo{engine::Vector3(p.x, p.y, 0)};
}

}  // namespace Gameplay::TouchInputModule
