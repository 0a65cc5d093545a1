/*
 * Runs a tutorial that counts satisfied customers up to a goal. StartTutorial subscribes to the
 * customer signal, each signal received while running adds one to the user's record, and Check
 * then either updates the assistant text or completes the tutorial. `_running` is raised with the
 * subscription and lowered with its removal, so completing and then disposing unsubscribes only
 * once.
 */
#include "store/tutorials/CheckoutCustomerTutorialBase.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using LumaroSimulator::Scripts::Runtime::CustomerModule::CustomerSatisfiedSignal;

CheckoutCustomerTutorialBase::CheckoutCustomerTutorialBase(
    std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
    std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData,
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver)
    : TutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer)),
      _userData(std::move(userData)),
      _signalTransceiver(std::move(signalTransceiver)) {
    // The member is passed because the parameter has been moved from and is empty by now.
    ListenForCompletions(_signalTransceiver);
}

std::shared_ptr<CustomerTutorialInfo> CheckoutCustomerTutorialBase::GetCustomerTutorialInfo() const {
    return _userData->tutorialUserInfo.GetOrCreateCustomerTutorialInfo(TutorialId());
}

void CheckoutCustomerTutorialBase::StartTutorial() {
    if (_running || IsCompleted()) return;
    _running = true;
    _signalTransceiver->Subscribe<CustomerSatisfiedSignal>(this, &CheckoutCustomerTutorialBase::OnCustomerSatisfied);
    // The record may already have reached the goal, in which case the tutorial completes here
    // without a new customer.
    Check();
}

void CheckoutCustomerTutorialBase::OnCustomerSatisfied(CustomerSatisfiedSignal) {
    if (!_running) return;
    GetCustomerTutorialInfo()->AddCustomer();
    Check();
}

void CheckoutCustomerTutorialBase::Check() {
    const std::int32_t count = GetCustomerTutorialInfo()->CustomerCount;
    // With a goal of 5, a count of 4 shows "4/5" and the next customer completes the tutorial.
    if (count >= Goal()) {
        CompleteTutorial();
        return;
    }
    if (TutorialCanvas* canvas = Canvas())
        canvas->SetAssistantText("Checkout Customers " + std::to_string(count) + "/" + std::to_string(Goal())).SetAssistantPanel(true);
}

void CheckoutCustomerTutorialBase::Unsubscribe() {
    _signalTransceiver->Unsubscribe<CustomerSatisfiedSignal>(this, &CheckoutCustomerTutorialBase::OnCustomerSatisfied);
}

void CheckoutCustomerTutorialBase::CompleteTutorial() {
    if (!_running) return;
    // Cleared before the rest, so a repeated call stops at the guard above.
    _running = false;
    Unsubscribe();
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    TutorialRunner::CompleteTutorial();
}

void CheckoutCustomerTutorialBase::Dispose() {
    if (_running) {
        _running = false;
        Unsubscribe();
    }
    TutorialRunner::Dispose();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
