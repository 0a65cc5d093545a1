/*
 * Gives customer-count tutorials a shared runner and turns three template numbers into a concrete
 * one. The base does the counting and manages the signal subscription, while the template supplies
 * the id, the prerequisite and the goal and registers with the controller. Progress lives in the
 * user data under the tutorial id, not in the runner, whose own changing state here is just
 * whether it is running.
 */
#pragma once
#include <memory>
#include <string>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/customers/CustomerTypes.h"
#include "store/tutorials/TutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Counts served customers into the saved record while the tutorial runs and shows
// "Checkout Customers {count}/{goal}"; completes at the goal.
class CheckoutCustomerTutorialBase : public TutorialRunner {
public:
    // Does not register with the controller, because the id and the goal come from overrides that
    // virtual calls cannot reach while this base is being built.
    CheckoutCustomerTutorialBase(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                                 std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                                 std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData,
                                 std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver);

    // Does nothing while running or once completed, so repeated calls do not subscribe twice.
    void StartTutorial() override;
    // Acts only while running: it stops listening and hides the canvas before the base class
    // completes the tutorial.
    void CompleteTutorial() override;
    // Stops listening without completing; customers already counted stay in the record.
    void Dispose() override;
    // Asked for on each check; a count equal to or above it completes the tutorial.
    virtual std::int32_t Goal() const = 0;

    // Creates the record on first use under TutorialId(), so the call can change the user data
    // although it is const.
    std::shared_ptr<CustomerTutorialInfo> GetCustomerTutorialInfo() const;
    bool IsRunning() const { return _running; }

private:
    void OnCustomerSatisfied(LumaroSimulator::Scripts::Runtime::CustomerModule::CustomerSatisfiedSignal signal);
    void Check();
    void Unsubscribe();

    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> _signalTransceiver;
    // True from StartTutorial until completion or disposal; it guards both the counting and the
    // unsubscribing.
    bool _running = false;
};

// A checkout count with its id, the tutorial it follows and its goal: the one shape of
// tutorials 5 and 7. It registers once its id is known, at the end of its construction.
template <std::int32_t ID, std::int32_t FOLLOWS, std::int32_t GOAL>
class CheckoutCountTutorialRunner : public CheckoutCustomerTutorialBase {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>,
                                        std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>,
                                        std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData>,
                                        std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>>::
        Answers<KorvelInjector::IDisposable>;
    CheckoutCountTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                                std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                                std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData,
                                std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver)
        : CheckoutCustomerTutorialBase(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer), std::move(userData),
                                       std::move(signalTransceiver)) {
        // The controller receives a bare pointer here, where virtual calls already reach this
        // class's TutorialId().
        _tutorialController->Register(this);
    }
    std::int32_t TutorialId() const override { return ID; }
    // For FiveCustomersTutorialRunner this asks whether RESTOCK_TUTORIAL is completed; the
    // customer count plays no part.
    bool AreRequirementsMet() override { return _tutorialController->IsTutorialCompleted(FOLLOWS); }
    std::int32_t Goal() const override { return GOAL; }
};

// Tutorial 5: two customers served.
class TwoCustomersTutorialRunner
    : public CheckoutCountTutorialRunner<Tutorials::TWO_CUSTOMERS_TUTORIAL, Tutorials::OPEN_STORE_TUTORIAL, 2> {
public:
    using CheckoutCountTutorialRunner::CheckoutCountTutorialRunner;
};

// Tutorial 7: five customers served.
class FiveCustomersTutorialRunner
    : public CheckoutCountTutorialRunner<Tutorials::FIVE_CUSTOMERS_TUTORIAL, Tutorials::RESTOCK_TUTORIAL, 5> {
public:
    using CheckoutCountTutorialRunner::CheckoutCountTutorialRunner;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
