/*
 * Writes the running total into the register's text and switches the screen's game object on or
 * off, leaving the text alone while its handle is empty.
 */
#include "store/checkout/ProductScreen.h"

#include "platform/engine/GameObject.h"
#include "store/checkout/MoneyValueHelper.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

void ProductScreen::UpdateProductScreen(FloatingValue value) {
    if (_cashValue) _cashValue->SetText(value.GetCurrencyText());
}

void ProductScreen::InitializeScreen(bool status) {
    gameObject()->SetActive(status);
    // Showing the screen leaves its old text in place.
    if (!status && _cashValue) _cashValue->SetText(CashPaymentModule::Utility::MoneyValueHelper::GetCentsAsDollars(0));
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
