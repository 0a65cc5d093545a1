/*
 * Labels a digit key and turns its clicks into OnNumberButtonPressed events carrying the digit.
 */
#include "store/checkout/PosDeviceButton.h"

#include <string>

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI {

void PosDeviceButton::Start() {
    if (_numberText) _numberText->SetText(std::to_string(_numberValue));
    if (_baseButton) _baseButton->onClick.AddListener(this, &PosDeviceButton::OnClick);
}

void PosDeviceButton::OnClick() { OnNumberButtonPressed.Invoke(_numberValue); }

void PosDeviceButton::OnDestroy() {
    // Clears the button's whole click list, including listeners that other code may have added.
    if (_baseButton) _baseButton->onClick.RemoveAllListeners();
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI
