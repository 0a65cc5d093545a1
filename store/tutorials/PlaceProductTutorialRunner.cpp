/*
 * Guides the player through grabbing a box, stocking its products and binning the empty box.
 * CheckStep is the hub: it derives the step from what the hands hold and which boxes exist, and
 * runs at the start, on a grip, when a box empties and after a dropped box has settled. Two
 * coroutines work beside it, one repeating the open-the-box hint and one delaying the check after
 * a put-down, each with its own cancellation token. They share _orderBox, the box last gripped,
 * while _subscribed marks the tutorial as running.
 */
#include "store/tutorials/PlaceProductTutorialRunner.h"

#include "platform/engine/Engine.h"
#include "store/player/BoxButtons.h"
#include "store/racks/RackView.h"
#include "store/racks/ShelfType.h"
#include "store/shelves/ShelfView.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;
using LumaroSimulator::Scripts::Runtime::RackModule::ShelfStatus;
using LumaroSimulator::Scripts::Runtime::RackModule::ShelfView;

namespace {
const engine::Color WHITE = engine::Color::white();
}  // namespace

PlaceProductTutorialRunner::PlaceProductTutorialRunner(
    std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
    std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
    std::shared_ptr<OrderBoxController> orderBoxController, std::shared_ptr<RackController> rackController,
    std::shared_ptr<PlayerSelectionController> playerSelectionController, std::shared_ptr<GarbageBinInteractable> garbageBin,
    std::shared_ptr<ArrowIndicatorController> arrowIndicatorController, std::shared_ptr<PlayerStateController> playerState,
    std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<UIWarningScreen> uiWarningScreen,
    std::shared_ptr<InteractionController> interactionController)
    : TutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer)),
      _orderBoxController(std::move(orderBoxController)),
      _rackController(std::move(rackController)),
      _playerSelectionController(std::move(playerSelectionController)),
      _garbageBin(garbageBin.get()),
      _arrowIndicatorController(std::move(arrowIndicatorController)),
      _playerState(std::move(playerState)),
      _signalTransceiver(std::move(signalTransceiver)),
      _uiWarningScreen(uiWarningScreen.get()),
      _interactionController(std::move(interactionController)) {
    // The lambda reads the flag at each call, so later changes are seen without setting it again.
    // It captures this, which is why Dispose swaps it for an empty one.
    if (GarbageBinInteractable* bin = _garbageBin.Get()) bin->SetTutorialAllowance([this] { return _canGarbageBinInteract; });
    ListenForCompletions(_signalTransceiver);
    _tutorialController->Register(this);
}

void PlaceProductTutorialRunner::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    _playerSelectionController->OnGrippedEvent.Subscribe(this, &PlaceProductTutorialRunner::OnGripped);
    _playerSelectionController->OnRemovedEvent.Subscribe(this, &PlaceProductTutorialRunner::OnRemoved);
    _interactionController->OnInteractableFocused.Subscribe(this, &PlaceProductTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Subscribe(this, &PlaceProductTutorialRunner::OnLoseFocused);
    _interactionController->OnInteractionStartedEvent.Subscribe(this, &PlaceProductTutorialRunner::OnInteractionStarted);
    // This event belongs to the class and not to one box, so it has to be removed even when no box
    // is held.
    OrderBoxView::OnOrderBoxEmptied.Subscribe(this, &PlaceProductTutorialRunner::OnOrderBoxEmptied);
}

void PlaceProductTutorialRunner::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    _playerSelectionController->OnGrippedEvent.Unsubscribe(this, &PlaceProductTutorialRunner::OnGripped);
    _playerSelectionController->OnRemovedEvent.Unsubscribe(this, &PlaceProductTutorialRunner::OnRemoved);
    _interactionController->OnInteractableFocused.Unsubscribe(this, &PlaceProductTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &PlaceProductTutorialRunner::OnLoseFocused);
    _interactionController->OnInteractionStartedEvent.Unsubscribe(this, &PlaceProductTutorialRunner::OnInteractionStarted);
    OrderBoxView::OnOrderBoxEmptied.Unsubscribe(this, &PlaceProductTutorialRunner::OnOrderBoxEmptied);
}

void PlaceProductTutorialRunner::StartTutorial() {
    // _subscribed stands for running here, since it stays true from this call until completion or
    // disposal.
    if (_subscribed || IsCompleted()) return;
    Subscribe();
    // A box picked up before Subscribe sent this runner no grip event, so it is recorded here;
    // otherwise the open-box hint would have no box to follow.
    if (auto* held = dynamic_cast<OrderBoxView*>(_playerSelectionController->Grippable())) _orderBox = held;
    CheckStep();
}

// Can move the tutorial backwards as well as forwards, for example from 2 to 1 when a full box is
// put down.
void PlaceProductTutorialRunner::CheckStep() {
    if (!_subscribed) return;
    auto* held = dynamic_cast<OrderBoxView*>(_playerSelectionController->Grippable());
    // An empty box takes priority. Holding a full box with no empty one about gives false == false
    // and leads to the rack; holding an empty one that the controller counts gives true == true
    // and leads to the bin. Holding a full box while an empty one exists gives false == true, so
    // the code falls through and points at the empty box.
    if (held && held->IsEmpty() == _orderBoxController->HasEmptyBox()) {
        if (held->IsEmpty()) TossStep();
        else RackStep(held);
        return;
    }
    // With no box left there is nothing to stock or throw away, so the tutorial ends instead of
    // waiting for a grip that can't come.
    if (!_orderBoxController->HasBox()) {
        CompleteTutorial();
        return;
    }
    GrabStep(_orderBoxController->HasEmptyBox() ? _orderBoxController->GetEmptyBox() : _orderBoxController->GetFirstSpawnedOrderBox());
}

void PlaceProductTutorialRunner::GrabStep(OrderBoxView* box) {
    _step = 1;
    if (TutorialCanvas* canvas = Canvas()) canvas->SetAssistantText("Let's <color=#8CED30>grab the box</color>.").SetAssistantPanel(true);
    // The text is shown even when box is null. An arrow that is already up isn't shown again, and
    // the collider list must be tested first because front() on an empty vector is undefined.
    if (box && !_arrowIndicatorController->IsArrowActive(BOX_ARROW) && !box->Colliders().empty())
        _arrowIndicatorController->Show(BOX_ARROW, box->Colliders().front());
}

void PlaceProductTutorialRunner::RackStep(OrderBoxView* box) {
    _step = 2;
    // Built once and kept. If the button isn't found, the optional stays empty and the next
    // RackStep tries again.
    if (!_toggleBoxInfo) {
        if (engine::GameObject* button = ToggleBoxButtonObject()) {
            const engine::Vector3 p = button->transform().position();
            // Puts the hand 30 units to the right of the button and flattens z: a button at (200,
            // 100, 5) gives (230, 100, 0).
            _toggleBoxInfo = TutorialInfo().DisplayHand(PositionInfo(engine::Vector3(p.x + 30, p.y, 0)), HandActionInfo::Scale(), 75, 180);
        }
    }
    // RackStep may run several times while a box is carried, and the flag keeps a single hint loop
    // alive.
    if (!_toggleRoutineRunning) ToggleBoxRoutineAsync(RoutineToken()).Forget();
    // A box without product info is treated as a Hygiene box, so the text and the rack lookup
    // still have a type.
    const auto type = box->GetProductInfo() ? box->GetProductInfo()->shelfTypeId : LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ShelfType::Hygiene;
    if (TutorialCanvas* canvas = Canvas())
        canvas->SetAssistantText("Let's sell these items. <color=#8CED30>Place them on the " + LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::NameOfShelfType(type) +
                                 " Rack.</color>")
            .SetAssistantPanel(true);
    // Without a rack of that kind the text stays and no arrow is shown.
    if (auto* rack = _rackController->GetPlacedRackByType(type); rack && !rack->Colliders().empty())
        _arrowIndicatorController->Show(RACK_ARROW, rack->Colliders().front());
}

void PlaceProductTutorialRunner::TossStep() {
    _step = 3;
    if (TutorialCanvas* canvas = Canvas())
        canvas->SetAssistantText("Let\u2019s <color=#8CED30>toss the empty box into the bin.</color>").SetAssistantPanel(true);
    // The box arrow may still be up if the player already held the box when this step was chosen.
    _arrowIndicatorController->Hide(BOX_ARROW);
    if (GarbageBinInteractable* bin = _garbageBin.Get()) _arrowIndicatorController->Show(BIN_ARROW, bin->GetTopPoint(), bin->transform().position());
    // Stays true until OnRemoved sees the recorded box leave the hands.
    _canGarbageBinInteract = true;
}

// A missing box also gives false, so callers that must tell closed from gone test _orderBox as
// well.
bool PlaceProductTutorialRunner::HeldBoxIsOpen() const {
    OrderBoxView* box = _orderBox.Get();
    return box && box->IsOpen();
}

async::Task<> PlaceProductTutorialRunner::ToggleBoxRoutineAsync(async::CancellationToken token) {
    // No guard object clears the flag: a routine still waiting when the scene ends is
    // destroyed after the runner, and must not touch it then. A cancelled wait ends
    // the routine without coming back here; whoever cancels clears the flag.
    _toggleRoutineRunning = true;
    // Each pass covers one closed-to-open-to-closed cycle, so closing the box again brings the
    // hint back. If the box is already open on entry, the hint is skipped and the first wait has
    // its condition met.
    while (_orderBox.Get()) {
        if (!HeldBoxIsOpen() && _toggleBoxInfo) TutorialInfoPanel()->Toggle(true, *_toggleBoxInfo);
        // A vanished box also ends the wait; without that test the routine would wait for an
        // opening that can no longer happen.
        auto opened = async::WaitUntil([this] { return !_orderBox.Get() || HeldBoxIsOpen(); }, token);
        co_await opened;
        if (!_orderBox.Get()) break;
        HideTutorialHand();
        // If the player was already facing a shelf when the box opened, no new focus event need
        // follow, so the button is shown from here.
        if (dynamic_cast<ShelfView*>(_interactionController->CurrentInteractable()) != nullptr) ShowHandInteractButton();
        auto closed = async::WaitUntil([this] { return !_orderBox.Get() || !HeldBoxIsOpen(); }, token);
        co_await closed;
    }
    _toggleRoutineRunning = false;
}

void PlaceProductTutorialRunner::OnGripped(IGrippable* grippable) {
    // Picking a box up again during the put-down delay makes the pending check pointless, because
    // CheckStep runs directly below.
    CancelPutDown();
    // Must come before CheckStep, since the hint routine that RackStep starts leaves its loop at
    // once when _orderBox is null.
    if (auto* box = dynamic_cast<OrderBoxView*>(grippable)) _orderBox = box;
    _arrowIndicatorController->Hide(BOX_ARROW);
    CheckStep();
}

void PlaceProductTutorialRunner::OnRemoved(IGrippable*) {
    OrderBoxView* box = _orderBox.Get();
    // Removal of something that isn't a recorded box changes nothing.
    if (!box) return;
    // The local pointer keeps the box for the routine below, while clearing the member lets the
    // hint routine finish.
    _orderBox = nullptr;
    _canGarbageBinInteract = false;
    _arrowIndicatorController->Hide(RACK_ARROW);
    _arrowIndicatorController->Hide(BIN_ARROW);
    CancelPutDown();
    // The token is taken after CancelPutDown has replaced the source; taken earlier, it would
    // already be cancelled.
    PutDownRoutineAsync(box, _cancellationTokenSource.Token()).Forget();
}

void PlaceProductTutorialRunner::CancelPutDown() {
    _cancellationTokenSource.Cancel();
    // A fresh source gives the next put-down a token that hasn't been cancelled.
    _cancellationTokenSource = async::CancellationTokenSource();
}

// The handle is passed by value, so it is copied into the coroutine frame and survives the waits,
// and it can report a box destroyed in the meantime.
async::Task<> PlaceProductTutorialRunner::PutDownRoutineAsync(engine::Handle<OrderBoxView> box, async::CancellationToken token) {
    auto delay = async::Delay(PUT_DOWN_DELAY, false, token);
    co_await delay;
    auto settled = async::WaitUntil(
        [this, box] {
            // While an object is being placed the box doesn't count as settled, even if its body
            // happens to be still. After that, a destroyed box counts as settled so the wait can
            // end.
            if (_playerState->HasState(PlayerState::PlacingObject)) return false;
            OrderBoxView* b = box.Get();
            return !b || IsAtRest(b->Rigidbody());
        },
        token);
    co_await settled;
    // The result depends on what is left by now: another box leads to the grab step, none at all
    // to completion.
    CheckStep();
}

void PlaceProductTutorialRunner::OnFocused(IInteractable* interactable) {
    if (!interactable) return;
    UIWarningScreen* toast = _uiWarningScreen.Get();
    if (_step == 1 && dynamic_cast<OrderBoxView*>(interactable)) {
        // The toast is optional and the hand isn't, so a missing warning screen only drops the
        // message.
        if (toast) toast->WarnWithMessage("Interact to pick and stock items.", WHITE);
        ShowHandInteractButton();
    } else if (_step == 3 && dynamic_cast<GarbageBinInteractable*>(interactable)) {
        if (toast) toast->WarnWithMessage("Tap to discard empty boxes.", WHITE);
        ShowHandInteractButton();
    } else if (_step == 2 && HeldBoxIsOpen()) {
        if (auto* shelf = dynamic_cast<ShelfView*>(interactable); shelf && shelf->GetShelfStatus() == ShelfStatus::EverythingOkay) ShowHandInteractButton();
    }
}

void PlaceProductTutorialRunner::OnLoseFocused(IInteractable*) {
    // In step 2 with a closed box the hand points at the toggle button and not at the focused
    // object, so losing focus must not hide it.
    if (_step == -1 || (_step == 2 && !HeldBoxIsOpen())) return;
    HideTutorialHand();
}

void PlaceProductTutorialRunner::OnInteractionStarted(IInteractable* interactable) {
    // Completes when the interaction starts, not when the box is gone. Completion unsubscribes at
    // once, so the removal that follows no longer starts a put-down check.
    if (dynamic_cast<GarbageBinInteractable*>(interactable)) CompleteTutorial();
}

void PlaceProductTutorialRunner::OnOrderBoxEmptied(OrderBoxView*) {
    // Hidden first because none of the steps hides the rack arrow; CheckStep then moves to the bin
    // if the emptied box is the one in hand.
    _arrowIndicatorController->Hide(RACK_ARROW);
    CheckStep();
}

engine::GameObject* PlaceProductTutorialRunner::ToggleBoxButtonObject() const {
    // Searches on each call; RackStep stops asking once the hint has been built.
    auto* button = engine::Engine::Current().FindFirst<LumaroSimulator::Scripts::Runtime::PlayerModule::ToggleBoxButton>(true);
    return button ? button->gameObject() : nullptr;
}

void PlaceProductTutorialRunner::CompleteTutorial() {
    if (!_subscribed || IsCompleted()) return;
    _step = -1;
    // Handlers go before the cancellations and the hiding below, so no event can restart a routine
    // or show the hand again during the clean-up.
    Unsubscribe();
    CancelPutDown();
    CancelRoutines();
    _toggleRoutineRunning = false;
    _orderBox = nullptr;
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    _arrowIndicatorController->Hide(BIN_ARROW);
    HideTutorialHand();
    // The base call comes last, when this runner has no handlers or routines left of its own.
    TutorialRunner::CompleteTutorial();
}

void PlaceProductTutorialRunner::Dispose() {
    // The bin is reached through its handle because it may already have been destroyed by now.
    if (GarbageBinInteractable* bin = _garbageBin.Get()) bin->SetTutorialAllowance({});
    Unsubscribe();
    // A pending put-down routine would call CheckStep on this object, so it is cancelled along
    // with the handlers.
    CancelPutDown();
    TutorialRunner::Dispose();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
