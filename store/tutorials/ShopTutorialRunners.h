/*
 * Splits a shop tutorial into a base that owns the run state, the panel subscription and the
 * shop-button coroutine, and two concrete runners that fill in the goal, the text, the saved flag
 * and the guide. The base calls those hooks at fixed points: extra subscriptions first, then the
 * goal check, then the text, and later the guide or the close handler as the shop opens and shuts.
 * Both runners work on the shared user data, and the furniture tutorial requires the licence
 * tutorial to be completed first.
 */
#pragma once
#include <memory>
#include <optional>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/UIPanel.h"
#include "platform/async/Task.h"
#include "store/boxes/OrderBoxController.h"
#include "store/orders/OrderDeliveryController.h"
#include "store/player/ShopButton.h"
#include "store/shop/ShopPanelTutorialHelper.h"
#include "store/tutorials/TutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// What tutorials 8 and 9 share: an assistant text, the hand on the shop button until
// the shop first opens, and the shop-panel guide while the shop is open.
class ShopButtonTutorialRunner : public TutorialRunner {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using ShopButton = LumaroSimulator::Scripts::Runtime::PlayerModule::ShopButton;
    using UIPanel = LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;
    using TutorialTargetType = LumaroSimulator::ShopModule::Scripts::Runtime::TutorialTargetType;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;

    // The shop button arrives as a shared pointer but is kept only as a handle, so this object
    // does not keep the button alive.
    ShopButtonTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                             std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                             std::shared_ptr<UserData> userData, std::shared_ptr<ShopButton> shopButton,
                             std::shared_ptr<SignalTransceiver> signalTransceiver);

    void StartTutorial() override;
    void CompleteTutorial() override;
    void Dispose() override;

protected:
    // Evaluated at start, before any text is shown, and again by the runners when the shop closes,
    // so it has to give a valid answer at any moment of a run.
    virtual bool IsDone() const = 0;
    virtual const char* AssistantText() const = 0;
    // Returns a reference into user data because the button routine writes through it as well as
    // reading it. Each runner has its own flag, so seeing the button in one tutorial does not
    // suppress the hand in the other.
    virtual bool& ShopButtonShowed() = 0;
    virtual void StartGuide(LumaroSimulator::ShopModule::Scripts::Runtime::ShopPanelTutorialHelper* helper) = 0;
    // Called for each shop close while running. The base does not test the goal at that point, so
    // an override has to call CompleteTutorial itself when the goal is met.
    virtual void OnShopClosed() = 0;
    // Runs before the first IsDone check. Whatever is added here must be removed in
    // UnsubscribeMore, which both CompleteTutorial and Dispose call if the tutorial is still
    // running.
    virtual void SubscribeMore() {}
    virtual void UnsubscribeMore() {}
    bool IsRunning() const { return _running; }

    std::shared_ptr<UserData> _userData;

private:
    // Stays subscribed from StartTutorial until completion or disposal.
    void OnPanelToggled(UIPanel* panel, bool opening);
    async::Task<> ShopButtonRoutineAsync(async::CancellationToken token);
    bool ShopButtonShown() const;

    // Tested for null before the button's state is read; a button that is gone counts as not
    // shown.
    engine::Handle<ShopButton> _shopButton;
    // Empty until the hand is first needed, then kept for later showings.
    std::optional<TutorialInfo> _showShopButtonInfo;
    // Set by the first shop toggle during a run and never cleared, which is what ends the button
    // routine.
    bool _popupOpenedOnce = false;
    // The button routine's record of its own hand. OnPanelToggled clears it when the shop takes
    // over.
    bool _handShown = false;
    bool _running = false;
};

// Tutorial 8: buy a second product licence.
class LicenseTutorialRunner : public ShopButtonTutorialRunner {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>,
                                        std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>, std::shared_ptr<UserData>,
                                        std::shared_ptr<ShopButton>, std::shared_ptr<SignalTransceiver>>::Answers<KorvelInjector::IDisposable>;
    // The types in Inject above follow this parameter list in the same order, so a change to one
    // has to be made to the other.
    LicenseTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                          std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                          std::shared_ptr<UserData> userData, std::shared_ptr<ShopButton> shopButton,
                          std::shared_ptr<SignalTransceiver> signalTransceiver);

    std::int32_t TutorialId() const override { return Tutorials::BUY_LICENSE_TUTORIAL; }
    bool AreRequirementsMet() override;

protected:
    bool IsDone() const override;
    const char* AssistantText() const override;
    bool& ShopButtonShowed() override { return _userData->tutorialUserInfo.LicenseTutorialInfo.ShopButtonShowed; }
    void StartGuide(LumaroSimulator::ShopModule::Scripts::Runtime::ShopPanelTutorialHelper* helper) override;
    void OnShopClosed() override;
};

// Tutorial 9: buy and receive a new rack.
class FurnitureTutorialRunner : public ShopButtonTutorialRunner {
public:
    using OrderBoxController = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxController;
    using OrderDeliveryController = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderDeliveryController;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>,
                                        std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>, std::shared_ptr<UserData>,
                                        std::shared_ptr<ShopButton>, std::shared_ptr<SignalTransceiver>, std::shared_ptr<OrderBoxController>,
                                        std::shared_ptr<OrderDeliveryController>>::Answers<KorvelInjector::IDisposable>;
    FurnitureTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                            std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                            std::shared_ptr<UserData> userData, std::shared_ptr<ShopButton> shopButton,
                            std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<OrderBoxController> orderBoxController,
                            std::shared_ptr<OrderDeliveryController> orderDeliveryController);

    std::int32_t TutorialId() const override { return Tutorials::BUY_FURNITURE_TUTORIAL; }
    bool AreRequirementsMet() override;
    // Overridden to hide the hand as well, since a delivery can complete this tutorial without the
    // shop being closed.
    void CompleteTutorial() override;

protected:
    bool IsDone() const override;
    const char* AssistantText() const override;
    bool& ShopButtonShowed() override { return _userData->tutorialUserInfo.FurnitureTutorialInfo.ShopButtonShowed; }
    void StartGuide(LumaroSimulator::ShopModule::Scripts::Runtime::ShopPanelTutorialHelper* helper) override;
    void OnShopClosed() override;
    void SubscribeMore() override;
    void UnsubscribeMore() override;

private:
    void OnOrderDelivered(const LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserOrderData::OrderData& order);
    // Takes the routine token, which the base cancels on completion, so a pending check does not
    // outlive the run.
    async::Task<> CheckNextFrameAsync(async::CancellationToken token);

    std::shared_ptr<OrderBoxController> _orderBoxController;
    std::shared_ptr<OrderDeliveryController> _orderDeliveryController;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
