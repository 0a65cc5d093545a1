/*
 * Shows the day-end button while the controller says the day can end, and reacts to its press.
 * Start sets the visibility and then follows the controller's status event until OnDestroy. A
 * press opens the summary panel, asks for an ad and reports the day, but doesn't end it:
 * DayEndPanel::EndDay does that.
 */
#include "store/day/DayEndButton.h"

#include <string>

#include "monetization/fronts/AnalyticsServices.h"
#include "platform/engine/GameObject.h"
#include "store/day/DayEndPanel.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

using KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventParameter;
using KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventSignal;

void DayEndButton::Start() {
    // Sets the visibility at once, since the event reports later changes, not the present state.
    // Without a controller this hides the button.
    OnDayEndableStatusChanged();
    if (!_storeDayController) return;
    _storeDayController->OnDayEndableStatusChanged.Subscribe(this, &DayEndButton::OnDayEndableStatusChanged);
    _subscribed = true;
}

void DayEndButton::OnDestroy() {
    if (_subscribed) _storeDayController->OnDayEndableStatusChanged.Unsubscribe(this, &DayEndButton::OnDayEndableStatusChanged);
    _subscribed = false;
}

void DayEndButton::OnDayEndableStatusChanged() { gameObject()->SetActive(_storeDayController && _storeDayController->IsDayReadyToEnd()); }

void DayEndButton::OnClick() {
    if (!_storeDayController || !_storeDayController->IsDayReadyToEnd()) {
        OnDayEndableStatusChanged();
        return;
    }
    if (_scenePanelContainer) _scenePanelContainer->GetPanel<DayEndPanel>()->TogglePanel(true);
    if (_interstitialAdTrigger) _interstitialAdTrigger->ShowInterstitial(nullptr);
    // Fired on each accepted press, before the panel's EndDay is called, with the day number
    // stored at that moment.
    if (_signalTransceiver && _userData)
        _signalTransceiver->Fire(AnalyticEventSignal(DAY_COMPLETED_EVENT, {AnalyticEventParameter("day", std::to_string(_userData->userDayInfo.Day))}));
}

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
