/*
 * Shows a cash sale on the register and settles it. UpdateCashScreen stores the total, the cash
 * received and their difference; OnUpdateGivingAmount then records the change counted so far, and
 * GetPaidBackState compares the two and books the money. Amounts are compared in whole cents, so
 * equality is exact.
 */
#include "store/checkout/CashScreen.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

using Model::PayBackState;

void CashScreen::SetText(const engine::Handle<engine::ui::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void CashScreen::UpdateCashScreen(FloatingValue cashTotalAmount, FloatingValue receivedAmount) {
    SetText(_cashTotalAmount, "$" + cashTotalAmount.GetCurrencyText());
    SetText(_cashReceivedAmount, "$" + receivedAmount.GetCurrencyText());
    const FloatingValue change(receivedAmount.CentValue - cashTotalAmount.CentValue);
    SetText(_cashDiffrenceAmount, change.GetCurrencyText());
    _totalProductAmount = cashTotalAmount;
    _cashReceivedAmountDouble = receivedAmount;
    _cashChangeAmountDouble = change;
    // Must follow the stored change, which the colour test reads. Starting from 0 also drops the
    // count of the previous sale; with no change due, 0 shows green at once.
    OnUpdateGivingAmount(0);
}

void CashScreen::OnUpdateGivingAmount(FloatingValue givingAmount) {
    _givingValue = givingAmount;
    const char* colour = CheckIfRightAmount(givingAmount, _cashChangeAmountDouble) ? "<color=green>" : "<color=red>";
    SetText(_givingAmount, colour + givingAmount.GetCurrencyText() + "</color>");
}

bool CashScreen::CheckIfRightAmount(FloatingValue giveAmount, FloatingValue changeAmount) {
    return changeAmount.CentValue - giveAmount.CentValue == 0;
}

// PaidLess and CanNotPay book nothing, so the count can be corrected and judged again. A call that
// returns PaidEqual or PaidMore adds money each time, so make it once per sale.
std::pair<PayBackState, FloatingValue> CashScreen::GetPaidBackState() {
    const std::int32_t given = _givingValue.CentValue;
    const std::int32_t change = _cashChangeAmountDouble.CentValue;
    if (given < change) return {PayBackState::PaidLess, 0};
    // The received cash is in the drawer too, so it counts toward the change.
    if (!_currencyController->HasEnoughMoney(given, _cashReceivedAmountDouble)) return {PayBackState::CanNotPay, 0};
    if (given > change) {
        const std::int32_t extra = given - change;
        // Extra change lowers the income: with a total of 1500 and 2000 received, 500 is due;
        // giving 700 makes extra 200 and books 1300, which is 2000 - 700.
        _currencyController->AddMoney(_totalProductAmount.CentValue - extra);
        return {PayBackState::PaidMore, extra};
    }
    _currencyController->AddMoney(_totalProductAmount);
    return {PayBackState::PaidEqual, 0};
}

void CashScreen::ToggleScreen(bool value) { gameObject()->SetActive(value); }

void CashScreen::ResetScreen() { gameObject()->SetActive(false); }

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
