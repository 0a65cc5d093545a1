/*
 * Implements the buttons for a carried order box and the controller that shows or hides them
 * together. A click looks up what the player holds at that moment and hands the work to the
 * selection controller, the placement controller, the box or the shelf in focus. Two buttons are
 * also gated by the set-price tutorial: they check it in Construct, when enabled and when a
 * tutorial completes. The classes subscribe with a pointer to themselves, so each must unsubscribe
 * in OnDestroy.
 */
#include "store/player/BoxButtons.h"

#include <stdexcept>

#include "store/boxes/OrderBoxView.h"
#include "store/shelves/ShelfView.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

using OrderDeliveryModule::OrderBoxView;
using TutorialModule::Scripts::TutorialCompletedSignal;

namespace {

// A missing tutorial controller counts as not done, which keeps the gated buttons hidden.
bool SetPriceTutorialDone(const std::shared_ptr<TutorialModule::Scripts::TutorialController>& tutorials) {
    return tutorials && tutorials->IsTutorialCompleted(TutorialModule::Scripts::Tutorials::SET_PRICE_TUTORIAL);
}

}  // namespace

// ---- PlaceButton ----

void PlaceButton::Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                            std::shared_ptr<PlacementModule::PlacementController> placementController,
                            std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                            std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver) {
    // Has to use the old transceiver before it is replaced below; otherwise a second Construct
    // would leave this button subscribed to it.
    if (_signalTransceiver) _signalTransceiver->Unsubscribe<TutorialCompletedSignal>(this, &PlaceButton::OnTutorialCompleted);
    _playerSelectionController = std::move(playerSelectionController);
    _placementController = std::move(placementController);
    _tutorialController = std::move(tutorialController);
    _signalTransceiver = std::move(signalTransceiver);
    Refresh();
    if (_signalTransceiver) _signalTransceiver->Subscribe<TutorialCompletedSignal>(this, &PlaceButton::OnTutorialCompleted);
}

void PlaceButton::Refresh() { gameObject()->SetActive(SetPriceTutorialDone(_tutorialController)); }
// Applies the gate again whenever something else activates the button, such as BoxUIController
// showing the whole group. Before Construct there is no controller to ask, so the button stays as
// it is.
void PlaceButton::OnEnable() {
    if (_tutorialController) Refresh();
}
// The signal's content is not read; the controller is asked again, so completing a different
// tutorial does not open the gate.
void PlaceButton::OnTutorialCompleted(TutorialCompletedSignal) { Refresh(); }

void PlaceButton::OnClick() {
    if (!_playerSelectionController || !_placementController) return;
    // Gives null for empty hands as well as for a held object that cannot be placed, and the click
    // then does nothing.
    auto* placeable = dynamic_cast<PlacementModule::IPlaceable*>(_playerSelectionController->Grippable());
    if (!placeable) return;
    // Detached before placement starts, so that the object no longer follows the parent it was
    // carried under while Tick positions it.
    if (engine::Transform* t = placeable->Transform()) t->gameObject()->SetParent(nullptr, true);
    // Runs before the hands let go, so the started event is raised while the object is still
    // registered as held.
    _placementController->StartPlace(placeable, engine::math::Identity());
    _playerSelectionController->RemoveGrippable();
}

void PlaceButton::OnDestroy() {
    if (_signalTransceiver) _signalTransceiver->Unsubscribe<TutorialCompletedSignal>(this, &PlaceButton::OnTutorialCompleted);
}

// ---- PutProductAgainButton ----

void PutProductAgainButton::Construct(std::shared_ptr<InteractionModule::InteractionController> interactionController,
                                      std::shared_ptr<PlayerSelectionController> playerSelectionController,
                                      std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                                      std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController) {
    // Checked before any member changes, so a failed call leaves the earlier wiring intact.
    // PlaceButton accepts null here and just stays hidden.
    if (!tutorialController) throw std::invalid_argument("tutorialController");
    if (_signalTransceiver) _signalTransceiver->Unsubscribe<TutorialCompletedSignal>(this, &PutProductAgainButton::OnTutorialCompleted);
    _interactionController = std::move(interactionController);
    _playerSelectionController = std::move(playerSelectionController);
    _signalTransceiver = std::move(signalTransceiver);
    _tutorialController = std::move(tutorialController);
    Refresh();
    if (_signalTransceiver) _signalTransceiver->Subscribe<TutorialCompletedSignal>(this, &PutProductAgainButton::OnTutorialCompleted);
}

void PutProductAgainButton::Refresh() { gameObject()->SetActive(SetPriceTutorialDone(_tutorialController)); }
void PutProductAgainButton::OnEnable() {
    if (_tutorialController) Refresh();
}
void PutProductAgainButton::OnTutorialCompleted(TutorialCompletedSignal) { Refresh(); }

// Needs both a held order box with room left and a shelf as the current interactable; if either is
// missing, the click has no effect.
void PutProductAgainButton::PutToBoxAgain() {
    if (!_playerSelectionController || !_interactionController) return;
    auto* box = dynamic_cast<OrderBoxView*>(_playerSelectionController->Grippable());
    if (!box || box->IsFull()) return;
    // The shelf decides whether a product moves (and an empty box takes its product).
    if (auto* shelf = dynamic_cast<RackModule::ShelfView*>(_interactionController->CurrentInteractable())) shelf->PutProductToBoxAgain(box);
}

void PutProductAgainButton::OnDestroy() {
    if (_signalTransceiver) _signalTransceiver->Unsubscribe<TutorialCompletedSignal>(this, &PutProductAgainButton::OnTutorialCompleted);
}

// ---- ThrowBoxButton ----

void ThrowBoxButton::Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                               std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver) {
    if (_signalTransceiver) _signalTransceiver->Unsubscribe<ThrowRestrictionSignal>(this, &ThrowBoxButton::OnThrowRestriction);
    _playerSelectionController = std::move(playerSelectionController);
    _signalTransceiver = std::move(signalTransceiver);
    if (_signalTransceiver) _signalTransceiver->Subscribe<ThrowRestrictionSignal>(this, &ThrowBoxButton::OnThrowRestriction);
}

// The outline simply mirrors the latest signal: on while throwing is restricted, off once a signal
// reports otherwise.
void ThrowBoxButton::OnThrowRestriction(ThrowRestrictionSignal signal) {
    if (auto* outline = _outline.Get()) outline->SetActive(signal.Restricted);
}

// Passes the click on without looking at the outline, which is display only.
void ThrowBoxButton::OnClick() {
    if (_playerSelectionController) _playerSelectionController->ThrowGrippable();
}

void ThrowBoxButton::OnDestroy() {
    if (_signalTransceiver) _signalTransceiver->Unsubscribe<ThrowRestrictionSignal>(this, &ThrowBoxButton::OnThrowRestriction);
}

// ---- ToggleBoxButton ----

void ToggleBoxButton::Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                                std::shared_ptr<InteractionModule::InteractionController> interactionController,
                                std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController) {
    // Must come first, as it works on the interaction controller that is about to be replaced.
    Unsubscribe();
    _playerSelectionController = std::move(playerSelectionController);
    _interactionController = std::move(interactionController);
    _tutorialController = std::move(tutorialController);
    SetHighlight(false);
    if (_interactionController) {
        _interactionController->OnInteractableFocusedOnUpdate.Subscribe(this, &ToggleBoxButton::OnFocusUpdate);
        _interactionController->OnInteractableLoseFocused.Subscribe(this, &ToggleBoxButton::OnFocusLost);
    }
}

void ToggleBoxButton::OnFocusUpdate(InteractionModule::IInteractable* interactable) {
    auto* shelf = dynamic_cast<RackModule::ShelfView*>(interactable);
    if (!shelf) {
        SetHighlight(false);
        return;
    }
    const RackModule::ShelfStatus status = shelf->GetShelfStatus();
    // Focus updates repeat, so the outline is touched only when the status changes. Going from
    // EverythingOkay to CloseBox lights it, a further CloseBox returns here, and a change to
    // another status turns it off.
    if (status == _shelfStatus) return;
    _shelfStatus = status;
    SetHighlight(status == RackModule::ShelfStatus::CloseBox);
}

void ToggleBoxButton::OnFocusLost(InteractionModule::IInteractable*) {
    SetHighlight(false);
    // Back to the neutral status, so that a shelf reporting CloseBox at the next focus counts as a
    // change and lights the outline again.
    _shelfStatus = RackModule::ShelfStatus::EverythingOkay;
}

void ToggleBoxButton::SetHighlight(bool value) {
    if (auto* outline = _outline.Get()) outline->SetActive(value);
}

void ToggleBoxButton::OnClick() {
    if (!_playerSelectionController) return;
    // The cast filters out empty hands and other held objects; only an order box can be opened or
    // closed.
    if (auto* box = dynamic_cast<OrderBoxView*>(_playerSelectionController->Grippable())) box->ToggleBox();
}

void ToggleBoxButton::Unsubscribe() {
    if (!_interactionController) return;
    _interactionController->OnInteractableFocusedOnUpdate.Unsubscribe(this, &ToggleBoxButton::OnFocusUpdate);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &ToggleBoxButton::OnFocusLost);
}

void ToggleBoxButton::OnDestroy() {
    Unsubscribe();
    // Dropped after unsubscribing, which needs it; a later Unsubscribe then returns at once.
    _interactionController.reset();
}

// ---- BoxUIController ----

void BoxUIController::Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                                std::shared_ptr<PlacementModule::PlacementController> placementController) {
    // Call this before Start. The members are swapped without moving any subscription, and
    // OnDestroy unsubscribes from whichever controllers are stored by then.
    _playerSelectionController = std::move(playerSelectionController);
    _placementController = std::move(placementController);
}

void BoxUIController::SetButtons(engine::GameObject* placeButton, engine::GameObject* throwBoxButton, engine::GameObject* toggleBoxButton,
                                 engine::GameObject* putProductAgainButton) {
    _placeButton = placeButton;
    _throwBoxButton = throwBoxButton;
    _toggleBoxButton = toggleBoxButton;
    _putProductAgainButton = putProductAgainButton;
}

// Hides the buttons even on a repeated call, while the flag keeps the handlers from being
// subscribed twice. The buttons must be set by now to be hidden here.
void BoxUIController::Start() {
    Show(false);
    if (_subscribed) return;
    if (_playerSelectionController) {
        _playerSelectionController->OnGrippedEvent.Subscribe(this, &BoxUIController::OnGripped);
        _playerSelectionController->OnRemovedEvent.Subscribe(this, &BoxUIController::OnRemoved);
    }
    if (_placementController) _placementController->OnPlacementStartedEvent.Subscribe(this, &BoxUIController::OnPlacementStarted);
    _subscribed = true;
}

void BoxUIController::OnDestroy() {
    if (!_subscribed) return;
    // The shared pointer can still be set when the engine object behind it is already gone, so
    // both are tested before its events are touched. The placement controller needs only the null
    // test.
    if (_playerSelectionController && engine::Exists(_playerSelectionController.get())) {
        _playerSelectionController->OnGrippedEvent.Unsubscribe(this, &BoxUIController::OnGripped);
        _playerSelectionController->OnRemovedEvent.Unsubscribe(this, &BoxUIController::OnRemoved);
    }
    if (_placementController) _placementController->OnPlacementStartedEvent.Unsubscribe(this, &BoxUIController::OnPlacementStarted);
    _subscribed = false;
}

// Each button's own refresh on enable may hide it again (the tutorial gate).
void BoxUIController::Show(bool value) {
    // Goes through the handles, so a button that was not set or no longer exists is skipped and
    // the others still switch.
    for (auto* handle : {&_placeButton, &_throwBoxButton, &_toggleBoxButton, &_putProductAgainButton})
        if (auto* o = handle->Get()) o->SetActive(value);
}

// Gripping anything other than an order box leaves the buttons as they are.
void BoxUIController::OnGripped(IGrippable* grippable) {
    if (dynamic_cast<OrderBoxView*>(grippable)) Show(true);
}
void BoxUIController::OnRemoved(IGrippable*) { Show(false); }
// Nothing here listens for the end of a placement, so this controller shows the group again only
// when an order box is next gripped.
void BoxUIController::OnPlacementStarted(PlacementModule::IPlaceable*) { Show(false); }

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
