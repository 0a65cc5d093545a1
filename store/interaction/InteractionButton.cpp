/*
 * Turns pointer presses into click, hold and press events, and shows or hides the highlight ring
 * on request.
 */
#include "store/interaction/InteractionButton.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

void InteractionButton::OnPointerDown(engine::ui::PointerEventData&) {
    // The flag changes before the event here and in OnPointerUp, so handlers that ask IsPressing()
    // get the new state.
    _isPressing = true;
    OnPointerDownEvent.Invoke();
}

void InteractionButton::OnPointerUp(engine::ui::PointerEventData&) {
    _isPressing = false;
    OnClickedEvent.Invoke();
}

// Leaves the pressed state alone, so no holding events follow.
void InteractionButton::OnClick() { OnClickedEvent.Invoke(); }

void InteractionButton::Update() {
    if (_isPressing) OnHoldingEvent.Invoke();
}

// A button hidden mid-press gets no pointer up; it must not keep holding.
void InteractionButton::OnDisable() { _isPressing = false; }

void InteractionButton::Highlight(engine::Color colour) {
    auto* image = _highlightImage.Get();
    if (!image) return;
    image->SetColor(colour);
    image->gameObject()->SetActive(true);
}

void InteractionButton::CloseHighlight() {
    if (auto* image = _highlightImage.Get()) image->gameObject()->SetActive(false);
}

engine::Vector3 InteractionButton::GetTutorialPosition() const {
    // Falls back to the button's own position when no tutorial point is set.
    auto* point = _tutorialPosition.Get();
    return point ? point->transform().position() : transform().position();
}

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
