/*
 * Turns the saved day record into the HUD's two texts. Start draws once, so a resumed day shows at
 * once, and then each time event from the controller redraws both texts from the record.
 */
#include "store/day/DayUI.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

namespace {
// Pads to two digits: 5 gives "05" and 12 gives "12". Meant for values from 0 to 99.
std::string TwoDigits(std::int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

std::string DayUI::GetTimeText(std::int32_t elapsed) {
    // One step shows as one minute from 9:00: 245 steps give (4 + 9) % 12 = 1 and minute 5, so "
    // 01:05 PM".
    std::int32_t hour = (elapsed / 60 + 9) % 12;
    if (hour == 0) hour = 12;
    const std::int32_t minute = elapsed % 60;
    return " " + TwoDigits(hour) + ":" + TwoDigits(minute) + (elapsed < 180 ? " AM" : " PM");
}

void DayUI::Start() {
    UpdateView();
    if (!_storeDayController) return;
    _storeDayController->OnTimeUpdatedEvent.Subscribe(this, &DayUI::OnTimeUpdated);
    _subscribed = true;
}

void DayUI::OnDestroy() {
    if (_subscribed) _storeDayController->OnTimeUpdatedEvent.Unsubscribe(this, &DayUI::OnTimeUpdated);
    _subscribed = false;
}

void DayUI::UpdateView() {
    if (!_userData) return;
    const auto& day = _userData->userDayInfo;
    if (_dayText) _dayText->SetText("Day " + std::to_string(day.Day));
    if (_timeText) _timeText->SetText(GetTimeText(day.ElapsedTimeAfterStoreOpened));
}

void DayUI::OnTimeUpdated() { UpdateView(); }

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
