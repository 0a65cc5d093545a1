/*
 * Each tick casts a ray from the camera, keeps the nearest usable object as the focus and lights
 * its highlight, the button and the crosshair in one colour. Button and touch handlers do not
 * choose the focus: they act on what the last Tick stored in _selectedInteractable, and Use is
 * where the object is told to act. A touch counts only when its own ray meets that focused object.
 * The focus can be destroyed between or during these calls, so handlers read it again through
 * TrackedRef and check for null.
 */
#include "store/interaction/InteractionController.h"

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/camera/Camera.h"
#include "store/interaction/InteractionConfig.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

using Gameplay::TouchInputModule::InputInfo;
using HighlightModule::IColoredHighlightable;
using HighlightModule::IHighlightable;
using HighlightModule::IInteractableHighlight;
using PlayerModule::PlayerState;

InteractionController::InteractionController(std::shared_ptr<InteractionButton> interactionButton,
                                             std::shared_ptr<PlayerModule::PlayerCamera> playerCamera,
                                             std::shared_ptr<CrossHairView> crossHairView,
                                             std::shared_ptr<PlayerStateController> playerStateController,
                                             std::shared_ptr<Gameplay::TouchInputModule::TouchInputController> touchInputController,
                                             std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer)
    : _interactionButton(std::move(interactionButton)),
      _playerCamera(std::move(playerCamera)),
      _crossHairView(std::move(crossHairView)),
      _playerStateController(std::move(playerStateController)),
      _touchInputController(std::move(touchInputController)),
      _scenePanelContainer(std::move(scenePanelContainer)) {
    if (_interactionButton) {
        _interactionButton->OnClickedEvent.Subscribe(this, &InteractionController::OnClicked);
        // Both handlers hear the same holding event. Each checks the focused object's type, so an
        // object responds to one of them at most.
        _interactionButton->OnHoldingEvent.Subscribe(this, &InteractionController::LongPress);
        _interactionButton->OnHoldingEvent.Subscribe(this, &InteractionController::Hold);
        _interactionButton->OnPointerDownEvent.Subscribe(this, &InteractionController::OnPointerDown);
    }
    if (_touchInputController) {
        _touchInputController->OnTappingEvent.Subscribe(this, &InteractionController::OnTapping);
        _touchInputController->OnTappedDownEvent.Subscribe(this, &InteractionController::OnTappedDown);
        _touchInputController->OnTappedUpEvent.Subscribe(this, &InteractionController::OnTappedUp);
    }
}

// Undoes the constructor's subscriptions one for one. A handler added there needs its match here,
// or the event would keep a pointer to a dead controller.
void InteractionController::Dispose() {
    if (_disposed) return;
    _disposed = true;
    // The button is a scene component and may already be gone at scene teardown.
    if (_interactionButton && engine::Exists(_interactionButton.get())) {
        _interactionButton->OnClickedEvent.Unsubscribe(this, &InteractionController::OnClicked);
        _interactionButton->OnHoldingEvent.Unsubscribe(this, &InteractionController::LongPress);
        _interactionButton->OnHoldingEvent.Unsubscribe(this, &InteractionController::Hold);
        _interactionButton->OnPointerDownEvent.Unsubscribe(this, &InteractionController::OnPointerDown);
    }
    if (_touchInputController) {
        _touchInputController->OnTappingEvent.Unsubscribe(this, &InteractionController::OnTapping);
        _touchInputController->OnTappedDownEvent.Unsubscribe(this, &InteractionController::OnTappedDown);
        _touchInputController->OnTappedUpEvent.Unsubscribe(this, &InteractionController::OnTappedUp);
    }
}

// The returned hit points into _hitCaches, which the next call overwrites,
// GetPressedInteractable's included, so it must be used before then.
InteractionController::Pick InteractionController::PickAlong(const engine::Ray& ray) {
    const int count = engine::Physics::RaycastNonAlloc(ray, _hitCaches.data(), static_cast<int>(_hitCaches.size()),
                                                       InteractionConfig::RAY_DISTANCE, InteractionConfig::InteractionLayerMask());
    Pick best;
    float bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = _hitCaches[static_cast<std::size_t>(i)];
        engine::GameObject* object = hit.gameObject();
        if (!object) continue;
        auto* interactable = object->GetComponentInParent<IInteractable>();
        if (!interactable || !interactable->CanInteract()) continue;
        // The hits are not taken to be sorted: usable objects at 3.0 and then 2.0 leave 2.0 as the
        // best. An unusable one at 1.2 was skipped above and does not hide them. The first test is
        // needed because bestDistance starts at 0. On a tie the later hit wins.
        if (!best.interactable || hit.distance <= bestDistance) {
            best.interactable = interactable;
            best.hit = &hit;
            bestDistance = hit.distance;
        }
    }
    return best;
}

IInteractable* InteractionController::GetPressedInteractable(InputInfo inputInfo) {
    engine::Camera* camera = _playerCamera ? _playerCamera->Camera() : nullptr;
    if (!camera) return nullptr;
    return PickAlong(camera->ScreenPointToRay(inputInfo.MouseScreenPosition)).interactable;
}

void InteractionController::Tick() {
    if (_playerStateController && _playerStateController->HasState(PlayerState::IsInteractionBlocked)) {
        LoseFocus();
        return;
    }
    engine::Camera* camera = _playerCamera ? _playerCamera->Camera() : nullptr;
    if (!camera) {
        LoseFocus();
        return;
    }
    const engine::Transform& eye = camera->transform();
    const Pick pick = PickAlong(engine::Ray(eye.position(), eye.forward()));
    if (!pick.interactable) {
        LoseFocus();
        return;
    }

    IInteractable* previous = _selectedInteractable.Get();
    _selectedInteractable = pick.interactable;
    _hitPoint = pick.hit->point;
    // A press belongs to the object it began on. If the view moves from A to B with the button
    // held, LongPress finds no match and stays idle until the next press, even when the view
    // returns to A.
    if (previous != pick.interactable) {
        OnInteractableFocused.Invoke(pick.interactable);
        _clickStartedInteractable.Reset();
    }
    OnInteractableFocusedOnUpdate.Invoke(pick.interactable);
    // A listener may have destroyed or disabled what was hit; the pick is redone next frame.
    IInteractable* focused = _selectedInteractable.Get();
    engine::GameObject* hitObject = pick.hit->gameObject();
    if (!focused || !hitObject) return;

    IHighlightable* highlight = hitObject->GetComponentInParent<IHighlightable>();
    // An object without a highlight keeps the focus and stays usable; only the old lighting goes.
    if (!highlight) {
        CloseLastHighlight();
        if (_interactionButton) _interactionButton->CloseHighlight();
        if (_crossHairView) _crossHairView->CloseHighlight();
        return;
    }
    if (!(_lastHighlightable == highlight)) CloseLastHighlight();
    engine::Color colour = engine::Color::white();
    if (auto* coloured = dynamic_cast<IColoredHighlightable*>(highlight))
        colour = coloured->HighlightColor();
    else if (auto* perObject = dynamic_cast<IInteractableHighlight*>(highlight))
        colour = perObject->GetColor(focused);
    if (_interactionButton) _interactionButton->Highlight(colour);
    if (_crossHairView) _crossHairView->Highlight(colour);
    highlight->Highlight(colour);
    _lastHighlightable = highlight;
    _currentInteractionInfo.HitPosition = _hitPoint;
}

void InteractionController::CloseLastHighlight() {
    if (IHighlightable* last = _lastHighlightable.Get()) last->CloseHighlight();
    _lastHighlightable.Reset();
}

void InteractionController::LoseFocus() {
    CloseLastHighlight();
    if (_interactionButton) _interactionButton->CloseHighlight();
    if (_crossHairView) _crossHairView->CloseHighlight();
    // LoseFocus runs on every frame without a target, so this test limits the events to the first
    // of them. Listeners still find a living lost object in CurrentInteractable, as the reset
    // comes after. A direct move from one object to another does not pass through here and raises
    // OnInteractableFocused alone.
    if (_selectedInteractable.WasSet()) {
        // A focused object destroyed since has nobody to name; its progress still ends.
        if (IInteractable* lost = _selectedInteractable.Get()) OnInteractableLoseFocused.Invoke(lost);
        _longPressTimer = 0;
        LongPressUpdateEvent.Invoke(0.0f);
    }
    _selectedInteractable.Reset();
    _currentInteractionInfo = InteractionInfo{};
}

void InteractionController::Use(IInteractable* interactable) {
    OnInteractionStartedEvent.Invoke(interactable);
    interactable->Interact(_currentInteractionInfo);
}

void InteractionController::OnPointerDown() {
    IInteractable* focused = _selectedInteractable.Get();
    if (!focused) return;
    _clickStartedInteractable = focused;
    _longPressTimer = 0;
    // A full timer makes the first Hold act at once: 0.15 + 0.02 = 0.17 s gives one use and leaves
    // 0.02 s towards the next.
    _holdTimer = HOLD_COOLDOWN;
}

void InteractionController::Hold() {
    IInteractable* focused = _selectedInteractable.Get();
    if (!focused || focused->GetInteractionType() != InteractionType::ClickAndHold) return;
    _holdTimer += engine::Time::deltaTime();
    // A slow frame is caught up: 0.02 + 0.30 = 0.32 s gives two uses and leaves 0.02 s. The focus
    // is read again before each, since a use may destroy the object.
    while (_holdTimer >= HOLD_COOLDOWN) {
        focused = _selectedInteractable.Get();
        if (!focused) break;
        Use(focused);
        _holdTimer -= HOLD_COOLDOWN;
    }
}

void InteractionController::LongPress() {
    IInteractable* focused = _selectedInteractable.Get();
    if (!focused || focused->GetInteractionType() != InteractionType::LongPress || !(_clickStartedInteractable == focused)) return;
    _longPressTimer += engine::Time::deltaTime();
    // Progress is a share of the duration: 0.07 s reports 0.2, and exactly 0.35 s reports 1
    // without a use. Past that, the progress returns to 0 before the use runs.
    if (_longPressTimer > LONG_PRESS_DURATION) {
        LongPressUpdateEvent.Invoke(0.0f);
        Use(focused);
    } else {
        LongPressUpdateEvent.Invoke(_longPressTimer / LONG_PRESS_DURATION);
    }
}

void InteractionController::OnClicked() {
    // A release ends the progress whatever has the focus. The use then depends on the object
    // focused now, not on the one the press began on.
    _longPressTimer = 0;
    LongPressUpdateEvent.Invoke(0.0f);
    IInteractable* focused = _selectedInteractable.Get();
    if (focused && focused->GetInteractionType() == InteractionType::DefaultClick) Use(focused);
}

bool InteractionController::TouchOnFocused(InputInfo inputInfo) {
    if (_scenePanelContainer && _scenePanelContainer->IsAnyPanelActive()) return false;
    IInteractable* focused = _selectedInteractable.Get();
    // Without the null test, a touch on empty space while nothing is focused would compare null
    // with null and count as a match.
    return focused && GetPressedInteractable(inputInfo) == focused;
}

void InteractionController::OnTappedDown(InputInfo inputInfo) {
    if (TouchOnFocused(inputInfo)) OnPointerDown();
}

void InteractionController::OnTapping(InputInfo inputInfo) {
    // Touches drive LongPress but not Hold, whose repeats come from the button.
    if (TouchOnFocused(inputInfo)) LongPress();
}

void InteractionController::OnTappedUp(InputInfo inputInfo) {
    if (TouchOnFocused(inputInfo)) OnClicked();
}

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
