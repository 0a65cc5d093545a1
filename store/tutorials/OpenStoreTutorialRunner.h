/*
 * Declares a tutorial runner that becomes eligible once the price tutorial is completed and
 * records its progress in a single step number. The overridden methods start, finish and dispose
 * it, while the private handlers move it along between those calls. Services are held by shared
 * pointer and scene views by handle, so a view may disappear while the runner still exists.
 */
#pragma once
#include <memory>

#include "framework/signals/SignalTransceiver.h"
#include "framework/util/StateController.h"
#include "platform/async/Task.h"
#include "store/boot/UIWarningScreen.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/interaction/InteractionController.h"
#include "store/player/PlayerState.h"
#include "store/tutorials/TutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Tutorial 4: open the store at the sign, then sit down at the counter.
class OpenStoreTutorialRunner : public TutorialRunner {
public:
    // Arrow keys: the string given to Show must be given again to Hide, so both calls use these
    // constants.
    static inline const std::string SIGN_ARROW = "OpenAndCloseSigns";
    static inline const std::string COUNTER_ARROW = "CheckoutNpcTargetView";

    using StoreDayController = LumaroSimulator::Scripts::Runtime::DayModule::StoreDayController;
    using OpenAndCloseSigns = LumaroSimulator::Scripts::Runtime::DayModule::OpenAndCloseSigns;
    using CheckoutNpcTargetView = LumaroSimulator::Scripts::Runtime::CustomerModule::CheckoutNpcTargetView;
    using PlayerStateController = LumaroSimulator::Scripts::Runtime::StateController<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState>;
    using InteractionController = LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController;
    using ArrowIndicatorController = LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController;
    using UIWarningScreen = LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;

    using Inject = KorvelInjector::Ctor<std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>,
                                        std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>,
                                        std::shared_ptr<StoreDayController>, std::shared_ptr<SignalTransceiver>,
                                        std::shared_ptr<ArrowIndicatorController>, std::shared_ptr<OpenAndCloseSigns>,
                                        std::shared_ptr<CheckoutNpcTargetView>, std::shared_ptr<PlayerStateController>,
                                        std::shared_ptr<InteractionController>, std::shared_ptr<UIWarningScreen>>::Answers<KorvelInjector::IDisposable>;

    // The parameter types repeat the Inject list in the same order, so a change to one must be
    // made in the other.
    OpenStoreTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                            std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                            std::shared_ptr<StoreDayController> storeDayController, std::shared_ptr<SignalTransceiver> signalTransceiver,
                            std::shared_ptr<ArrowIndicatorController> arrowIndicatorController, std::shared_ptr<OpenAndCloseSigns> openAndCloseSign,
                            std::shared_ptr<CheckoutNpcTargetView> checkoutNpcTargetView, std::shared_ptr<PlayerStateController> stateController,
                            std::shared_ptr<InteractionController> interactionController, std::shared_ptr<UIWarningScreen> uiWarningScreen);

    std::int32_t TutorialId() const override { return Tutorials::OPEN_STORE_TUTORIAL; }
    // Asks the controller on each call and caches nothing, so the answer changes as soon as the
    // earlier tutorial is completed.
    bool AreRequirementsMet() override { return _tutorialController->IsTutorialCompleted(Tutorials::SET_PRICE_TUTORIAL); }
    // Has no effect while the tutorial is running or after it has been completed.
    void StartTutorial() override;
    // Does nothing at step -1, not even the base call, so a tutorial that hasn't started can't be
    // completed through this method.
    void CompleteTutorial() override;
    void Dispose() override;

    // Gives 1 for the sign, 2 for the counter, and -1 both before the start and after completion.
    int Step() const { return _step; }

private:
    // Called once by StartTutorial and again by the routine when the store opens; it sets the
    // step, the text and the arrows together.
    void Check();
    // Ends early if the token is cancelled, which CompleteTutorial brings about through
    // CancelRoutines.
    async::Task<> SignRoutineAsync(async::CancellationToken token);
    void OnStateChanged(LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState state);
    void OnFocused(LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable* interactable);
    // Hides the hand only for the target that OnFocused would have shown it for.
    void OnLoseFocused(LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable* interactable);
    void Subscribe();
    void Unsubscribe();

    std::shared_ptr<StoreDayController> _storeDayController;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    std::shared_ptr<ArrowIndicatorController> _arrowIndicatorController;
    // Call Get and test the result at each use; don't store the raw pointer across a wait.
    engine::Handle<OpenAndCloseSigns> _openAndCloseSign;
    engine::Handle<CheckoutNpcTargetView> _checkoutNpcTargetView;
    std::shared_ptr<PlayerStateController> _stateController;
    std::shared_ptr<InteractionController> _interactionController;
    engine::Handle<UIWarningScreen> _uiWarningScreen;
    // Doubles as the running flag that StartTutorial and CompleteTutorial test.
    int _step = -1;
    // True while the three event handlers are registered; Subscribe and Unsubscribe are the only
    // methods that change it.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
