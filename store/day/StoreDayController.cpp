/*
 * Runs the store day as a cycle over the saved day record: OpenStore starts a clock, its steps
 * move the elapsed time, the last step closes the store and EndDay clears the record for the next
 * day. The open flag and the elapsed time together give the state: closed at 0 is not yet opened,
 * closed above 0 is waiting to be ended. Signals feed the totals alongside, and views follow
 * through events that fire after the record has changed.
 */
#include "store/day/StoreDayController.h"

#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

using TutorialModule::Scripts::Tutorials;

StoreDayController::StoreDayController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalTransceiver,
                                       std::shared_ptr<CustomerActionController> customerActionController,
                                       std::shared_ptr<TutorialCanvas> tutorialCanvas, std::shared_ptr<TutorialController> tutorialController)
    : _userData(std::move(userData)),
      _signalTransceiver(std::move(signalTransceiver)),
      _customerActionController(std::move(customerActionController)),
      _tutorialCanvas(std::move(tutorialCanvas)),
      _tutorialController(std::move(tutorialController)) {
    auto& day = _userData->userDayInfo;
    // A record that has never been used holds day 0; days count from 1.
    if (day.Day == 0) day.Day = 1;
    // A save made while the store was open resumes trading, with a new clock for the rest of the
    // day.
    if (day.IsStoreOpen) OpenStore();
    SetAssistantText();
    _signalTransceiver->Subscribe<CurrencyModule::CurrencyUpdatedSignal>(this, &StoreDayController::OnCurrencyUpdated);
    _signalTransceiver->Subscribe<CustomerModule::CustomerSatisfiedSignal>(this, &StoreDayController::OnCustomerSatisfied);
    _signalTransceiver->Subscribe<OrderDeliveryModule::ProductOrderedSignal>(this, &StoreDayController::OnProductOrdered);
}

StoreDayController::~StoreDayController() { Dispose(); }

bool StoreDayController::IsDayReadyToEnd() const {
    // Customers still at checkout hold the day open. The elapsed time tells a finished day from
    // one that has not begun, as the store is closed in both.
    const int carriers = _customerActionController ? _customerActionController->UsersInCheckOutStateInStore() : 0;
    return carriers == 0 && !IsStoreOpen() && ElapsedTime() != 0;
}

void StoreDayController::OpenStore() {
    if (_customerActionController) _customerActionController->OnShopStatusChanged(true);
    _userData->userDayInfo.IsStoreOpen = true;
    // A clock that is still running is retired and then freed by the reset, so two clocks never
    // count the same day.
    DisposeClock();
    _retiredTimer.reset();
    // Only the remaining steps are run: a day resumed at 300 gets 720 - 300 = 420.
    _timer = std::make_unique<KorvelGames::TimeModule::Timer>(OPERATING_SECONDS - ElapsedTime(), CLOCK_STEP_SECONDS, false);
    _timer->OnDurationChangedEvent.Subscribe(this, &StoreDayController::OnDurationChanged);
    SetAssistantText();
}

void StoreDayController::OnDurationChanged(std::int64_t) {
    auto& day = _userData->userDayInfo;
    // The saved count is advanced by one rather than taken from the timer, whose own duration
    // covers just the part since the last opening.
    day.ElapsedTimeAfterStoreOpened += 1;
    OnTimeUpdatedEvent.Invoke();
    if (day.ElapsedTimeAfterStoreOpened >= OPERATING_SECONDS) {
        DisposeClock();
        CloseStore();
    }
}

// Stops the clock but keeps the object alive, because OnDurationChanged calls this from inside the
// timer's own event. Freeing it there would destroy the timer while it is still running.
void StoreDayController::DisposeClock() {
    if (!_timer) return;
    _timer->Dispose();
    _retiredTimer = std::move(_timer);
}

void StoreDayController::CloseStore() {
    if (_customerActionController) _customerActionController->OnShopStatusChanged(false);
    // The flag drops before the events fire, so the signs and other listeners already read a
    // closed store.
    _userData->userDayInfo.IsStoreOpen = false;
    OnStoreClosedEvent.Invoke();
    OnDayEndableStatusChanged.Invoke();
    SetAssistantText();
}

void StoreDayController::EndDay() {
    auto& day = _userData->userDayInfo;
    day.SupplyCosts = 0;
    day.TotalCost = 0;
    day.ElapsedTimeAfterStoreOpened = 0;
    day.CustomerCount = 0;
    day.Income = 0;
    // All figures are reset and the day advanced before the events, so the HUD and the sky redraw
    // for the new morning.
    day.Day += 1;
    OnTimeUpdatedEvent.Invoke();
    OnDayEndableStatusChanged.Invoke();
    SetAssistantText();
}

// The order of the tests matters: a finished day with nobody at checkout is caught first, so the
// next nonzero case can only mean that customers remain.
void StoreDayController::SetAssistantText() {
    if (!_tutorialController || !_tutorialController->IsTutorialCompleted(Tutorials::OPEN_STORE_TUTORIAL)) return;
    if (!_tutorialCanvas) return;
    if (IsStoreOpen()) {
        _tutorialCanvas->SetAssistantTextOverride(false, "");
    } else if (IsDayReadyToEnd()) {
        _tutorialCanvas->SetAssistantTextOverride(true, READY_TO_END_HINT);
    } else if (ElapsedTime() != 0) {
        _tutorialCanvas->SetAssistantTextOverride(true, CUSTOMERS_LEFT_HINT);
    } else {
        _tutorialCanvas->SetAssistantTextOverride(true, STORE_CLOSED_HINT);
    }
}

void StoreDayController::OnCurrencyUpdated(CurrencyModule::CurrencyUpdatedSignal signal) {
    if (signal.CurrencyType != CurrencyModule::CurrencyType::Money) return;
    auto& day = _userData->userDayInfo;
    // Spending arrives as a negative change and is summed as such: -1500 takes TotalCost from 0 to
    // -1500. A change of 0 also lands here and adds nothing.
    if (signal.ChangeAmount < 1) {
        day.TotalCost += signal.ChangeAmount;
    } else {
        day.Income += signal.ChangeAmount;
    }
}

void StoreDayController::OnCustomerSatisfied(CustomerModule::CustomerSatisfiedSignal) {
    _userData->userDayInfo.CustomerCount += 1;
    OnDayEndableStatusChanged.Invoke();
    SetAssistantText();
}

// Subtracted so that supply costs carry the same negative sign as TotalCost.
void StoreDayController::OnProductOrdered(OrderDeliveryModule::ProductOrderedSignal signal) { _userData->userDayInfo.SupplyCosts -= signal.Price; }

void StoreDayController::Dispose() {
    // The destructor calls this too, so a second call must do nothing.
    if (_disposed) return;
    _disposed = true;
    _signalTransceiver->Unsubscribe<CurrencyModule::CurrencyUpdatedSignal>(this, &StoreDayController::OnCurrencyUpdated);
    _signalTransceiver->Unsubscribe<CustomerModule::CustomerSatisfiedSignal>(this, &StoreDayController::OnCustomerSatisfied);
    _signalTransceiver->Unsubscribe<OrderDeliveryModule::ProductOrderedSignal>(this, &StoreDayController::OnProductOrdered);
    DisposeClock();
}

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
