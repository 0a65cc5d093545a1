/*
 * Fills the day's summary from the user data and passes the player's confirmation to the store day
 * controller. Opening the panel refreshes the texts, while closing it leaves them alone. Missing
 * text parts are skipped one by one, so a layout may leave some out.
 */
#include "store/day/DayEndPanel.h"

#include <string>

#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

void DayEndPanel::SetTexts(const Texts& texts) {
    _satisfiedCustomers = texts.satisfiedCustomers;
    _income = texts.income;
    _supplyCosts = texts.supplyCosts;
    _otherCosts = texts.otherCosts;
    _totalProfit = texts.totalProfit;
    _balance = texts.balance;
    _dayText = texts.dayText;
}

void DayEndPanel::TogglePanel(bool value) {
    // Refreshes before the panel is shown, so it doesn't appear with the previous day's figures.
    if (value) UpdateView();
    UIPanel::TogglePanel(value);
}

void DayEndPanel::UpdateView() {
    // Without user data the texts keep whatever they showed before.
    if (!_userData) return;
    const auto& day = _userData->userDayInfo;
    auto set = [](const engine::Handle<engine::ui::Text>& text, const std::string& value) {
        if (text) text->SetText(value);
    };
    set(_satisfiedCustomers, std::to_string(day.CustomerCount));
    set(_income, FloatingValue(day.Income).GetCurrencyText());
    set(_supplyCosts, FloatingValue(day.SupplyCosts).GetCurrencyText());
    set(_otherCosts, FloatingValue(day.TotalCost - day.SupplyCosts).GetCurrencyText());
    set(_dayText, "Day " + std::to_string(day.Day));
    // Costs are added, so they count as negative amounts: an income of 500 and a total cost of
    // -320 give 180. With supply costs of -200, the other costs above come to -120.
    const std::int32_t profit = day.Income + day.TotalCost;
    set(_totalProfit, FloatingValue(profit).GetCurrencyText());
    if (_totalProfit) {
        // Borrows the color of the income text for a gain and of the supply cost text otherwise,
        // so a profit of exactly 0 is colored like a cost.
        const engine::ui::Text* source = profit > 0 ? _income.Get() : _supplyCosts.Get();
        if (source) _totalProfit->SetColor(source->color());
    }
    set(_balance, FloatingValue(_userData->wallet.Money).GetCurrencyText());
}

void DayEndPanel::EndDay() {
    if (_storeDayController) _storeDayController->EndDay();
    TogglePanel(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
