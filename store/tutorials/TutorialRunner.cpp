/*
 * Supplies what the tutorials share: completion through the controller, the reaction to other
 * completions, cancellable routines and the hand over the interaction button. Completing a
 * tutorial makes the controller fire a signal, on which a listening runner checks its own state
 * and may start. The overlay panel is fetched when first needed.
 */
#include "store/tutorials/TutorialRunner.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Rigidbody.h"
#include "store/interaction/InteractionButton.h"

namespace LumaroSimulator::TutorialModule::Scripts {

TutorialRunner::TutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                               std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer)
    : _tutorialController(std::move(tutorialController)), _tutorialCanvas(tutorialCanvas.get()), _panelContainer(std::move(panelContainer)) {}

void TutorialRunner::CompleteTutorial() { _tutorialController->CompleteTutorial(TutorialId()); }

void TutorialRunner::Dispose() {
    CancelRoutines();
    StopListeningForCompletions();
}

void TutorialRunner::ListenForCompletions(std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver) {
    // Dropping an earlier subscription first keeps a repeated call from leaving two handlers.
    // Passing null simply stops listening.
    StopListeningForCompletions();
    _chainTransceiver = std::move(signalTransceiver);
    if (_chainTransceiver) _chainTransceiver->Subscribe<TutorialCompletedSignal>(this, &TutorialRunner::OnAnyTutorialCompleted);
}

void TutorialRunner::StopListeningForCompletions() {
    // The stored transceiver doubles as the subscribed flag, so a repeated stop does nothing.
    if (!_chainTransceiver) return;
    _chainTransceiver->Unsubscribe<TutorialCompletedSignal>(this, &TutorialRunner::OnAnyTutorialCompleted);
    _chainTransceiver.reset();
}

void TutorialRunner::OnAnyTutorialCompleted(TutorialCompletedSignal) {
    // Each listening runner decides for itself, so one signal can start several. The controller
    // records the id before firing, so a runner does not restart on its own completion.
    if (!IsCompleted() && AreRequirementsMet()) StartTutorial();
}

void TutorialRunner::CancelRoutines() {
    _routines.Cancel();
    // A cancelled source stays cancelled; without a fresh one, routines started later would hold a
    // token that has already ended.
    _routines = async::CancellationTokenSource();
}

bool TutorialRunner::IsCompleted() const { return _tutorialController->IsTutorialCompleted(TutorialId()); }

InGameTutorialInfoPanel* TutorialRunner::TutorialInfoPanel() {
    if (!_tutorialInfoPanel.Get() && _panelContainer) _tutorialInfoPanel = _panelContainer->GetPanel<InGameTutorialInfoPanel>();
    return _tutorialInfoPanel.Get();
}

void TutorialRunner::ShowHandInteractButton() {
    // The hand's record is built once and reused, including the button position read at that time.
    // If no button is found nothing is stored, and the next call searches again.
    if (!_interactInfo) {
        auto* button = engine::Engine::Current().FindFirst<LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionButton>(true);
        if (!button) return;
        _interactInfo =
            TutorialInfo().DisplayHand(PositionInfo(button->GetTutorialPosition()), HandActionInfo::Scale(), INTERACT_HAND_ROTATION, INTERACT_HAND_WIDTH);
    }
    if (auto* panel = TutorialInfoPanel()) panel->Toggle(true, *_interactInfo);
}

void TutorialRunner::HideTutorialHand() {
    if (auto* panel = TutorialInfoPanel()) panel->Toggle(false, TutorialInfo());
}

bool TutorialRunner::IsAtRest(const engine::Rigidbody* body) {
    constexpr float REST_SPEED_SQUARED = 1e-10f;
    if (!body) return true;
    const engine::Vector3 v = body->velocity();
    // Comparing squares avoids a square root. The limit 1e-10 corresponds to a speed of 0.00001,
    // so a body moving at 0.001 (squared 1e-6) is not yet at rest.
    return v.x * v.x + v.y * v.y + v.z * v.z < REST_SPEED_SQUARED;
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
