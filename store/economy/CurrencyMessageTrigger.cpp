/*
 * Listens for refused purchases on the signal transceiver and shows a warning naming the currency
 * that ran short. The constructor subscribes, and Dispose, also reached through the destructor,
 * unsubscribes once.
 */
#include "store/economy/CurrencyMessageTrigger.h"

#include <string>

namespace LumaroSimulator::CurrencyModule {

namespace {
const char* Name(CurrencyType type) {
    switch (type) {
        case CurrencyType::Money: return "Money";
        case CurrencyType::Energy: return "Energy";
    }
    // Reached by a value outside the two enumerators; the message then reads "Not Enough
    // Currency".
    return "Currency";
}
}  // namespace

CurrencyMessageTrigger::CurrencyMessageTrigger(std::shared_ptr<SignalTransceiver> signalTransceiver,
                                               std::shared_ptr<UIWarningScreen> uiWarningScreen)
    : _signalTransceiver(std::move(signalTransceiver)), _uiWarningScreen(std::move(uiWarningScreen)) {
    // The transceiver must not be null here, whereas a null warning screen is accepted and only
    // silences the message.
    _signalTransceiver->Subscribe<PurchaseFailedSignal>(this, &CurrencyMessageTrigger::OnPurchaseFailed);
    _subscribed = true;
}

CurrencyMessageTrigger::~CurrencyMessageTrigger() { Dispose(); }

void CurrencyMessageTrigger::Dispose() {
    if (!_subscribed) return;
    _signalTransceiver->Unsubscribe<PurchaseFailedSignal>(this, &CurrencyMessageTrigger::OnPurchaseFailed);
    _subscribed = false;
}

void CurrencyMessageTrigger::OnPurchaseFailed(PurchaseFailedSignal signal) {
    if (_uiWarningScreen) _uiWarningScreen->WarnWithMessage(std::string("Not Enough ") + Name(signal.Currency));
}

}  // namespace LumaroSimulator::CurrencyModule
