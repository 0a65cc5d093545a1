/*
 * Declares one reusable overlay panel whose scene objects are handed in through SetReferences and
 * whose content is chosen for each call by the TutorialInfo given to Toggle. The tweens, the click
 * and waiting flags and the lists of lifted objects and open panels are members, so they persist
 * from one tutorial hint to the next and must be left in a state the next hint can start from.
 */
#pragma once
#include <vector>

#include "framework/ui/UIPanel.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Tween.h"
#include "store/tutorials/TutorialInfo.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// The tutorial overlay: a hand that pulses over or slides across a control, and an
// info pop-up, a bobbing arrow, a pinch hint, a dark background and UI objects lifted
// above the background. One copy serves every tutorial.
class InGameTutorialInfoPanel : public LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel {
public:
    static constexpr int OVERLAY_SORTING_ORDER = 50;
    static constexpr float BACKGROUND_ALPHA = 0.8f;
    static constexpr float FADE_DURATION = 0.3f;
    static constexpr float PULSE_SCALE = 0.8f;
    static constexpr float PULSE_DURATION = 0.5f;
    static constexpr float SWIPE_DURATION = 1.0f;
    static constexpr float SWIPE_FADE_START = 0.7f;

    // Non-owning raw pointers, null until SetReferences fills them. They can't tell when their
    // object is destroyed, so the objects must stay alive as long as the panel uses them.
    struct References {
        engine::ui::Image* backgroundImage = nullptr;
        engine::GameObject* infoPopUp = nullptr;
        engine::ui::Text* infoText = nullptr;
        engine::GameObject* arrow = nullptr;
        engine::ui::Image* handImage = nullptr;
        engine::GameObject* pinchObject = nullptr;
        engine::ui::Canvas* canvas = nullptr;
        engine::GameObject* tapToContinueText = nullptr;
        engine::ui::Text* tutorialText = nullptr;
        engine::ui::Image* textBackgroundImage = nullptr;
    };
    // Replaces the whole set: a field left unset in the argument becomes null here instead of
    // keeping its earlier value.
    void SetReferences(const References& references) { _refs = references; }
    const References& GetReferences() const { return _refs; }

    void Toggle(bool value, const TutorialInfo& tutorialInfo);
    void OnPanelToggled(UIPanel* panel, bool opening);

    void DisplayDrawItSection(bool status);
    void OnBackgroundClicked();
    async::Task<> WaitForUserInputAsync(async::CancellationToken token);
    void PlayPinchAnimation(engine::Vector2 direction, bool bothDirections);

    // What a player sees: the overlay is up, its canvas draws, and the hand shows.
    bool IsShown() const;
    bool IsHandShown() const;
    engine::Vector3 HandPosition() const;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Vector3 ToScreen(const PositionInfo& position) const;
    void LiftObject(engine::GameObject* object);
    void RestoreLiftedObjects();
    void StopHandAnimation();
    void StartPulse();
    void StartSwipe(engine::Vector2 direction, bool resetAlphaOnStop);
    bool IsHidingPanelOpen() const;
    void SubscribeOnce();

    References _refs;
    bool _isClicked = false;
    bool _isWaitingForUserInput = false;
    bool _subscribed = false;
    bool _swipeResetsAlpha = false;
    // Each animated part has its own tween, so one can be replaced without touching the others.
    tween::Tween _arrowAnimationSequence;
    tween::Tween _handAnimationSequence;
    tween::Tween _backgroundTween;
    tween::Tween _popUpTween;
    tween::Tween _textTween;
    // Handles, unlike the raw pointers in References, can be asked through Get whether the object
    // is still there, which suits objects that belong to other screens.
    std::vector<engine::Handle<engine::GameObject>> _highlightedUIObjects;
    std::vector<engine::Handle<UIPanel>> _openHidingPanels;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
