/*
 * Answers pointer events on buttons: a press tweens the target to a smaller scale, a release
 * tweens it back, and a click plays a sound. BaseButtonUI and ButtonAnimationComponent follow the
 * same path, sharing the constants and StopAnimation; the first is itself the button, the second
 * reads a separate selectable. Both need a press to record the scale before a release can restore
 * it.
 */
#include "framework/ui/ButtonWidgets.h"

#include "platform/tween/Targets.h"

namespace {

void StopAnimation(tween::Tween& t) {
    if (t.IsActive()) t.Kill();
}

}  // namespace

namespace KorvelGames::BaseProject::UI {

void BaseButtonUI::OnPointerDown(engine::ui::PointerEventData& e) {
    engine::ui::Button::OnPointerDown(e);
    engine::GameObject* target = targetScaleTransform.Get();
    if (!isAnimatedButton || !IsInteractable() || !target) return;
    // Recorded once only: a press during the release tween would otherwise take a half-restored
    // scale such as 0.97 as the full size and shrink to about 0.92.
    if (!_cachedInitialScale) {
        _initialButtonScale = target->transform().localScale();
        _cachedInitialScale = true;
    }
    StopAnimation(_playingAnimation);
    _playingAnimation = tween::ScaleTo(target, _initialButtonScale * DOWN_SCALE_MULTIPLIER, ANIMATION_DURATION);
}

// The recorded scale comes back on every release, even when the button stopped
// being interactable while held (it would otherwise stay shrunk).
void BaseButtonUI::OnPointerUp(engine::ui::PointerEventData& e) {
    engine::ui::Button::OnPointerUp(e);
    engine::GameObject* target = targetScaleTransform.Get();
    if (!isAnimatedButton || !target || !_cachedInitialScale) return;
    StopAnimation(_playingAnimation);
    _playingAnimation = tween::ScaleTo(target, _initialButtonScale, ANIMATION_DURATION);
}

void BaseButtonUI::OnDestroy() {
    StopAnimation(_playingAnimation);
    engine::ui::Button::OnDestroy();
}

}  // namespace KorvelGames::BaseProject::UI

void ButtonAnimationComponent::OnPointerDown(engine::ui::PointerEventData&) {
    engine::ui::Selectable* selectable = _selectable.Get();
    engine::GameObject* target = targetScaleTransform.Get();
    if (!selectable || !selectable->IsInteractable() || !target) return;
    if (!_initialButtonScale) _initialButtonScale = target->transform().localScale();
    StopAnimation(_playingAnimation);
    _playingAnimation = tween::ScaleTo(target, *_initialButtonScale * KorvelGames::BaseProject::UI::DOWN_SCALE_MULTIPLIER,
                                       KorvelGames::BaseProject::UI::ANIMATION_DURATION);
}

// Interactability is not asked for here, so a target whose selectable was disabled while held
// still grows back.
void ButtonAnimationComponent::OnPointerUp(engine::ui::PointerEventData&) {
    engine::GameObject* target = targetScaleTransform.Get();
    if (!_selectable.Get() || !target || !_initialButtonScale) return;
    StopAnimation(_playingAnimation);
    _playingAnimation = tween::ScaleTo(target, *_initialButtonScale, KorvelGames::BaseProject::UI::ANIMATION_DURATION);
}

void ButtonAnimationComponent::OnDestroy() { StopAnimation(_playingAnimation); }

namespace LumaroSimulator::Scripts::Runtime::UI {

void ButtonSoundComponent::OnPointerClick(engine::ui::PointerEventData&) {
    engine::ui::Selectable* selectable = _selectable.Get();
    // _audioService stays null until Construct hands one over; a click before that makes no sound.
    if (!selectable || !selectable->IsInteractable() || !_audioService) return;
    _audioService->PlayEffect(_soundKey, 1, 1, false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::UI
