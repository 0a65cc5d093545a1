/*
 * Places and reveals an arrow on Show, and on Stop hides it and gives it back to the controller
 * for reuse.
 */
#include "store/guides/ArrowIndicator.h"

#include "platform/engine/GameObject.h"
#include "store/guides/ArrowIndicatorController.h"

namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator {

void ArrowIndicator::Construct(std::shared_ptr<ArrowIndicatorController> arrowIndicatorController) {
    _arrowIndicatorController = std::move(arrowIndicatorController);
}

void ArrowIndicator::Show(const engine::Vector3& position, const engine::Vector3& target) {
    _target = target;
    transform().SetPosition(position);
    gameObject()->SetActive(true);
}

void ArrowIndicator::Stop() {
    gameObject()->SetActive(false);
    // An arrow that was never given a controller is just hidden, not pooled.
    if (_arrowIndicatorController) _arrowIndicatorController->AddToPool(this);
}

}  // namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator
