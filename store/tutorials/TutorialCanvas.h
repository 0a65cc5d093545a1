#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/ticking/ITickable.h"
#include "framework/ticking/TickableController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Tween.h"
#include "store/guides/ArrowIndicator.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/player/PlayerCamera.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// The tutorials' scene canvas: the assistant's text panel, a darkening tint, the
// alphas of the HUD groups, and a pointer at the screen edge towards a followed world
// point that is off screen. The store day writes its hints over a running tutorial's
// text through the override slot. Every operation returns the canvas, so calls chain.
class TutorialCanvas : public engine::Component,
                       public LumaroSimulator::Scripts::Runtime::TickableModule::ITickable,
                       public KorvelInjector::InjectAttribute<TutorialCanvas> {
public:
    static constexpr float TINT_FADE_DURATION = 0.25f;
    static constexpr int ASSISTANT_ON_TOP_SORTING_ORDER = 100;
    static constexpr int ASSISTANT_BELOW_SORTING_ORDER = -1;

    struct References {
        engine::ui::CanvasGroup* buttonsCanvasGroup = nullptr;
        engine::ui::CanvasGroup* joystickCanvasGroup = nullptr;
        std::vector<engine::ui::CanvasGroup*> otherCanvasGroups;
        engine::ui::CanvasGroup* canvasGroup = nullptr;
        engine::GameObject* assistantPanel = nullptr;
        engine::ui::Text* assistantText = nullptr;
        engine::ui::Canvas* assistantCanvas = nullptr;
        engine::ui::Image* tint = nullptr;
        engine::GameObject* arrowIndicatorUi = nullptr;
        engine::GameObject* exclamationMark = nullptr;
    };
    void SetReferences(const References& references);

    void Construct(std::shared_ptr<LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController> arrowIndicatorController,
                   std::shared_ptr<LumaroSimulator::Scripts::Runtime::TickableModule::TickableController> tickableController,
                   std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerCamera> playerCamera);

    TutorialCanvas& HideEverything();
    TutorialCanvas& SetTint(float tintValue, bool instant);
    TutorialCanvas& SetAssistantPanel(bool status);
    TutorialCanvas& SetAssistantText(const std::string& text);
    // On: shows text over whatever a tutorial shows, keeping the tutorial's text and
    // visibility (and every later change of them) for when the override ends. Off:
    // ends the override and restores them.
    TutorialCanvas& SetAssistantTextOverride(bool overrideStatus, const std::string& text = {});
    TutorialCanvas& SetButtonsAlpha(float alpha);
    TutorialCanvas& SetOthersAlpha(float alpha);
    TutorialCanvas& ShowOnlyJoystick();
    TutorialCanvas& SetRaycastBlocker(bool block);
    TutorialCanvas& SetAssistantCanvasOnTop(bool status);

    // A shown guidance arrow is followed by the edge pointer; hiding any arrow stops
    // following whichever was followed.
    void OnArrowShown(LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicator* arrowIndicator);
    void OnArrowHidden(LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicator* arrowIndicator);

    void Tick() override;

    // Where the edge pointer goes for a point projected to screen (x, y) with depth z
    // on a width x height screen; none when the point is on screen.
    struct PointerPlacement {
        engine::Vector2 position;
        float rotationZ = 0;  // degrees; the exclamation mark turns by -rotationZ
    };
    static std::optional<PointerPlacement> PlacePointer(engine::Vector3 projected, float width, float height);

    // Read access for tests and the store day.
    bool IsAssistantOverrideOn() const { return _assistantOverride; }
    bool IsAssistantPanelShown() const;
    std::string DisplayedAssistantText() const;
    bool IsFollowing() const { return static_cast<bool>(_arrowIndicator); }
    const References& GetReferences() const { return _refs; }

    void OnDestroy() override;

private:
    void DisplayAssistantText(const std::string& text);
    void DisplayAssistantPanel(bool status);
    void Unregister();

    References _refs;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::TickableModule::TickableController> _tickableController;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerCamera> _playerCamera;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController> _arrowIndicatorController;
    engine::Handle<LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicator> _arrowIndicator;
    std::string _savedAssistantText;
    bool _savedAssistantTextStatus = false;
    bool _assistantOverride = false;
    tween::Tween _tintTween;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
