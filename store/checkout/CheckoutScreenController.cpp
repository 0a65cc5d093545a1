/*
 * Drives the register display through a sale. A scan moves it to Waiting, a payment to Cash or
 * CreditCard, and the complete signal has the matching screen judge the amount. Every display
 * change goes through UpdateScreenStatus, which alone writes _screenState, tells the listeners and
 * switches the screens. The constructor subscribes to the bus and to the player's states, and
 * Dispose takes those subscriptions back.
 */
#include "store/checkout/CheckoutScreenController.h"

#include "framework/audio/AudioLibrary.h"
#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller {

using Model::PayBackState;
using Model::ScreenState;
using PlayerModule::PlayerState;
using Gameplay::AudioModule::AudioLibrary;

// The warning screen and the leave button may be null; the other dependencies are used without a
// check and must be given. No screen is switched here, that waits for the first
// UpdateScreenStatus.
CheckoutScreenController::CheckoutScreenController(std::shared_ptr<View::ProductScreen> productScreen, std::shared_ptr<View::CashScreen> cashScreen,
                                                   std::shared_ptr<View::CreditCardScreen> creditCardScreen,
                                                   std::shared_ptr<PlayerStateController> playerStateController,
                                                   std::shared_ptr<SignalTransceiver> signalTransceiver,
                                                   std::shared_ptr<View::UIWarningScreen> uiWarningScreen,
                                                   std::shared_ptr<View::LeaveCheckOutButton> leaveCheckOutButton,
                                                   std::shared_ptr<IAudioService> audioService)
    : _productScreen(std::move(productScreen)),
      _cashScreen(std::move(cashScreen)),
      _creditCardScreen(std::move(creditCardScreen)),
      _playerStateController(std::move(playerStateController)),
      _signalTransceiver(std::move(signalTransceiver)),
      _uiWarningScreen(std::move(uiWarningScreen)),
      _leaveCheckOutButton(std::move(leaveCheckOutButton)),
      _audioService(std::move(audioService)) {
    _signalTransceiver->Subscribe<Signal::OnComputerDisplayUpdateSignal>(this, &CheckoutScreenController::OnComputerDisplayedUpdated);
    _signalTransceiver->Subscribe<Signal::OnCompleteButtonClickedSignal>(this, &CheckoutScreenController::OnCompleteButtonClicked);
    _playerStateController->OnStateChanged.Subscribe(this, &CheckoutScreenController::OnStateChanged);
}

CheckoutScreenController::~CheckoutScreenController() { Dispose(); }

void CheckoutScreenController::OnProductCollected(FloatingValue totalAmount) {
    UpdateScreenStatus(ScreenState::Waiting);
    // Replaces the stored sum instead of adding to it, as the caller passes a running total:
    // products of 200 and 300 cents arrive as 200, then 500.
    _totalProductCost = totalAmount;
    _productScreen->UpdateProductScreen(totalAmount);
    _audioService->PlayEffect(AudioLibrary::SCAN_PRODUCT, 1, 1, false);
}

void CheckoutScreenController::OnCustomerGiveMoney(FloatingValue givenMoneyAmount, bool isCash) {
    if (isCash) {
        // The total of the last scan is the price here and givenMoneyAmount the cash received; the
        // card branch does not read that total.
        _cashScreen->UpdateCashScreen(_totalProductCost, givenMoneyAmount);
        UpdateScreenStatus(ScreenState::Cash);
        OnCustomerPaid.Invoke(ScreenState::Cash);
    } else {
        _creditCardScreen->UpdateScreen(givenMoneyAmount);
        UpdateScreenStatus(ScreenState::CreditCard);
        OnCustomerPaid.Invoke(ScreenState::CreditCard);
    }
}

void CheckoutScreenController::OnCompleteButtonClicked(Signal::OnCompleteButtonClickedSignal signal) {
    if (signal.ScreenState == ScreenState::CreditCard) {
        // A PaidEqual answer has already booked the money, so ask once per press; any other answer
        // leaves the sale open for another try.
        const PayBackState state = _creditCardScreen->GetPaidBackState(signal.Cost);
        PlayCashChangeSound(state);
        if (state == PayBackState::PaidEqual) {
            EndSale();
        } else {
            ShowWarningPayingWrong();
        }
    } else if (signal.ScreenState == ScreenState::Cash) {
        const auto [state, extra] = _cashScreen->GetPaidBackState();
        ShowWarningPayingWrong(state, extra);
        PlayCashChangeSound(state);
        // PaidLess alone keeps the sale open for another press; PaidMore ends it even though the
        // failure sound has played.
        if (state != PayBackState::PaidLess) EndSale();
    }
}

void CheckoutScreenController::EndSale() {
    _signalTransceiver->Fire(Signal::OnCustomerGoAway{});
    UpdateScreenStatus(ScreenState::Product);
}

void CheckoutScreenController::OnComputerDisplayedUpdated(Signal::OnComputerDisplayUpdateSignal signal) {
    _cashScreen->OnUpdateGivingAmount(signal.UpdateValue);
}

void CheckoutScreenController::OnStateChanged(PlayerState state) {
    if (state != PlayerState::IsCashier) return;
    // The event does not tell whether the state was added or removed, so HasState decides:
    // entering cashier mode shows Product, leaving it gives None.
    UpdateScreenStatus(_playerStateController->HasState(PlayerState::IsCashier) ? ScreenState::Product : ScreenState::None);
}

void CheckoutScreenController::UpdateScreenStatus(ScreenState state) {
    // Stored before the event fires, so a listener that reads CurrentScreenState gets the new
    // state; the screens are switched only after the listeners have run.
    _screenState = state;
    // From the first scan the button stays hidden until the display returns to Product or None, so
    // the player cannot use it in the middle of a sale.
    if (_leaveCheckOutButton) _leaveCheckOutButton->gameObject()->SetActive(state == ScreenState::None || state == ScreenState::Product);
    OnScrenStateChange.Invoke(state);
    if (state != ScreenState::None) {
        _productScreen->InitializeScreen(state == ScreenState::Waiting);
        _cashScreen->ToggleScreen(state == ScreenState::Cash);
        _creditCardScreen->gameObject()->SetActive(state == ScreenState::CreditCard);
    } else {
        _productScreen->gameObject()->SetActive(false);
        _cashScreen->ResetScreen();
        _creditCardScreen->gameObject()->SetActive(false);
    }
}

void CheckoutScreenController::OnReset() { UpdateScreenStatus(ScreenState::Product); }

void CheckoutScreenController::ShowWarningPayingWrong(PayBackState payBackState, FloatingValue cost) {
    switch (payBackState) {
        case PayBackState::PaidEqual: break;
        case PayBackState::PaidLess: PushMessageToScreen(NOT_ENOUGH_CHANGE_MESSAGE); break;
        case PayBackState::PaidMore: {
            std::string message = EXTRA_CHANGE_MESSAGE;
            // Swaps the three characters {0} for the amount: a text of 1.50 gives "YOU GAVE EXTRA
            // 1.50$ MORE". The placeholder must stay in EXTRA_CHANGE_MESSAGE, because replace
            // throws when find returns npos.
            message.replace(message.find("{0}"), 3, cost.GetCurrencyText());
            PushMessageToScreen(message);
            break;
        }
        case PayBackState::CanNotPay: PushMessageToScreen(CHANGE_TOO_HIGH_MESSAGE); break;
    }
}

void CheckoutScreenController::ShowWarningPayingWrong() { PushMessageToScreen(WRONG_PAYMENT_MESSAGE); }

void CheckoutScreenController::PlayCashChangeSound(PayBackState payBackState) {
    _audioService->PlayEffect(payBackState == PayBackState::PaidEqual ? AudioLibrary::CASH_SUCCESS : AudioLibrary::CASH_FAIL, 1, 1, false);
}

void CheckoutScreenController::PushMessageToScreen(const std::string& message) {
    if (_uiWarningScreen) _uiWarningScreen->WarnWithMessage(message);
}

void CheckoutScreenController::Dispose() {
    // The destructor calls Dispose again after an explicit call, and the flag makes that second
    // call do nothing. Without the unsubscribing below, later events would reach a destroyed
    // controller.
    if (_disposed) return;
    _disposed = true;
    _signalTransceiver->Unsubscribe<Signal::OnComputerDisplayUpdateSignal>(this, &CheckoutScreenController::OnComputerDisplayedUpdated);
    _signalTransceiver->Unsubscribe<Signal::OnCompleteButtonClickedSignal>(this, &CheckoutScreenController::OnCompleteButtonClicked);
    _playerStateController->OnStateChanged.Unsubscribe(this, &CheckoutScreenController::OnStateChanged);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller
