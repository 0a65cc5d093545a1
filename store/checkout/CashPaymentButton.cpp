/*
 * Turns a click on one coin or note into an event carrying its value in cents; Initialize must run
 * first, since it both stores that value and hooks up the click.
 */
#include "store/checkout/CashPaymentButton.h"

#include "store/checkout/MoneyValueHelper.h"

namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI {

using LumaroSimulator::Scripts::Runtime::PayMentModule::CashPaymentModule::Utility::MoneyValueHelper;

void CashPaymentButton::Initialize(int moneyValue) {
    _cashValue = moneyValue;
    if (_cashValueText) _cashValueText->SetText(MoneyValueHelper::GetCostText(moneyValue));
    if (_baseButton) _baseButton->onClick.AddListener(this, &CashPaymentButton::OnClick);
}

void CashPaymentButton::OnClick() { OnPaymentButtonClicked.Invoke(_cashValue); }

void CashPaymentButton::OnDestroy() {
    // This clears the button's whole click list, not just the listener added in Initialize.
    if (_baseButton) _baseButton->onClick.RemoveAllListeners();
}

}  // namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI
