/*
 * Draws the tutorial overlay: a dimmed background, a text pop-up, an arrow, an animated hand and
 * scene UI raised above the dimming. Toggle applies one TutorialInfo, first stopping the fades and
 * putting back what the previous one raised, then placing and animating each part. Separately,
 * panel events switch the overlay's canvas off while a settings or level-up panel is open, leaving
 * the object active. A tutorial can also await a background click, passed through two flags.
 * Looping tweens hold raw pointers to the widgets, so they are killed on hide or destroy.
 */
#include "store/tutorials/InGameTutorialInfoPanel.h"

#include <algorithm>

#include "framework/settings/SettingsPanel.h"
#include "store/levels/LevelUpUIPanel.h"
#include "framework/util/ImageHelper.h"
#include "framework/util/TransformHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/ui/Screen.h"
#include "platform/tween/Targets.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Gameplay::Utility::TransformHelper;
using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;

namespace {
// Panels in front of which the overlay stands down.
bool HidesOverlay(UIPanel* panel) {
    return dynamic_cast<KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel*>(panel) != nullptr ||
           dynamic_cast<LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpUIPanel*>(panel) != nullptr;
}

float AlphaOf(engine::ui::Graphic* g) { return g ? g->color().a : 0.0f; }
}  // namespace

void InGameTutorialInfoPanel::Awake() { SubscribeOnce(); }

void InGameTutorialInfoPanel::SubscribeOnce() {
    if (_subscribed) return;
    _subscribed = true;
    // The event outlives this panel, so OnDestroy has to remove the subscription.
    UIPanel::OnToggledEvent().Subscribe(this, &InGameTutorialInfoPanel::OnPanelToggled);
}

void InGameTutorialInfoPanel::OnDestroy() {
    if (_subscribed) UIPanel::OnToggledEvent().Unsubscribe(this, &InGameTutorialInfoPanel::OnPanelToggled);
    _subscribed = false;
    // The loops have no end of their own and would go on touching the widgets after the panel is
    // gone.
    _arrowAnimationSequence.Kill();
    _handAnimationSequence.Kill();
    _backgroundTween.Kill();
    _popUpTween.Kill();
    _textTween.Kill();
    UIPanel::OnDestroy();
}

void InGameTutorialInfoPanel::Toggle(bool value, const TutorialInfo& info) {
    if (_refs.tapToContinueText) _refs.tapToContinueText->SetActive(value && info.isTapToContinueButtonActive);
    // Stopped before anything is set, or a running fade or scale would overwrite the new values.
    _backgroundTween.Kill();
    _popUpTween.Kill();
    if (_refs.backgroundImage) _refs.backgroundImage->gameObject()->SetActive(info.isBackgroundActive);
    if (_refs.infoPopUp) _refs.infoPopUp->SetActive(value);
    gameObject()->SetActive(value);
    // Done on both showing and hiding, and before the new objects are lifted, so the list holds
    // just the current info's objects.
    RestoreLiftedObjects();

    if (!value) {
        // Alpha and pop-up scale go to zero so that the next showing fades and grows in from
        // nothing.
        if (_refs.backgroundImage) _refs.backgroundImage->SetAlpha(0);
        if (_refs.infoPopUp) {
            _refs.infoPopUp->SetActive(false);
            _refs.infoPopUp->transform().SetLocalScale(Vector3(0));
        }
        StopHandAnimation();
        _arrowAnimationSequence.Kill();
        if (_refs.handImage) _refs.handImage->gameObject()->SetActive(false);
        if (_refs.arrow) _refs.arrow->SetActive(false);
        return;
    }

    for (GameObject* object : info.highlightUIInfo.uiObjects)
        if (object) LiftObject(object);
    // The overlay listens for the panels that hide it for its whole life, so a panel
    // closed while the overlay was hidden is still heard.
    SubscribeOnce();
    // If a hiding panel is already open the overlay is set up in full but stays invisible until
    // OnPanelToggled enables the canvas.
    if (_refs.canvas) _refs.canvas->SetEnabled(!IsHidingPanelOpen());

    if (_refs.infoPopUp) {
        const bool shown = info.infoPopUpInfo.isInfoPopUpActive;
        _refs.infoPopUp->SetActive(shown);
        if (shown) {
            _refs.infoPopUp->transform().SetPosition(ToScreen(info.infoPopUpInfo.positionInfo));
            // Grows from the current scale: from zero after a hide, but with no visible growth if
            // the pop-up was already at full size.
            _popUpTween = tween::ScaleTo(_refs.infoPopUp, 1.0f, FADE_DURATION);
            if (auto* rect = _refs.infoPopUp->GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta(info.infoPopUpInfo.size);
            if (_refs.infoText) _refs.infoText->SetText(info.infoPopUpInfo.infoText);
        } else {
            _refs.infoPopUp->transform().SetLocalScale(Vector3(0));
        }
    }

    if (_refs.arrow) {
        _arrowAnimationSequence.Kill();
        _refs.arrow->SetActive(info.arrowInfo.isArrowActive);
        _refs.arrow->transform().SetPosition(ToScreen(info.arrowInfo.positionInfo));
        TransformHelper::SetZAngle(_refs.arrow->transform(), info.arrowInfo.rotationZ);
        if (info.arrowInfo.isArrowActive) {
            // Read after SetPosition, because the bobbing runs in local space around the place
            // just set.
            const Vector3 start = _refs.arrow->transform().localPosition();
            // One hundredth of the screen height, so the movement looks alike at different
            // resolutions: 10.8 units on a screen 1080 high.
            const float drop = static_cast<float>(engine::Screen::Height()) / 100.0f;
            _arrowAnimationSequence =
                tween::LocalMoveTo(_refs.arrow, start - Vector3(0, drop, 0), 0.5f).SetLoops(-1, tween::LoopType::Yoyo).SetUpdate(true);
        }
    }

    if (_refs.handImage) {
        GameObject* hand = _refs.handImage->gameObject();
        // Stops the old loop before the hand is moved, since a running swipe would pull it back to
        // its own path.
        StopHandAnimation();
        hand->SetActive(info.handInfo.isHandActive);
        hand->transform().SetPosition(ToScreen(info.handInfo.positionInfo));
        TransformHelper::SetZAngle(hand->transform(), info.handInfo.rotationZ);
        Gameplay::Utility::ImageHelper::FixToWidth(_refs.handImage, info.handInfo.widthSize);
        if (info.handInfo.isHandActive) {
            // Any action type other than Scale is played as a swipe along `direction`.
            if (info.handInfo.handActionInfo.handActionType == HandActionType::Scale) StartPulse();
            else StartSwipe(info.handInfo.handActionInfo.direction, true);
        }
    }

    if (_refs.pinchObject) _refs.pinchObject->SetActive(info.isPinchActive);

    if (info.isBackgroundActive && _refs.backgroundImage) {
        engine::ui::Image* bg = _refs.backgroundImage;
        // Starts from the present alpha, so going from one shown step to the next does not flash
        // back to clear.
        _backgroundTween = tween::FadeTo([bg] { return bg->color().a; }, [bg](float a) { bg->SetAlpha(a); }, BACKGROUND_ALPHA, FADE_DURATION);
    }
}

void InGameTutorialInfoPanel::OnPanelToggled(UIPanel* panel, bool opening) {
    if (!panel || !HidesOverlay(panel)) return;
    // Removes this panel's old entry along with dead handles, so a panel opened twice is listed
    // once and a single close takes it off.
    std::erase_if(_openHidingPanels, [panel](const engine::Handle<UIPanel>& h) { return !h.Get() || h.Get() == panel; });
    if (opening) _openHidingPanels.emplace_back(panel);
    // With both hiding panels open, closing one leaves the other listed and the canvas stays off.
    if (_refs.canvas) _refs.canvas->SetEnabled(!IsHidingPanelOpen());
}

bool InGameTutorialInfoPanel::IsHidingPanelOpen() const {
    // Handles that no longer resolve do not count, so a panel destroyed without a closing event
    // does not keep the overlay hidden.
    return std::any_of(_openHidingPanels.begin(), _openHidingPanels.end(), [](const engine::Handle<UIPanel>& h) { return h.Get() != nullptr; });
}

Vector3 InGameTutorialInfoPanel::ToScreen(const PositionInfo& position) const {
    // Screen positions are taken as they are with z set to 0; other positions go through the main
    // camera, or keep their x and y when there is none.
    if (position.PositionType == PositionType::Screen) return Vector3(position.Position.x, position.Position.y, 0);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return Vector3(position.Position.x, position.Position.y, 0);
    const Vector3 s = camera->WorldToScreenPoint(position.Position);
    // The overlay's canvas covers the screen, so its rectangle is the camera's pixels.
    return Vector3(s.x, s.y, 0);
}

void InGameTutorialInfoPanel::LiftObject(GameObject* object) {
    auto* canvas = object->GetComponentExact<engine::ui::Canvas>();
    if (!canvas) canvas = object->AddComponent<engine::ui::Canvas>();
    canvas->SetOverrideSorting(true);
    // One step above the overlay puts the object in front of the dimming: with the overlay at
    // order 20 it gets 21. Without a canvas the constant stands in for the overlay's order.
    canvas->SetSortingOrder((_refs.canvas ? _refs.canvas->sortingOrder() : OVERLAY_SORTING_ORDER) + 1);
    canvas->SetAdditionalShaderChannels(1);
    if (!object->GetComponentExact<engine::ui::GraphicRaycaster>()) object->AddComponent<engine::ui::GraphicRaycaster>();
    _highlightedUIObjects.emplace_back(object);
}

void InGameTutorialInfoPanel::RestoreLiftedObjects() {
    for (auto& handle : _highlightedUIObjects) {
        GameObject* object = handle.Get();
        if (!object) continue;
        if (auto* r = object->GetComponentExact<engine::ui::GraphicRaycaster>()) GameObject::Destroy(r);
        if (auto* c = object->GetComponentExact<engine::ui::Canvas>()) GameObject::Destroy(c);
    }
    // Emptying the list makes a second call do nothing; objects destroyed while lifted were
    // skipped above.
    _highlightedUIObjects.clear();
}

void InGameTutorialInfoPanel::StopHandAnimation() {
    _handAnimationSequence.Kill();
    _handAnimationSequence = {};
    // A swipe stopped in mid-fade would leave the hand partly transparent, so alpha is restored if
    // that swipe asked for it.
    if (_swipeResetsAlpha && _refs.handImage) _refs.handImage->SetAlpha(1);
    _swipeResetsAlpha = false;
}

void InGameTutorialInfoPanel::StartPulse() {
    GameObject* hand = _refs.handImage->gameObject();
    hand->transform().SetLocalScale(Vector3(PULSE_SCALE));
    // Shrinks to three quarters of the starting scale and back without end; the scale is set just
    // above so that each pulse begins from the same size.
    _handAnimationSequence = tween::ScaleTo(hand, PULSE_SCALE * 0.75f, PULSE_DURATION).SetLoops(-1, tween::LoopType::Yoyo).SetUpdate(true);
}

void InGameTutorialInfoPanel::StartSwipe(Vector2 direction, bool resetAlphaOnStop) {
    engine::ui::Image* image = _refs.handImage;
    GameObject* hand = image->gameObject();
    const Vector3 start = hand->transform().localPosition();
    // `direction` is an offset, not a unit vector: from (100, 50) a direction of (200, 0) ends at
    // (300, 50).
    const Vector3 end = start + Vector3(direction.x, direction.y, 0);
    image->SetAlpha(1);
    auto getAlpha = [image] { return AlphaOf(image); };
    auto setAlpha = [image](float a) { image->SetAlpha(a); };
    tween::Sequence s = tween::NewSequence();
    s.Append(tween::LocalMoveTo(hand, end, SWIPE_DURATION));
    // Inserted at a time on the sequence rather than appended, so the hand can fade while it is
    // still moving.
    s.Insert(SWIPE_FADE_START, tween::FadeTo(getAlpha, setAlpha, 0.0f, FADE_DURATION));
    // Queued between the move and the fade-in, so the hand reappears at the start instead of
    // sliding back to it.
    s.AppendCallback([hand, start] { hand->transform().SetLocalPosition(start); });
    s.Append(tween::FadeTo(getAlpha, setAlpha, 1.0f, FADE_DURATION));
    s.SetLoops(-1, tween::LoopType::Restart).SetUpdate(true);
    _handAnimationSequence = s;
    // Remembered for StopHandAnimation, which runs later and cannot otherwise tell how this swipe
    // was started.
    _swipeResetsAlpha = resetAlphaOnStop;
}

void InGameTutorialInfoPanel::DisplayDrawItSection(bool status) {
    engine::ui::Image* back = _refs.textBackgroundImage;
    engine::ui::Text* text = _refs.tutorialText;
    if (back) tween::FadeTo([back] { return back->color().a; }, [back](float a) { back->SetAlpha(a); }, status ? 1.0f : 0.0f, FADE_DURATION);
    if (!text) return;
    // Ends an earlier pulse before the new fade, so that two pulses do not work on the same text.
    _textTween.Kill();
    GameObject* textObject = text->gameObject();
    tween::FadeTo([text] { return text->color().a; }, [text](float a) { text->SetAlpha(a); }, status ? 1.0f : 0.0f, FADE_DURATION)
        .OnComplete([this, status, textObject] {
            if (status) {
                // The pulse waits for the fade to finish and then swings between the current scale
                // and 1.15.
                _textTween = tween::ScaleTo(textObject, 1.15f, 0.75f).SetLoops(-1, tween::LoopType::Yoyo);
            } else {
                _textTween.Kill();
                // Killing the pulse leaves the scale wherever it stopped, so it is set back to 1.
                textObject->transform().SetLocalScale(Vector3(1));
            }
        })
        .SetTarget(textObject);
}

void InGameTutorialInfoPanel::OnBackgroundClicked() {
    // Clicks outside a wait are dropped, so an early tap cannot satisfy a later wait.
    if (_isWaitingForUserInput) _isClicked = true;
}

async::Task<> InGameTutorialInfoPanel::WaitForUserInputAsync(async::CancellationToken token) {
    _isWaitingForUserInput = true;
    auto wait = async::WaitUntil([this] { return _isClicked; }, token);
    co_await wait;
    // The click is used up here, so the next wait needs a new one.
    _isClicked = false;
    _isWaitingForUserInput = false;
}

void InGameTutorialInfoPanel::PlayPinchAnimation(Vector2 direction, bool /*bothDirections*/) {
    if (!_refs.handImage) return;
    StopHandAnimation();
    // Passing false means that stopping this swipe leaves the hand's alpha as it is, unlike the
    // swipe started by Toggle.
    StartSwipe(direction, false);
}

bool InGameTutorialInfoPanel::IsShown() const {
    // Being active is not enough: while a hiding panel is open the object stays active but its
    // canvas is disabled, and this returns false.
    return gameObject()->activeInHierarchy() && (!_refs.canvas || _refs.canvas->enabled());
}

bool InGameTutorialInfoPanel::IsHandShown() const { return IsShown() && _refs.handImage && _refs.handImage->gameObject()->activeSelf(); }

// Zero stands for a missing hand image, and a hidden hand still reports its last position, so
// check IsHandShown first.
Vector3 InGameTutorialInfoPanel::HandPosition() const { return _refs.handImage ? _refs.handImage->transform().position() : Vector3(0); }

}  // namespace LumaroSimulator::TutorialModule::Scripts
