#pragma once
#include <memory>
#include <string>

#include "framework/audio/IAudioService.h"
#include "framework/injection/IDisposable.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/util/StateController.h"
#include "platform/engine/Delegate.h"
#include "store/boot/UIWarningScreen.h"
#include "store/checkout/CashScreen.h"
#include "store/checkout/CheckoutSignals.h"
#include "store/checkout/CreditCardScreen.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/checkout/ProductScreen.h"
#include "store/checkout/ScreenState.h"
#include "store/economy/FloatingValue.h"
#include "store/player/PlayerState.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller {

// The state machine behind the register display. The checkout line tells it of each
// scanned product (OnProductCollected) and of the customer's payment
// (OnCustomerGiveMoney); the drawer and the keypad report what the player entered
// over the bus. On complete it judges the payment, books the takings, sounds success
// or failure, warns, and ends the sale by firing OnCustomerGoAway.
class CheckoutScreenController : public KorvelInjector::IDisposable {
public:
    using PlayerStateController = StateController<PlayerModule::PlayerState>;
    using SignalTransceiver = ObserverModule::SignalTransceiver;
    using IAudioService = Gameplay::AudioModule::IAudioService;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<View::ProductScreen>, std::shared_ptr<View::CashScreen>, std::shared_ptr<View::CreditCardScreen>,
                                        std::shared_ptr<PlayerStateController>, std::shared_ptr<SignalTransceiver>,
                                        std::shared_ptr<View::UIWarningScreen>, std::shared_ptr<View::LeaveCheckOutButton>,
                                        std::shared_ptr<IAudioService>>::Answers<KorvelInjector::IDisposable>;

    static constexpr const char* WRONG_PAYMENT_MESSAGE = "WRONG PAYMENT VALUE";
    static constexpr const char* NOT_ENOUGH_CHANGE_MESSAGE = "NOT ENOUGH CHANGE";
    static constexpr const char* EXTRA_CHANGE_MESSAGE = "YOU GAVE EXTRA {0}$ MORE";
    static constexpr const char* CHANGE_TOO_HIGH_MESSAGE = "THE CHANGE AMOUNT IS TOO HIGH";

    CheckoutScreenController(std::shared_ptr<View::ProductScreen> productScreen, std::shared_ptr<View::CashScreen> cashScreen,
                             std::shared_ptr<View::CreditCardScreen> creditCardScreen, std::shared_ptr<PlayerStateController> playerStateController,
                             std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<View::UIWarningScreen> uiWarningScreen,
                             std::shared_ptr<View::LeaveCheckOutButton> leaveCheckOutButton, std::shared_ptr<IAudioService> audioService);
    ~CheckoutScreenController() override;

    // The customer paid: Cash or CreditCard (heard by the cashier HUD).
    engine::Event<Model::ScreenState> OnCustomerPaid;
    // Every display change.
    engine::Event<Model::ScreenState> OnScrenStateChange;

    // A product was scanned; the new running total.
    void OnProductCollected(FloatingValue totalAmount);
    // The customer handed over cash (the amount received) or a card (the amount due).
    void OnCustomerGiveMoney(FloatingValue givenMoneyAmount, bool isCash);
    void OnCompleteButtonClicked(Signal::OnCompleteButtonClickedSignal signal);
    void OnComputerDisplayedUpdated(Signal::OnComputerDisplayUpdateSignal signal);
    void OnStateChanged(PlayerModule::PlayerState state);
    void UpdateScreenStatus(Model::ScreenState state);
    void OnReset();
    void ShowWarningPayingWrong(Model::PayBackState payBackState, FloatingValue cost);
    void ShowWarningPayingWrong();
    void PlayCashChangeSound(Model::PayBackState payBackState);
    void PushMessageToScreen(const std::string& message);

    Model::ScreenState CurrentScreenState() const { return _screenState; }
    FloatingValue TotalProductCost() const { return _totalProductCost; }

    void Dispose() override;

private:
    void EndSale();

    std::shared_ptr<View::ProductScreen> _productScreen;
    std::shared_ptr<View::CashScreen> _cashScreen;
    std::shared_ptr<View::CreditCardScreen> _creditCardScreen;
    std::shared_ptr<PlayerStateController> _playerStateController;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    std::shared_ptr<View::UIWarningScreen> _uiWarningScreen;
    std::shared_ptr<View::LeaveCheckOutButton> _leaveCheckOutButton;
    std::shared_ptr<IAudioService> _audioService;
    Model::ScreenState _screenState = Model::ScreenState::Product;
    FloatingValue _totalProductCost;
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller
