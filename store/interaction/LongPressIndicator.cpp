#include "store/interaction/LongPressIndicator.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

void LongPressIndicator::Construct(std::shared_ptr<InteractionController> interactionController) {
    if (_interactionController) _interactionController->LongPressUpdateEvent.Unsubscribe(this, &LongPressIndicator::OnLongPressUpdate);
    _interactionController = std::move(interactionController);
    if (_interactionController) _interactionController->LongPressUpdateEvent.Subscribe(this, &LongPressIndicator::OnLongPressUpdate);
}

// The controller outlives the scene's components in play; the indicator still lets go
// of its subscription so a controller kept by someone else never calls a dead view.
void LongPressIndicator::OnDestroy() {
    if (_interactionController) _interactionController->LongPressUpdateEvent.Unsubscribe(this, &LongPressIndicator::OnLongPressUpdate);
    _interactionController.reset();
}

void LongPressIndicator::OnLongPressUpdate(float progress) {
    if (auto* image = _image.Get()) image->SetFillAmount(progress);
}

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
