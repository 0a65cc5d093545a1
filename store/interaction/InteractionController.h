#pragma once
#include <array>
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "framework/input/TouchInput.h"
#include "framework/ticking/ITickable.h"
#include "framework/ui/ScenePanelContainer.h"
#include "framework/util/StateController.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/physics/Physics.h"
#include "store/interaction/IHighlightable.h"
#include "store/interaction/IInteractable.h"
#include "store/interaction/InteractionButton.h"
#include "store/interaction/InteractionViews.h"
#include "store/interaction/TrackedRef.h"
#include "store/player/PlayerCamera.h"
#include "store/player/PlayerState.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// Picks, every frame, the nearest usable object within 4 m along the camera's view
// and lights its highlight; uses it through the interaction button (click, hold with
// repeats, long press) or through touches on the object itself while it is focused.
//
// Touches come from the primary pointer wherever it is, also over the interaction
// button: a finger on the button also acts on the world object under that finger
// when that object happens to be the focused one.
class InteractionController : public TickableModule::ITickable, public KorvelInjector::IDisposable {
public:
    using PlayerStateController = StateController<PlayerModule::PlayerState>;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<InteractionButton>, std::shared_ptr<PlayerModule::PlayerCamera>,
                                        std::shared_ptr<CrossHairView>, std::shared_ptr<PlayerStateController>,
                                        std::shared_ptr<Gameplay::TouchInputModule::TouchInputController>,
                                        std::shared_ptr<UI::Panel::ScenePanelContainer>>::Answers<TickableModule::ITickable,
                                                                                                  KorvelInjector::IDisposable>;

    static constexpr float HOLD_COOLDOWN = 0.15f;
    static constexpr float LONG_PRESS_DURATION = 0.35f;

    InteractionController(std::shared_ptr<InteractionButton> interactionButton, std::shared_ptr<PlayerModule::PlayerCamera> playerCamera,
                          std::shared_ptr<CrossHairView> crossHairView, std::shared_ptr<PlayerStateController> playerStateController,
                          std::shared_ptr<Gameplay::TouchInputModule::TouchInputController> touchInputController,
                          std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer);

    void Tick() override;
    void Dispose() override;

    IInteractable* CurrentInteractable() const { return _selectedInteractable.Get(); }
    InteractionInfo CurrentInteractionInfo() const { return _currentInteractionInfo; }
    // The usable object along the camera ray through a screen point, or null.
    IInteractable* GetPressedInteractable(Gameplay::TouchInputModule::InputInfo inputInfo);

    engine::Event<IInteractable*> OnInteractableFocused;
    engine::Event<IInteractable*> OnInteractableFocusedOnUpdate;
    engine::Event<IInteractable*> OnInteractableLoseFocused;
    engine::Event<IInteractable*> OnInteractionStartedEvent;
    // Long-press progress, 0..1.
    engine::Event<float> LongPressUpdateEvent;

    // The button's handlers (also reached by touches on the focused object).
    void OnPointerDown();
    void Hold();
    void LongPress();
    void OnClicked();

private:
    struct Pick {
        IInteractable* interactable = nullptr;
        const engine::RaycastHit* hit = nullptr;
    };
    Pick PickAlong(const engine::Ray& ray);
    void LoseFocus();
    void CloseLastHighlight();
    void Use(IInteractable* interactable);
    bool TouchOnFocused(Gameplay::TouchInputModule::InputInfo inputInfo);
    void OnTappedDown(Gameplay::TouchInputModule::InputInfo inputInfo);
    void OnTapping(Gameplay::TouchInputModule::InputInfo inputInfo);
    void OnTappedUp(Gameplay::TouchInputModule::InputInfo inputInfo);

    std::shared_ptr<InteractionButton> _interactionButton;
    std::shared_ptr<PlayerModule::PlayerCamera> _playerCamera;
    std::shared_ptr<CrossHairView> _crossHairView;
    std::shared_ptr<PlayerStateController> _playerStateController;
    std::shared_ptr<Gameplay::TouchInputModule::TouchInputController> _touchInputController;
    std::shared_ptr<UI::Panel::ScenePanelContainer> _scenePanelContainer;

    TrackedRef<IInteractable> _selectedInteractable;
    TrackedRef<IInteractable> _clickStartedInteractable;
    TrackedRef<HighlightModule::IHighlightable> _lastHighlightable;
    float _longPressTimer = 0;
    float _holdTimer = 0;
    engine::Vector3 _hitPoint{0};
    InteractionInfo _currentInteractionInfo;
    std::array<engine::RaycastHit, 5> _hitCaches{};
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
