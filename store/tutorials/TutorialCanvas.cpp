/*
 * Drives the tutorial overlay: assistant text, tint, HUD alphas and an edge pointer towards a
 * followed arrow. Text and panel requests pass through a two-level scheme in which an active
 * override keeps the display and the tutorial's own requests are stored until it ends. Arrow
 * events start and stop per-frame ticking, and each tick projects the arrow's target and places or
 * hides the pointer. Scene references may be null, and operations on a missing one are skipped.
 * References should be set before Construct, which resets the overlay through them.
 */
#include "store/tutorials/TutorialCanvas.h"

#include <cmath>

#include "framework/util/TransformHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/ui/Screen.h"
#include "platform/tween/Targets.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using engine::Vector2;
using engine::Vector3;
using Gameplay::Utility::TransformHelper;

void TutorialCanvas::SetReferences(const References& references) { _refs = references; }

using LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicator;
using LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController;

// May be called again: the old controller's events are dropped first, so the canvas never listens
// to two controllers.
void TutorialCanvas::Construct(std::shared_ptr<ArrowIndicatorController> arrowIndicatorController,
                               std::shared_ptr<LumaroSimulator::Scripts::Runtime::TickableModule::TickableController> tickableController,
                               std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerCamera> playerCamera) {
    if (_arrowIndicatorController) {
        _arrowIndicatorController->OnArrowIndicatorShown.Unsubscribe(this, &TutorialCanvas::OnArrowShown);
        _arrowIndicatorController->OnArrowIndicatorHidden.Unsubscribe(this, &TutorialCanvas::OnArrowHidden);
    }
    _arrowIndicatorController = std::move(arrowIndicatorController);
    if (_arrowIndicatorController) {
        _arrowIndicatorController->OnArrowIndicatorShown.Subscribe(this, &TutorialCanvas::OnArrowShown);
        _arrowIndicatorController->OnArrowIndicatorHidden.Subscribe(this, &TutorialCanvas::OnArrowHidden);
    }
    _tickableController = std::move(tickableController);
    _playerCamera = std::move(playerCamera);
    HideEverything();
}

// The tint fades out rather than vanishing. During an override the panel request is only stored,
// so an override text stays visible. The pointer and the override itself are left alone.
TutorialCanvas& TutorialCanvas::HideEverything() {
    SetRaycastBlocker(false);
    SetTint(0, false);
    SetAssistantPanel(false);
    SetButtonsAlpha(1);
    SetOthersAlpha(1);
    SetAssistantCanvasOnTop(false);
    return *this;
}

TutorialCanvas& TutorialCanvas::SetTint(float tintValue, bool instant) {
    engine::ui::Image* tint = _refs.tint;
    if (!tint) return *this;
    // A fade still in progress would keep writing alpha over the new value, so it is stopped for
    // instant changes too.
    _tintTween.Kill();
    if (instant) {
        tint->SetAlpha(tintValue);
    } else {
        _tintTween = tween::FadeTo([tint] { return tint->color().a; }, [tint](float a) { tint->SetAlpha(a); }, tintValue, TINT_FADE_DURATION);
        _tintTween.SetTarget(tint->gameObject());
    }
    return *this;
}

TutorialCanvas& TutorialCanvas::SetAssistantPanel(bool status) {
    if (_assistantOverride) _savedAssistantTextStatus = status;
    else DisplayAssistantPanel(status);
    return *this;
}

TutorialCanvas& TutorialCanvas::SetAssistantText(const std::string& text) {
    if (_assistantOverride) {
        _savedAssistantText = text;
    } else {
        _savedAssistantText.clear();
        DisplayAssistantText(text);
    }
    return *this;
}

TutorialCanvas& TutorialCanvas::SetAssistantTextOverride(bool overrideStatus, const std::string& text) {
    if (overrideStatus) {
        // Saved only on the first "on". A second one replaces the override text, and saving again
        // would store the first override's text as if it were the tutorial's. Example: the
        // tutorial shows A, overrides B and C follow, the tutorial then sets D, and "off" brings
        // back D.
        if (!_assistantOverride) {
            _savedAssistantTextStatus = IsAssistantPanelShown();
            _savedAssistantText = DisplayedAssistantText();
        }
        _assistantOverride = true;
        DisplayAssistantText(text);
        DisplayAssistantPanel(true);
        return *this;
    }
    // The override keeps its own flag, so "off" ends it even when the text it
    // covered was empty.
    if (!_assistantOverride) return *this;
    // Cleared before the setters below, which would otherwise store the values again instead of
    // displaying them.
    _assistantOverride = false;
    // A copy is required: SetAssistantText takes a reference and clears _savedAssistantText before
    // displaying, so passing the member itself would display an empty string.
    const std::string saved = _savedAssistantText;
    const bool status = _savedAssistantTextStatus;
    SetAssistantText(saved);
    SetAssistantPanel(status);
    return *this;
}

TutorialCanvas& TutorialCanvas::SetButtonsAlpha(float alpha) {
    if (_refs.buttonsCanvasGroup) _refs.buttonsCanvasGroup->SetAlpha(alpha);
    if (_refs.joystickCanvasGroup) _refs.joystickCanvasGroup->SetAlpha(alpha);
    return *this;
}

TutorialCanvas& TutorialCanvas::SetOthersAlpha(float alpha) {
    for (auto* group : _refs.otherCanvasGroups)
        if (group) group->SetAlpha(alpha);
    return *this;
}

TutorialCanvas& TutorialCanvas::ShowOnlyJoystick() {
    SetButtonsAlpha(0);
    SetOthersAlpha(0);
    // Has to come last, because SetButtonsAlpha(0) also makes the joystick transparent.
    if (_refs.joystickCanvasGroup) _refs.joystickCanvasGroup->SetAlpha(1);
    return *this;
}

TutorialCanvas& TutorialCanvas::SetRaycastBlocker(bool block) {
    if (_refs.canvasGroup) _refs.canvasGroup->SetBlocksRaycasts(block);
    if (_refs.tint) _refs.tint->SetRaycastTarget(block);
    return *this;
}

TutorialCanvas& TutorialCanvas::SetAssistantCanvasOnTop(bool status) {
    if (_refs.assistantCanvas) _refs.assistantCanvas->SetSortingOrder(status ? ASSISTANT_ON_TOP_SORTING_ORDER : ASSISTANT_BELOW_SORTING_ORDER);
    return *this;
}

bool TutorialCanvas::IsAssistantPanelShown() const { return _refs.assistantPanel && _refs.assistantPanel->activeSelf(); }

std::string TutorialCanvas::DisplayedAssistantText() const { return _refs.assistantText ? _refs.assistantText->text() : std::string(); }

void TutorialCanvas::DisplayAssistantText(const std::string& text) {
    if (_refs.assistantText) _refs.assistantText->SetText(text);
}

void TutorialCanvas::DisplayAssistantPanel(bool status) {
    if (_refs.assistantPanel) _refs.assistantPanel->SetActive(status);
}

// A new arrow replaces the one followed so far. The registration check keeps the canvas from being
// added twice when arrows are shown in succession.
void TutorialCanvas::OnArrowShown(ArrowIndicator* arrowIndicator) {
    _arrowIndicator = arrowIndicator;
    auto* runner = LumaroSimulator::Scripts::Runtime::TickableModule::TickableController::GetTickableRunner();
    if (runner && !runner->IsRegistered(this)) runner->Register(this);
}

void TutorialCanvas::OnArrowHidden(ArrowIndicator*) {
    _arrowIndicator = nullptr;
    Unregister();
    // No further tick will update the pointer after Unregister, so it has to be hidden here.
    if (_refs.arrowIndicatorUi) _refs.arrowIndicatorUi->SetActive(false);
}

void TutorialCanvas::Unregister() {
    auto* runner = LumaroSimulator::Scripts::Runtime::TickableModule::TickableController::GetTickableRunner();
    if (runner && runner->IsRegistered(this)) runner->Remove(this);
}

std::optional<TutorialCanvas::PointerPlacement> TutorialCanvas::PlacePointer(Vector3 projected, float width, float height) {
    float x = projected.x, y = projected.y;
    // The comparisons are strict, so a point exactly on a screen border still gets a pointer.
    if (projected.z > 0 && x > 0 && x < width && y > 0 && y < height) return std::nullopt;
    if (projected.z < 0) {
        x = -x;
        y = -y;
    }
    const float cx = width / 2, cy = height / 2;
    // Subtracting a quarter turn makes 0 mean straight up. With this shift the slope below equals
    // dy / dx measured from the screen centre.
    const float angle = std::atan2(y - cy, x - cx) - static_cast<float>(M_PI) / 2;
    const float slope = std::cos(angle) / -std::sin(angle);
    // Starts on the top or bottom line at 90% of the half height. On a 1920 x 1080 screen, a point
    // at (2960, 1040) in front of the camera has slope 500 / 2000 = 0.25, so py = 486 and px =
    // 1944.
    float py = std::cos(angle) > 0 ? 0.9f * cy : -0.9f * cy;
    float px = py / slope;
    // Too far sideways, so px is clamped and py recomputed to stay on the same ray. In the example
    // px becomes 864 and py 216, which places the pointer at (1824, 756), turned by about -76
    // degrees.
    if (px > 0.9f * cx) {
        px = 0.9f * cx;
        py = 0.9f * cx * slope;
    } else if (px < -0.9f * cx) {
        px = -0.9f * cx;
        py = -0.9f * cx * slope;
    }
    return PointerPlacement{Vector2(cx + px, cy + py), angle * 57.29578f};
}

void TutorialCanvas::Tick() {
    ArrowIndicator* arrow = _arrowIndicator.Get();
    engine::Camera* camera = _playerCamera ? _playerCamera->Camera() : nullptr;
    if (!arrow || !camera || !_refs.arrowIndicatorUi) return;
    const auto& screen = engine::Screen::Current();
    auto placement = PlacePointer(camera->WorldToScreenPoint(arrow->Target()), static_cast<float>(screen.width()),
                                  static_cast<float>(screen.height()));
    // The canvas stays registered while the target is on screen, so the pointer returns once the
    // target leaves it.
    if (!placement) {
        _refs.arrowIndicatorUi->SetActive(false);
        return;
    }
    _refs.arrowIndicatorUi->SetActive(true);
    _refs.arrowIndicatorUi->transform().SetPosition(Vector3(placement->position.x, placement->position.y, 0));
    TransformHelper::SetZAngle(_refs.arrowIndicatorUi->transform(), placement->rotationZ);
    // The opposite local angle cancels the pointer's turn for a mark parented to it, keeping the
    // mark upright.
    if (_refs.exclamationMark) TransformHelper::SetLocalZAngle(_refs.exclamationMark->transform(), -placement->rotationZ);
}

// The events, the tick runner and the fade all hold raw pointers to this canvas or its tint, so
// each is released before the object goes away.
void TutorialCanvas::OnDestroy() {
    if (_arrowIndicatorController) {
        _arrowIndicatorController->OnArrowIndicatorShown.Unsubscribe(this, &TutorialCanvas::OnArrowShown);
        _arrowIndicatorController->OnArrowIndicatorHidden.Unsubscribe(this, &TutorialCanvas::OnArrowHidden);
        _arrowIndicatorController.reset();
    }
    _tintTween.Kill();
    Unregister();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
