/*
 * Declares a tutorial runner that is driven by events and moves from idle through a scheduled
 * start to a running state, tracked by a few flags. Its handlers all lead into CheckStep, whose
 * choice rests on progress kept in UserData, so a step can be resumed and is not remembered here.
 * Two coroutines cover the waiting: one delays the start and the other follows the delivered box.
 * They take different cancellation tokens, because the first belongs to the object's lifetime and
 * the second to the base class's routines. Dispose must run before destruction, since the handlers
 * are registered with this object's address.
 */
#pragma once
#include <memory>
#include <optional>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/UIPanel.h"
#include "framework/util/StateController.h"
#include "platform/async/Task.h"
#include "store/boot/UIWarningScreen.h"
#include "store/boxes/OrderBoxController.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/interaction/InteractionController.h"
#include "store/orders/OrderDeliveryController.h"
#include "store/orders/OrderDeliveryInfoView.h"
#include "store/orders/ProductOrderedSignal.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/PlayerState.h"
#include "store/racks/RackController.h"
#include "store/shelves/ShelfView.h"
#include "store/shop/ComputerInteract.h"
#include "store/tutorials/TutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Tutorial 6: once the racks are sold empty, order goods on the computer, wait for the
// delivery and pick up the box. Progress is saved in the restock record.
class RestockTutorialRunner : public TutorialRunner {
public:
    // Key for the computer arrow. Show, Hide and IsArrowActive must be given the same key to refer
    // to the same arrow, and the focus handlers also use it to recognise the computer step.
    static inline const std::string COMPUTER_ARROW = "ComputerInteract";
    // Key for the arrow over the delivered box, kept separate so hiding the computer arrow leaves
    // it alone.
    static inline const std::string BOX_ARROW = "OrderBoxView";
    // Seconds between a passed requirement check and the start of the tutorial.
    static constexpr float START_DELAY = 2.0f;

    using RackController = LumaroSimulator::Scripts::Runtime::RackModule::RackController;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using ComputerInteract = LumaroSimulator::ShopModule::Scripts::Runtime::ComputerInteract;
    using ArrowIndicatorController = LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController;
    using UIWarningScreen = LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;
    using InteractionController = LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController;
    using IInteractable = LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable;
    using PlayerState = LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;
    using PlayerStateController = LumaroSimulator::Scripts::Runtime::StateController<PlayerState>;
    using OrderDeliveryController = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderDeliveryController;
    using OrderDeliveryInfoView = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderDeliveryInfoView;
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using CheckoutScreenController = LumaroSimulator::Scripts::Runtime::PayMentModule::Controller::CheckoutScreenController;
    using LeaveCheckOutButton = LumaroSimulator::Scripts::Runtime::PayMentModule::View::LeaveCheckOutButton;
    using OrderBoxController = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxController;
    using PlayerSelectionController = LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerSelectionController;
    using UIPanel = LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;

    using Inject = KorvelInjector::Ctor<
        std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>, std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>,
        std::shared_ptr<RackController>, std::shared_ptr<SignalTransceiver>, std::shared_ptr<ComputerInteract>, std::shared_ptr<ArrowIndicatorController>,
        std::shared_ptr<UIWarningScreen>, std::shared_ptr<InteractionController>, std::shared_ptr<PlayerStateController>,
        std::shared_ptr<OrderDeliveryController>, std::shared_ptr<OrderDeliveryInfoView>, std::shared_ptr<UserData>,
        KorvelInjector::Array<CheckoutScreenController>, std::shared_ptr<LeaveCheckOutButton>, std::shared_ptr<OrderBoxController>,
        std::shared_ptr<PlayerSelectionController>>::Answers<KorvelInjector::IDisposable>;

    // Parameter types and order must match the Inject list above, which describes this constructor
    // to the injector.
    RestockTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                          std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                          std::shared_ptr<RackController> rackController, std::shared_ptr<SignalTransceiver> signalTransceiver,
                          std::shared_ptr<ComputerInteract> computer, std::shared_ptr<ArrowIndicatorController> arrowIndicatorController,
                          std::shared_ptr<UIWarningScreen> uiWarningScreen, std::shared_ptr<InteractionController> interactionController,
                          std::shared_ptr<PlayerStateController> stateController, std::shared_ptr<OrderDeliveryController> orderDeliveryController,
                          std::shared_ptr<OrderDeliveryInfoView> orderDeliveryInfoView, std::shared_ptr<UserData> userData,
                          KorvelInjector::Array<CheckoutScreenController> checkoutScreenController, std::shared_ptr<LeaveCheckOutButton> leaveButton,
                          std::shared_ptr<OrderBoxController> orderBoxController,
                          std::shared_ptr<PlayerSelectionController> playerSelectionController);

    std::int32_t TutorialId() const override { return Tutorials::RESTOCK_TUTORIAL; }
    // Tested by ScheduleStart before the delay begins; StartTutorial does not test it again.
    bool AreRequirementsMet() override;
    // Has no effect while a run is active or once the tutorial is completed, so repeated calls do
    // not subscribe twice.
    void StartTutorial() override;
    // Effective only during a run; a call before the start does not mark the tutorial as done.
    void CompleteTutorial() override;
    void Dispose() override;

    // False during the start delay, because only StartTutorial sets the flag.
    bool IsRunning() const { return _running; }

protected:
    void OnAnyTutorialCompleted(TutorialCompletedSignal signal) override;

private:
    // Shared entry for both triggers. It filters out calls made while a start is pending, a run is
    // active or the tutorial is completed.
    void ScheduleStart();
    async::Task<> StartLaterAsync(async::CancellationToken token);
    // Safe to call at any time in the sense that it returns at once without a run; handlers call
    // it after they have stored their change.
    void CheckStep();
    void OrderingStep();
    void ComputerStep();
    void WaitingStep();
    // Started by CheckStep when the order has both been placed and arrived, and at most once at a
    // time through _boxRoutineRunning.
    async::Task<> BoxRoutineAsync(async::CancellationToken token);
    // Covers the events needed during a run. The shelf event is not among them, as it is handled
    // by the constructor and Dispose.
    void Subscribe();
    void Unsubscribe();

    void OnShelfEmptied(LumaroSimulator::Scripts::Runtime::RackModule::ShelfView* shelf);
    void OnPanelToggled(UIPanel* panel, bool opening);
    void OnStateChanged(PlayerState state);
    void OnScreenStateChanged(LumaroSimulator::Scripts::Runtime::PayMentModule::Model::ScreenState state);
    void OnOrderDelivered(const LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserOrderData::OrderData& order);
    void OnFocused(IInteractable* interactable);
    void OnLoseFocused(IInteractable* interactable);
    void OnProductOrdered(LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductOrderedSignal signal);

    std::shared_ptr<RackController> _rackController;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    // Handles refer to scene objects without owning them, so the result of Get() is tested before
    // each use.
    engine::Handle<ComputerInteract> _computer;
    std::shared_ptr<ArrowIndicatorController> _arrowIndicatorController;
    engine::Handle<UIWarningScreen> _uiWarningScreen;
    std::shared_ptr<InteractionController> _interactionController;
    std::shared_ptr<PlayerStateController> _stateController;
    std::shared_ptr<OrderDeliveryController> _orderDeliveryController;
    engine::Handle<OrderDeliveryInfoView> _orderDeliveryInfoView;
    // Holds the restock record that CheckStep reads and the order and delivery handlers write.
    std::shared_ptr<UserData> _userData;
    // The register's screens, when the checkout is bound in the scene (none otherwise).
    KorvelInjector::Array<CheckoutScreenController> _checkoutScreenController;
    engine::Handle<LeaveCheckOutButton> _leaveButton;
    std::shared_ptr<OrderBoxController> _orderBoxController;
    std::shared_ptr<PlayerSelectionController> _playerSelectionController;

    // The open shop panel, or null when it is closed. OrderingStep casts it back to the shop type,
    // while WaitingStep only asks whether it is there.
    engine::Handle<UIPanel> _popup;
    // Empty until WaitingStep first finds a skip button, then reused for the life of the runner.
    std::optional<TutorialInfo> _showSpeedUpInfo;
    // Empty until the leave button is first pointed at, then reused in the same way.
    std::optional<TutorialInfo> _showExitCashierInfo;
    // Cancelled in Dispose alone and used only by the delayed start; the box routine is stopped
    // through CancelRoutines.
    async::CancellationTokenSource _lifetime;
    // True from StartTutorial until CompleteTutorial or Dispose, and so also a sign that the run's
    // events are subscribed.
    bool _running = false;
    // Set before the delay and cleared after it, just before StartTutorial is called.
    bool _startScheduled = false;
    // Cleared both by the routine when it finishes and by CompleteTutorial, since a cancelled
    // routine cannot do it.
    bool _boxRoutineRunning = false;
    // Lets Dispose remove the shelf subscription exactly once.
    bool _listeningToShelves = false;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
