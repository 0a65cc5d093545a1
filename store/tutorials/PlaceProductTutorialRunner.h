/*
 * Declares the runner for the box-stocking tutorial, eligible once the opening tutorial is
 * completed. Event handlers and the put-down routine feed CheckStep, which hands over to one of
 * three step methods or completes the tutorial. The step is recomputed from the store instead of
 * counted up, so code reading it must accept that it can go back. Scene objects are held by handle
 * and tested at each use, while services are shared.
 */
#pragma once
#include <memory>
#include <optional>

#include "framework/signals/SignalTransceiver.h"
#include "framework/util/StateController.h"
#include "platform/async/Task.h"
#include "store/boot/UIWarningScreen.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/guides/GarbageBinInteractable.h"
#include "store/interaction/InteractionController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/PlayerState.h"
#include "store/racks/RackController.h"
#include "store/tutorials/TutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Tutorial 2: grab the starting box, stock its products on the matching rack, toss
// the empty box into the bin. The step follows the boxes in the store.
class PlaceProductTutorialRunner : public TutorialRunner {
public:
    // Each key ties a Show call to its later Hide, so a renamed key must change for both.
    static inline const std::string BOX_ARROW = "OrderBoxView";
    static inline const std::string RACK_ARROW = "RackView";
    static inline const std::string BIN_ARROW = "GarbageBinInteractable";
    // Passed to the delay in PutDownRoutineAsync, so a box that has just left the hands isn't
    // tested for rest straight away.
    static constexpr float PUT_DOWN_DELAY = 0.3f;

    using OrderBoxController = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxController;
    using OrderBoxView = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxView;
    using RackController = LumaroSimulator::Scripts::Runtime::RackModule::RackController;
    using PlayerSelectionController = LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerSelectionController;
    using GarbageBinInteractable = LumaroSimulator::Scripts::Runtime::Garbage::GarbageBinInteractable;
    using ArrowIndicatorController = LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController;
    using PlayerStateController = LumaroSimulator::Scripts::Runtime::StateController<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState>;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using UIWarningScreen = LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;
    using InteractionController = LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController;
    using IInteractable = LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable;
    using IGrippable = LumaroSimulator::Scripts::Runtime::PlayerModule::IGrippable;

    using Inject = KorvelInjector::Ctor<std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>,
                                        std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>,
                                        std::shared_ptr<OrderBoxController>, std::shared_ptr<RackController>,
                                        std::shared_ptr<PlayerSelectionController>, std::shared_ptr<GarbageBinInteractable>,
                                        std::shared_ptr<ArrowIndicatorController>, std::shared_ptr<PlayerStateController>,
                                        std::shared_ptr<SignalTransceiver>, std::shared_ptr<UIWarningScreen>,
                                        std::shared_ptr<InteractionController>>::Answers<KorvelInjector::IDisposable>;

    // Parameter types and order mirror the Inject list, so edit the two together.
    PlaceProductTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                               std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                               std::shared_ptr<OrderBoxController> orderBoxController, std::shared_ptr<RackController> rackController,
                               std::shared_ptr<PlayerSelectionController> playerSelectionController,
                               std::shared_ptr<GarbageBinInteractable> garbageBin, std::shared_ptr<ArrowIndicatorController> arrowIndicatorController,
                               std::shared_ptr<PlayerStateController> playerState, std::shared_ptr<SignalTransceiver> signalTransceiver,
                               std::shared_ptr<UIWarningScreen> uiWarningScreen, std::shared_ptr<InteractionController> interactionController);

    std::int32_t TutorialId() const override { return Tutorials::PLACE_PRODUCT_TUTORIAL; }
    bool AreRequirementsMet() override { return _tutorialController->IsTutorialCompleted(Tutorials::OPENING_TUTORIAL); }
    // Ignored while the handlers are registered or once the tutorial is completed.
    void StartTutorial() override;
    // Also called from within, by CheckStep when no box is left and by OnInteractionStarted at the
    // bin. Without registered handlers it returns before the base call.
    void CompleteTutorial() override;
    void Dispose() override;
    // Stops only the listening for completions set up in the constructor; the gameplay handlers
    // stay until Unsubscribe.
    void UnsubscribeFromEvents() { StopListeningForCompletions(); }

    // Read by the garbage bin: true from the toss step until the box leaves the hands.
    bool CanGarbageBinInteract() const { return _canGarbageBinInteract; }
    // Gives 1 for grab, 2 for rack, 3 for toss, and -1 before the start and after completion.
    int Step() const { return _step; }

private:
    // Returns at once unless the handlers are registered, so a late call after completion changes
    // nothing.
    void CheckStep();
    // Accepts null: the instruction is shown and only the arrow is left out.
    void GrabStep(OrderBoxView* box);
    // Needs a non-null box, because its product info decides which rack is named.
    void RackStep(OrderBoxView* box);
    void TossStep();
    // At most one should run at a time; RackStep tests _toggleRoutineRunning before starting it.
    async::Task<> ToggleBoxRoutineAsync(async::CancellationToken token);
    // Waits out the delay, then waits for the box to settle or vanish before it calls CheckStep.
    async::Task<> PutDownRoutineAsync(engine::Handle<OrderBoxView> box, async::CancellationToken token);
    void OnGripped(IGrippable* grippable);
    // Ignores its argument and works from _orderBox, so it acts only when a box was recorded.
    void OnRemoved(IGrippable* grippable);
    void OnFocused(IInteractable* interactable);
    void OnLoseFocused(IInteractable* interactable);
    void OnInteractionStarted(IInteractable* interactable);
    void OnOrderBoxEmptied(OrderBoxView* box);
    void Subscribe();
    void Unsubscribe();
    // Cancels a pending put-down check and prepares a new token source, so it can be called when
    // nothing is pending.
    void CancelPutDown();
    bool HeldBoxIsOpen() const;
    engine::GameObject* ToggleBoxButtonObject() const;

    std::shared_ptr<OrderBoxController> _orderBoxController;
    std::shared_ptr<RackController> _rackController;
    std::shared_ptr<PlayerSelectionController> _playerSelectionController;
    engine::Handle<GarbageBinInteractable> _garbageBin;
    std::shared_ptr<ArrowIndicatorController> _arrowIndicatorController;
    std::shared_ptr<PlayerStateController> _playerState;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    engine::Handle<UIWarningScreen> _uiWarningScreen;
    std::shared_ptr<InteractionController> _interactionController;

    int _step = -1;
    // Set on a grip, or at the start if a box is already held, and cleared on removal. Once it
    // reads null, the hint routine leaves its loop.
    engine::Handle<OrderBoxView> _orderBox;
    // Kept apart from the token used for the hint routine, so picking a box up cancels only the
    // put-down check and leaves the hint running.
    async::CancellationTokenSource _cancellationTokenSource;
    // Empty until RackStep first finds the toggle button; without it the routine still follows the
    // box but shows no hint.
    std::optional<TutorialInfo> _toggleBoxInfo;
    bool _toggleRoutineRunning = false;
    bool _canGarbageBinInteract = false;
    // Guards against double registration and also tells StartTutorial, CheckStep and
    // CompleteTutorial whether the tutorial is running.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
