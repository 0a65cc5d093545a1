/*
 * Keeps the amount due for a card payment, shows it, and compares the keyed amount with it.
 */
#include "store/checkout/CreditCardScreen.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

using Model::PayBackState;

void CreditCardScreen::UpdateScreen(FloatingValue cost) {
    _cost = cost;
    if (_textValue) _textValue->SetText(cost.GetCurrencyText());
}

PayBackState CreditCardScreen::GetPaidBackState(FloatingValue givingAmountDouble) {
    if (givingAmountDouble.CentValue < _cost.CentValue) return PayBackState::PaidLess;
    if (givingAmountDouble.CentValue > _cost.CentValue) return PayBackState::PaidMore;
    // Reached only on an exact match: with 1250 cents due, 1249 and 1251 return above and book
    // nothing.
    _currencyController->AddMoney(_cost);
    return PayBackState::PaidEqual;
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
