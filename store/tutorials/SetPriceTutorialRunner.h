/*
 * Declares a tutorial runner that alternates between pointing at a price tag and guiding the
 * slider in the panel behind it. Panel and focus events reach it only between Subscribe and
 * Unsubscribe, and _subscribed doubles as its running state. The slider guide has a cancellation
 * source of its own, because it must stop whenever the panel closes and not just when the tutorial
 * ends. Completion depends on the saved prices in UserData, which Check reads.
 */
#pragma once
#include <memory>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/UIPanel.h"
#include "platform/async/Task.h"
#include "store/boot/UIWarningScreen.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/interaction/InteractionController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/tutorials/TutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Tutorial 3: tap a price tag and set a price with the panel's slider.
class SetPriceTutorialRunner : public TutorialRunner {
public:
    // Key shared by the Show call in Check and the Hide call made when the price panel opens; both
    // must use the same one.
    static inline const std::string TAG_ARROW = "ShelfPriceView";

    using ShelfPriceController = LumaroSimulator::Scripts::Runtime::RackModule::ShelfPriceController;
    using ArrowIndicatorController = LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using UIWarningScreen = LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;
    using InteractionController = LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController;
    using IInteractable = LumaroSimulator::Scripts::Runtime::InteractionModule::IInteractable;
    using UIPanel = LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;

    using Inject = KorvelInjector::Ctor<std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>,
                                        std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>,
                                        std::shared_ptr<SignalTransceiver>, std::shared_ptr<UserData>, std::shared_ptr<ShelfPriceController>,
                                        std::shared_ptr<ArrowIndicatorController>, std::shared_ptr<UIWarningScreen>,
                                        std::shared_ptr<InteractionController>>::Answers<KorvelInjector::IDisposable>;

    // The parameters must keep the order of the Inject list above.
    SetPriceTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                           std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                           std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<UserData> userData,
                           std::shared_ptr<ShelfPriceController> shelfPriceController,
                           std::shared_ptr<ArrowIndicatorController> arrowIndicatorController, std::shared_ptr<UIWarningScreen> uiWarningScreen,
                           std::shared_ptr<InteractionController> interactionController);

    std::int32_t TutorialId() const override { return Tutorials::SET_PRICE_TUTORIAL; }
    // Depends only on the product placing tutorial; whether a tag exists is left to Check, which
    // can run without one.
    bool AreRequirementsMet() override { return _tutorialController->IsTutorialCompleted(Tutorials::PLACE_PRODUCT_TUTORIAL); }
    // Can complete the tutorial within the same call when a price is already saved.
    void StartTutorial() override;
    // Takes effect only while subscribed and not yet completed, so it cannot finish a tutorial
    // that was never started.
    void CompleteTutorial() override;
    void Dispose() override;

    // Read by the price tags: set when the tutorial points at a tag.
    bool CanShelfPriceInteract() const { return _canShelfPriceInteract; }

private:
    // Runs at the start and after each closing of the price panel, and either completes the
    // tutorial or shows the tag hint again.
    void Check();
    void OnPanelToggled(UIPanel* panel, bool opening);
    // Takes the handle by value, so the coroutine keeps its own copy across its waits and can
    // notice that the panel is gone.
    async::Task<> GuideSliderAsync(engine::Handle<UIPanel> panel, async::CancellationToken token);
    void OnFocused(IInteractable* interactable);
    void OnLoseFocused(IInteractable* interactable);
    void Subscribe();
    void Unsubscribe();
    // Leaves _sliderWait ready for the next guide, so it can be called whether or not one is
    // pending.
    void CancelSliderWait();

    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    // Source of the saved prices; this runner reads them and does not write them.
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<ShelfPriceController> _shelfPriceController;
    std::shared_ptr<ArrowIndicatorController> _arrowIndicatorController;
    engine::Handle<UIWarningScreen> _uiWarningScreen;
    std::shared_ptr<InteractionController> _interactionController;
    // Separate from the base class's routine token, so closing the panel stops the slider guide
    // alone.
    async::CancellationTokenSource _sliderWait;
    // Stays false until Check first asks the player to tap a tag.
    bool _canShelfPriceInteract = false;
    // True from StartTutorial until CompleteTutorial or Dispose removes the handlers.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
