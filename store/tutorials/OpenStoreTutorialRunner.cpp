/*
 * Leads the player from the closed store to the counter with a small state machine on _step: 1
 * while the store is closed, 2 once it is open, -1 when the tutorial isn't running. StartTutorial
 * subscribes and calls Check, which picks the step from the real store state; in step 1 it also
 * starts a routine that waits for the opening and calls Check again. Focus events show or hide the
 * hand for the current step's target, and the cashier state ends the tutorial.
 */
#include "store/tutorials/OpenStoreTutorialRunner.h"

#include "platform/engine/physics/Collider.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;

// The sign, counter view and warning screen arrive as shared pointers but are kept as handles, so
// the runner doesn't extend their lifetime and tests each for null before use.
OpenStoreTutorialRunner::OpenStoreTutorialRunner(
    std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
    std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
    std::shared_ptr<StoreDayController> storeDayController, std::shared_ptr<SignalTransceiver> signalTransceiver,
    std::shared_ptr<ArrowIndicatorController> arrowIndicatorController, std::shared_ptr<OpenAndCloseSigns> openAndCloseSign,
    std::shared_ptr<CheckoutNpcTargetView> checkoutNpcTargetView, std::shared_ptr<PlayerStateController> stateController,
    std::shared_ptr<InteractionController> interactionController, std::shared_ptr<UIWarningScreen> uiWarningScreen)
    : TutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer)),
      _storeDayController(std::move(storeDayController)),
      _signalTransceiver(std::move(signalTransceiver)),
      _arrowIndicatorController(std::move(arrowIndicatorController)),
      _openAndCloseSign(openAndCloseSign.get()),
      _checkoutNpcTargetView(checkoutNpcTargetView.get()),
      _stateController(std::move(stateController)),
      _interactionController(std::move(interactionController)),
      _uiWarningScreen(uiWarningScreen.get()) {
    // Reads the member because the parameter was moved from in the initialiser list and is now
    // null.
    ListenForCompletions(_signalTransceiver);
    _tutorialController->Register(this);
}

void OpenStoreTutorialRunner::Subscribe() {
    // Keeps each handler registered once, so one Unsubscribe is enough to undo it.
    if (_subscribed) return;
    _subscribed = true;
    _stateController->OnStateChanged.Subscribe(this, &OpenStoreTutorialRunner::OnStateChanged);
    _interactionController->OnInteractableFocused.Subscribe(this, &OpenStoreTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Subscribe(this, &OpenStoreTutorialRunner::OnLoseFocused);
}

void OpenStoreTutorialRunner::Unsubscribe() {
    // Dispose after a completed tutorial comes through here a second time, and this makes that
    // call harmless.
    if (!_subscribed) return;
    _subscribed = false;
    _stateController->OnStateChanged.Unsubscribe(this, &OpenStoreTutorialRunner::OnStateChanged);
    _interactionController->OnInteractableFocused.Unsubscribe(this, &OpenStoreTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &OpenStoreTutorialRunner::OnLoseFocused);
}

void OpenStoreTutorialRunner::StartTutorial() {
    // The step alone can't block a restart, because completion sets it back to -1; IsCompleted
    // covers that case.
    if (_step != -1 || IsCompleted()) return;
    Subscribe();
    Check();
}

// Chooses the step from the store state, not from the previous step. If the store is already open
// at the start, the sign step is skipped and the tutorial begins at 2 with no waiting routine.
void OpenStoreTutorialRunner::Check() {
    if (!_storeDayController->IsStoreOpen()) {
        _step = 1;
        if (TutorialCanvas* canvas = Canvas())
            canvas->SetAssistantPanel(true).SetAssistantText("Let's <color=#8CED30>open the store</color> and watch the customers pour in!");
        if (OpenAndCloseSigns* sign = _openAndCloseSign.Get())
            _arrowIndicatorController->Show(SIGN_ARROW, sign->GetTutorialPoint(), sign->transform().position());
        // Runs on its own without being awaited. _step is already 1 here, which the routine
        // requires when it resumes.
        SignRoutineAsync(RoutineToken()).Forget();
        return;
    }
    _step = 2;
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    _arrowIndicatorController->Hide(SIGN_ARROW);
    // The view, its point and the collider may each be absent; step 2 then still runs, only
    // without an arrow.
    if (CheckoutNpcTargetView* counter = _checkoutNpcTargetView.Get())
        if (engine::GameObject* point = counter->GetTutorialPoint())
            if (auto* collider = point->GetComponent<engine::Collider>()) _arrowIndicatorController->Show(COUNTER_ARROW, collider);
}

async::Task<> OpenStoreTutorialRunner::SignRoutineAsync(async::CancellationToken token) {
    auto open = async::WaitUntil([this] { return _storeDayController->IsStoreOpen(); }, token);
    co_await open;
    // Completion may have reset the step to -1 during the wait. Calling Check then would bring
    // step 2 back after the end.
    if (_step == 1) Check();
}

void OpenStoreTutorialRunner::OnStateChanged(PlayerState state) {
    // The state is a set of flags, so this masks one bit instead of comparing. If the cashier flag
    // were 4, a state of 5 would give 5 & 4 = 4 and match, while 3 would give 0. Either step can
    // end this way.
    if ((static_cast<std::int32_t>(state) & static_cast<std::int32_t>(PlayerState::IsCashier)) != 0) CompleteTutorial();
}

void OpenStoreTutorialRunner::OnFocused(IInteractable* interactable) {
    // Both the step and the target type must match, so focusing the counter in step 1 or the sign
    // in step 2 shows nothing.
    if (_step == 1 && interactable && dynamic_cast<OpenAndCloseSigns*>(interactable) != nullptr) {
        ShowHandInteractButton();
    } else if (_step == 2 && interactable && dynamic_cast<CheckoutNpcTargetView*>(interactable) != nullptr) {
        ShowHandInteractButton();
        if (UIWarningScreen* toast = _uiWarningScreen.Get()) toast->WarnWithMessage("Tap to checkout customers", engine::Color::white());
    }
}

void OpenStoreTutorialRunner::OnLoseFocused(IInteractable* interactable) {
    // A null interactable needs no test of its own, since dynamic_cast of null yields null and
    // matches neither branch.
    if ((_step == 1 && dynamic_cast<OpenAndCloseSigns*>(interactable) != nullptr) ||
        (_step == 2 && dynamic_cast<CheckoutNpcTargetView*>(interactable) != nullptr))
        HideTutorialHand();
}

void OpenStoreTutorialRunner::CompleteTutorial() {
    if (_step == -1 || IsCompleted()) return;
    // Cleared before the routines are cancelled, so the step test in SignRoutineAsync fails from
    // here on.
    _step = -1;
    CancelRoutines();
    HideTutorialHand();
    // Both arrows are hidden because completion can come from step 1 as well as step 2.
    _arrowIndicatorController->Hide(COUNTER_ARROW);
    _arrowIndicatorController->Hide(SIGN_ARROW);
    Unsubscribe();
    TutorialRunner::CompleteTutorial();
}

void OpenStoreTutorialRunner::Dispose() {
    // Takes the handlers off without completing the tutorial, so that no event calls into a
    // disposed runner.
    Unsubscribe();
    TutorialRunner::Dispose();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
