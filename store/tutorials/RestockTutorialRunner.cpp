/*
 * Walks the player through buying new stock by re-evaluating one decision, CheckStep, whenever
 * something relevant happens. Event handlers record facts in the saved restock record or in the
 * popup handle and then call CheckStep, which chooses between ordering, waiting for the delivery
 * and picking up the box. A run begins when a finished tutorial or an emptied shelf passes
 * ScheduleStart and its delay; StartTutorial then subscribes to the events. The last part is a
 * coroutine that waits for the box to be taken and ends in CompleteTutorial, which undoes the
 * subscriptions.
 */
#include "store/tutorials/RestockTutorialRunner.h"

#include "store/boxes/OrderBoxView.h"
#include "store/shop/ShopPanelTutorialHelper.h"
#include "store/shop/ShopUIPanel.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using LumaroSimulator::Scripts::Runtime::RackModule::ShelfView;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel;
using LumaroSimulator::ShopModule::Scripts::Runtime::TutorialTargetType;

// The first three arguments go to the base class. Scene objects such as the computer and the leave
// button are reduced to handles through get(), so this runner holds no shared ownership of them,
// while the controllers and the user data are kept as shared pointers.
RestockTutorialRunner::RestockTutorialRunner(
    std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
    std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer, std::shared_ptr<RackController> rackController,
    std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<ComputerInteract> computer,
    std::shared_ptr<ArrowIndicatorController> arrowIndicatorController, std::shared_ptr<UIWarningScreen> uiWarningScreen,
    std::shared_ptr<InteractionController> interactionController, std::shared_ptr<PlayerStateController> stateController,
    std::shared_ptr<OrderDeliveryController> orderDeliveryController, std::shared_ptr<OrderDeliveryInfoView> orderDeliveryInfoView,
    std::shared_ptr<UserData> userData, KorvelInjector::Array<CheckoutScreenController> checkoutScreenController,
    std::shared_ptr<LeaveCheckOutButton> leaveButton, std::shared_ptr<OrderBoxController> orderBoxController,
    std::shared_ptr<PlayerSelectionController> playerSelectionController)
    : TutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer)),
      _rackController(std::move(rackController)),
      _signalTransceiver(std::move(signalTransceiver)),
      _computer(computer.get()),
      _arrowIndicatorController(std::move(arrowIndicatorController)),
      _uiWarningScreen(uiWarningScreen.get()),
      _interactionController(std::move(interactionController)),
      _stateController(std::move(stateController)),
      _orderDeliveryController(std::move(orderDeliveryController)),
      _orderDeliveryInfoView(orderDeliveryInfoView.get()),
      _userData(std::move(userData)),
      _checkoutScreenController(std::move(checkoutScreenController)),
      _leaveButton(leaveButton.get()),
      _orderBoxController(std::move(orderBoxController)),
      _playerSelectionController(std::move(playerSelectionController)) {
    // The member is passed here because the parameter of nearly the same name has already been
    // moved from.
    ListenForCompletions(_signalTransceiver);
    // This event is static and is listened to from construction until Dispose, apart from the
    // run's own Subscribe, because an emptied shelf is what can start the run.
    ShelfView::OnShelfEmptiedEvent.Subscribe(this, &RestockTutorialRunner::OnShelfEmptied);
    _listeningToShelves = true;
    _tutorialController->Register(this);
}

// Both conditions must hold: one product left on any rack is enough to keep the tutorial back.
bool RestockTutorialRunner::AreRequirementsMet() {
    return _tutorialController->IsTutorialCompleted(Tutorials::TWO_CUSTOMERS_TUTORIAL) && !_rackController->HasAnyProduct();
}

// The signal is not inspected, since AreRequirementsMet looks up the needed tutorial itself.
void RestockTutorialRunner::OnAnyTutorialCompleted(TutorialCompletedSignal) { ScheduleStart(); }

// One empty shelf does not mean empty racks, so the event only prompts the full check in
// ScheduleStart.
void RestockTutorialRunner::OnShelfEmptied(ShelfView*) { ScheduleStart(); }

void RestockTutorialRunner::ScheduleStart() {
    // Both triggers can fire close together. If shelves empty at 0 s and 1 s, the first call sets
    // the flag and the second returns here, so there is one start at 2 s and not two.
    if (_running || _startScheduled || IsCompleted() || !AreRequirementsMet()) return;
    _startScheduled = true;
    StartLaterAsync(_lifetime.Token()).Forget();
}

// Uses the lifetime token, so Dispose can cancel a start that is still pending. StartTutorial
// tests running and completed once more, because it is public and may have been called during the
// delay.
async::Task<> RestockTutorialRunner::StartLaterAsync(async::CancellationToken token) {
    auto delay = async::Delay(START_DELAY, false, token);
    co_await delay;
    _startScheduled = false;
    StartTutorial();
}

// Has no guard against a double call; StartTutorial's test of _running keeps it to one call per
// run. A handler added here needs its counterpart in Unsubscribe.
void RestockTutorialRunner::Subscribe() {
    UIPanel::OnToggledEvent().Subscribe(this, &RestockTutorialRunner::OnPanelToggled);
    _stateController->OnStateChanged.Subscribe(this, &RestockTutorialRunner::OnStateChanged);
    for (const auto& screens : _checkoutScreenController) screens->OnScrenStateChange.Subscribe(this, &RestockTutorialRunner::OnScreenStateChanged);
    _orderDeliveryController->OnOrderDeliveredEvent.Subscribe(this, &RestockTutorialRunner::OnOrderDelivered);
    _interactionController->OnInteractableFocused.Subscribe(this, &RestockTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Subscribe(this, &RestockTutorialRunner::OnLoseFocused);
    _signalTransceiver->Subscribe<LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductOrderedSignal>(
        this, &RestockTutorialRunner::OnProductOrdered);
}

void RestockTutorialRunner::Unsubscribe() {
    UIPanel::OnToggledEvent().Unsubscribe(this, &RestockTutorialRunner::OnPanelToggled);
    _stateController->OnStateChanged.Unsubscribe(this, &RestockTutorialRunner::OnStateChanged);
    for (const auto& screens : _checkoutScreenController) screens->OnScrenStateChange.Unsubscribe(this, &RestockTutorialRunner::OnScreenStateChanged);
    _orderDeliveryController->OnOrderDeliveredEvent.Unsubscribe(this, &RestockTutorialRunner::OnOrderDelivered);
    _interactionController->OnInteractableFocused.Unsubscribe(this, &RestockTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &RestockTutorialRunner::OnLoseFocused);
    _signalTransceiver->Unsubscribe<LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductOrderedSignal>(
        this, &RestockTutorialRunner::OnProductOrdered);
}

// _running has to be set before CheckStep, which does nothing without it. The immediate check lets
// a run resume from saved progress: with ProductOrdered already true, it skips the ordering step.
void RestockTutorialRunner::StartTutorial() {
    if (_running || IsCompleted()) return;
    _running = true;
    Subscribe();
    CheckStep();
}

// Saved progress decides the step. Neither flag set gives OrderingStep, ProductOrdered alone gives
// WaitingStep, and both give the box routine. It runs on many events, so each branch must tolerate
// being entered repeatedly.
void RestockTutorialRunner::CheckStep() {
    if (!_running) return;
    const auto& progress = _userData->tutorialUserInfo.RestockTutorialInfo;
    if (!progress.ProductOrdered) {
        OrderingStep();
        return;
    }
    _arrowIndicatorController->Hide(COMPUTER_ARROW);
    if (!progress.ProductArrived) {
        WaitingStep();
        return;
    }
    HideTutorialHand();
    // Events keep arriving while the routine waits for the box, and the flag stops each of them
    // from starting another copy.
    if (!_boxRoutineRunning) BoxRoutineAsync(RoutineToken()).Forget();
}

// While an order is active the guidance is left as it is, even if that order did not set
// ProductOrdered.
void RestockTutorialRunner::OrderingStep() {
    if (_orderDeliveryController->IsAnyOrderActive()) return;
    // A closed shop leaves the handle null, the cast then gives null as well, and the player is
    // sent to the computer.
    auto* shop = dynamic_cast<ShopUIPanel*>(_popup.Get());
    if (!shop) {
        ComputerStep();
        return;
    }
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    HideTutorialHand();
    if (auto* helper = shop->GetTutorialHelper()) {
        // The predicate captures the user data pointer and not this, so the shop's helper can
        // evaluate it without reaching into the runner. The UserData object must outlive the
        // helper's use of it.
        auto* userData = _userData.get();
        helper->StartTutorial(
            TutorialTargetType::Product, [userData] { return userData->tutorialUserInfo.RestockTutorialInfo.ProductOrdered; }, TutorialInfoPanel(), {},
            {}, true);
    }
}

// Points either to the button for leaving the register or to the computer. A player in the cashier
// state gets the first and returns before the computer arrow is considered.
void RestockTutorialRunner::ComputerStep() {
    if (TutorialCanvas* canvas = Canvas())
        canvas->SetAssistantText("Looks like we\u2019re out of stock! <color=#8CED30>Use your computer to restock.</color>").SetAssistantPanel(true);
    if (_stateController->HasState(PlayerState::IsCashier)) {
        LeaveCheckOutButton* leave = _leaveButton.Get();
        if (leave && leave->isActiveAndEnabled()) {
            // Built once from the button's position at first use, then reused by later checks.
            if (!_showExitCashierInfo)
                _showExitCashierInfo = TutorialInfo().DisplayHand(PositionInfo(leave->transform().position()), HandActionInfo::Scale(), 0, 120);
            TutorialInfoPanel()->Toggle(true, *_showExitCashierInfo);
        } else {
            HideTutorialHand();
        }
        return;
    }
    // Removes the hand that the cashier branch may have shown before the player left the register.
    HideTutorialHand();
    ComputerInteract* computer = _computer.Get();
    // Repeated checks must not show an arrow that is already up.
    if (computer && !_arrowIndicatorController->IsArrowActive(COMPUTER_ARROW)) {
        const engine::Vector3 point = computer->GetTutorialPoint();
        _arrowIndicatorController->Show(COMPUTER_ARROW, point, point);
    }
}

// Offers the skip button while a delivery is under way. An open shop panel suppresses the hand,
// and without a skip button the text stands alone.
void RestockTutorialRunner::WaitingStep() {
    if (!_orderDeliveryController->IsAnyOrderActive()) return;
    if (_popup.Get()) {
        HideTutorialHand();
        return;
    }
    if (TutorialCanvas* canvas = Canvas())
        canvas->SetAssistantText("<color=#8CED30>Your order will be here in just a few seconds.</color> Wow, that was quick!\n").SetAssistantPanel(true);
    OrderDeliveryInfoView* view = _orderDeliveryInfoView.Get();
    engine::GameObject* skip = view ? view->GetSkipButtonForTutorial() : nullptr;
    if (!skip) return;
    if (!_showSpeedUpInfo) {
        // The hand is offset from the button and its depth set to 0: a button at (500, 300) gives
        // (540, 278, 0). The result is cached like the cashier hint.
        const engine::Vector3 p = skip->transform().position();
        _showSpeedUpInfo = TutorialInfo().DisplayHand(PositionInfo(engine::Vector3(p.x + 40, p.y - 22, 0)), HandActionInfo::Scale(), 30, 120);
    }
    TutorialInfoPanel()->Toggle(true, *_showSpeedUpInfo);
}

async::Task<> RestockTutorialRunner::BoxRoutineAsync(async::CancellationToken token) {
    // As in every routine here, nothing touches the runner after a cancelled wait: a
    // routine still waiting when the scene ends is destroyed after the runner.
    _boxRoutineRunning = true;
    auto spawned = async::WaitUntil([this] { return _orderBoxController->GetLastSpawnedOrderBox() != nullptr; }, token);
    co_await spawned;
    // A handle is used because the box may be destroyed during the waits below.
    engine::Handle<LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxView> box(_orderBoxController->GetLastSpawnedOrderBox());
    if (TutorialCanvas* canvas = Canvas()) canvas->SetAssistantText("Let\u2019s <color=#8CED30>stock these items</color> too!").SetAssistantPanel(true);
    auto rested = async::WaitUntil(
        [this, box] {
            // Anything held ends this wait, without comparing it to the box, so a box picked up
            // before it settles does not block the routine. A destroyed box ends it too.
            if (_playerSelectionController->HasGrippable()) return true;
            auto* b = box.Get();
            return !b || IsAtRest(b->Rigidbody());
        },
        token);
    co_await rested;
    // The position is read only after the wait, so the arrow marks where the box came to rest. It
    // is skipped if the player already holds something.
    if (!_playerSelectionController->HasGrippable())
        if (auto* b = box.Get()) _arrowIndicatorController->Show(BOX_ARROW, b->transform().position(), b->transform().position());
    auto held = async::WaitUntil([this] { return _playerSelectionController->HasGrippable(); }, token);
    co_await held;
    _boxRoutineRunning = false;
    _arrowIndicatorController->Hide(BOX_ARROW);
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    // Comes last because it cancels the routines, this one included, and no wait is left by then.
    CompleteTutorial();
}

// Panels other than the shop are ignored entirely, so _popup refers only to a shop panel or to
// nothing.
void RestockTutorialRunner::OnPanelToggled(UIPanel* panel, bool opening) {
    if (!dynamic_cast<ShopUIPanel*>(panel)) return;
    _popup = opening ? panel : nullptr;
    CheckStep();
}

// The new state is ignored because ComputerStep queries the controller for the cashier state
// itself.
void RestockTutorialRunner::OnStateChanged(PlayerState) { CheckStep(); }

void RestockTutorialRunner::OnScreenStateChanged(LumaroSimulator::Scripts::Runtime::PayMentModule::Model::ScreenState) { CheckStep(); }

void RestockTutorialRunner::OnOrderDelivered(const LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserOrderData::OrderData&) {
    // Saved before the check, so the same call can move on from waiting to the box routine.
    _userData->tutorialUserInfo.RestockTutorialInfo.ProductArrived = true;
    CheckStep();
}

void RestockTutorialRunner::OnProductOrdered(LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductOrderedSignal signal) {
    // Only an order with goods in it counts; a rack alone restocks nothing.
    if (signal.Price > 0) _userData->tutorialUserInfo.RestockTutorialInfo.ProductOrdered = true;
    CheckStep();
}

void RestockTutorialRunner::OnFocused(IInteractable* interactable) {
    // The step is worked out first, so the hand shown below is not taken away by it.
    CheckStep();
    // An active computer arrow shows that the player is being sent to the computer; at other steps
    // focusing it brings no hint.
    if (!_running || !dynamic_cast<ComputerInteract*>(interactable) || !_arrowIndicatorController->IsArrowActive(COMPUTER_ARROW)) return;
    ShowHandInteractButton();
    if (UIWarningScreen* toast = _uiWarningScreen.Get()) toast->WarnWithMessage("Tap to use your laptop", engine::Color::white());
}

void RestockTutorialRunner::OnLoseFocused(IInteractable* interactable) {
    CheckStep();
    // The arrow test protects hands belonging to other steps, such as the one on the skip button
    // that CheckStep may just have shown.
    if (_running && dynamic_cast<ComputerInteract*>(interactable) && _arrowIndicatorController->IsArrowActive(COMPUTER_ARROW)) HideTutorialHand();
}

// Does nothing unless a run is active. _running is cleared first, so a later CheckStep has no
// effect.
void RestockTutorialRunner::CompleteTutorial() {
    if (!_running) return;
    _running = false;
    Unsubscribe();
    CancelRoutines();
    // A routine cancelled during a wait never reaches its own reset of this flag.
    _boxRoutineRunning = false;
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    TutorialRunner::CompleteTutorial();
}

// Ends listening without completing the tutorial. Both flags are cleared as their subscriptions
// are removed, so a second call does not unsubscribe again.
void RestockTutorialRunner::Dispose() {
    _lifetime.Cancel();
    if (_listeningToShelves) {
        ShelfView::OnShelfEmptiedEvent.Unsubscribe(this, &RestockTutorialRunner::OnShelfEmptied);
        _listeningToShelves = false;
    }
    if (_running) {
        _running = false;
        Unsubscribe();
    }
    TutorialRunner::Dispose();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
