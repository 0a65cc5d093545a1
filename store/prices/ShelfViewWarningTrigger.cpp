/*
 * Times how long a price tag stays focused and shows a hint through the warning screen. Gaining
 * focus stores the tag and the time, the per-update event compares the clock with that time, and
 * losing focus clears the tag. _priceView also works as the armed flag: once it is empty, updates
 * are ignored until a tag gains focus again.
 */
#include "store/prices/ShelfViewWarningTrigger.h"

#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Engine.h"
#include "store/boot/UIWarningScreen.h"
#include "store/interaction/InteractionController.h"
#include "store/prices/ShelfPriceView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

ShelfViewWarningTrigger::ShelfViewWarningTrigger(std::shared_ptr<InteractionController> interactionController,
                                                 std::shared_ptr<PayMentModule::View::UIWarningScreen> uiWarningScreen,
                                                 std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer)
    : _interactionController(std::move(interactionController)),
      _uiWarningScreen(std::move(uiWarningScreen)),
      _scenePanelContainer(std::move(scenePanelContainer)) {
    // The events hold this object's address, so each subscription here needs its counterpart in
    // Dispose.
    _interactionController->OnInteractableFocusedOnUpdate.Subscribe(this, &ShelfViewWarningTrigger::OnInteractableFocusedOnUpdate);
    _interactionController->OnInteractableLoseFocused.Subscribe(this, &ShelfViewWarningTrigger::OnInteractableLoseFocused);
    _interactionController->OnInteractableFocused.Subscribe(this, &ShelfViewWarningTrigger::OnInteractableFocused);
}

ShelfViewWarningTrigger::~ShelfViewWarningTrigger() { Dispose(); }

void ShelfViewWarningTrigger::Dispose() {
    // Dispose can be called explicitly and again by the destructor; the flag makes the second call
    // do nothing.
    if (_disposed) return;
    _disposed = true;
    _interactionController->OnInteractableFocusedOnUpdate.Unsubscribe(this, &ShelfViewWarningTrigger::OnInteractableFocusedOnUpdate);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &ShelfViewWarningTrigger::OnInteractableLoseFocused);
    _interactionController->OnInteractableFocused.Unsubscribe(this, &ShelfViewWarningTrigger::OnInteractableFocused);
}

void ShelfViewWarningTrigger::OnInteractableFocused(IInteractable* focused) {
    auto* tag = dynamic_cast<ShelfPriceView*>(focused);
    if (!tag) return;
    _priceView = tag;
    _focusedTime = engine::Engine::Current().time();
}

void ShelfViewWarningTrigger::OnInteractableLoseFocused(IInteractable* lost) {
    // Losing one tag disarms the timer whichever tag was stored. When focus moves between two
    // tags, the loss must therefore be reported before the gain.
    if (dynamic_cast<ShelfPriceView*>(lost)) _priceView.Reset();
}

void ShelfViewWarningTrigger::OnInteractableFocusedOnUpdate(IInteractable* focused) {
    if (!_priceView || !dynamic_cast<ShelfPriceView*>(focused)) return;
    // With focus gained at 10.0, an update at 11.5 still returns and one at 11.6 goes on.
    if (engine::Engine::Current().time() - _focusedTime <= REMINDER_TIME) return;
    // Cleared before the panel test, so a panel that is open at this moment uses up the reminder
    // for the current focus, and closing it does not bring a late hint.
    _priceView.Reset();
    if (_scenePanelContainer && _scenePanelContainer->IsAnyPanelActive()) return;
    _uiWarningScreen->WarnWithMessage("Tap the price tag to adjust the price!", engine::Color::white());
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
