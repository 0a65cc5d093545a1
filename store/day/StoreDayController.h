#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/time/Timer.h"
#include "platform/engine/Delegate.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerTypes.h"
#include "store/economy/CurrencySignals.h"
#include "store/orders/ProductOrderedSignal.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialController.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// The store day: opens and closes the store, runs the store clock from 9:00 AM to
// 9:00 PM (720 steps of 0.583 s), adds up the day's figures from the bus, ends the
// day and keeps the assistant's hint about the store's state. The day lives in
// UserData.userDayInfo.
class StoreDayController : public KorvelInjector::IDisposable {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using SignalTransceiver = ObserverModule::SignalTransceiver;
    using CustomerActionController = CustomerModule::CustomerActionController;
    using TutorialCanvas = TutorialModule::Scripts::TutorialCanvas;
    using TutorialController = TutorialModule::Scripts::TutorialController;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<SignalTransceiver>, std::shared_ptr<CustomerActionController>,
                                        std::shared_ptr<TutorialCanvas>, std::shared_ptr<TutorialController>>::Answers<KorvelInjector::IDisposable>;

    static constexpr std::int32_t OPERATING_SECONDS = 720;  // clock steps of a day
    static constexpr float CLOCK_STEP_SECONDS = 0.583f;

    static constexpr const char* READY_TO_END_HINT = "<color=#E12343>No new customers will arrive at night.</color>";
    static constexpr const char* CUSTOMERS_LEFT_HINT = "You <color=#E12343>can't end the day without serving all the customers</color> in the store";
    static constexpr const char* STORE_CLOSED_HINT = "<color=#E12343>Your store is closed.</color> Open it to sell!";

    // The customer flow and the tutorial canvas may be absent (a day without customers
    // or hints, as in tests); the day then counts no one in the store.
    StoreDayController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalTransceiver,
                       std::shared_ptr<CustomerActionController> customerActionController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                       std::shared_ptr<TutorialController> tutorialController);
    StoreDayController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalTransceiver,
                       std::shared_ptr<TutorialCanvas> tutorialCanvas, std::shared_ptr<TutorialController> tutorialController)
        : StoreDayController(std::move(userData), std::move(signalTransceiver), nullptr, std::move(tutorialCanvas), std::move(tutorialController)) {}
    ~StoreDayController() override;

    engine::Event<> OnStoreClosedEvent;
    engine::Event<> OnTimeUpdatedEvent;
    engine::Event<> OnDayEndableStatusChanged;

    bool IsStoreOpen() const { return _userData->userDayInfo.IsStoreOpen; }
    bool IsDayReadyToEnd() const;
    bool IsStoreReadyToOpen() const { return !IsStoreOpen() && ElapsedTime() == 0; }
    std::int32_t ElapsedTime() const { return _userData->userDayInfo.ElapsedTimeAfterStoreOpened; }

    void OpenStore();
    void CloseStore();
    void EndDay();
    void SetAssistantText();

    void OnCurrencyUpdated(CurrencyModule::CurrencyUpdatedSignal signal);
    void OnCustomerSatisfied(CustomerModule::CustomerSatisfiedSignal signal);
    void OnProductOrdered(OrderDeliveryModule::ProductOrderedSignal signal);
    void OnDurationChanged(std::int64_t duration);

    // The running store clock (null while the store is closed).
    const KorvelGames::TimeModule::Timer* Clock() const { return _timer.get(); }

    void Dispose() override;

private:
    void DisposeClock();

    std::shared_ptr<UserData> _userData;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    std::shared_ptr<CustomerActionController> _customerActionController;
    std::shared_ptr<TutorialCanvas> _tutorialCanvas;
    std::shared_ptr<TutorialController> _tutorialController;
    std::unique_ptr<KorvelGames::TimeModule::Timer> _timer;
    // A clock disposed from inside its own step is freed later, outside that step.
    std::unique_ptr<KorvelGames::TimeModule::Timer> _retiredTimer;
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
