/*
 * Ties one signal subscription to the lifetime of an object: it begins in the constructor and ends
 * at Dispose or at destruction, whichever comes first.
 */
#pragma once
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/boot/UIWarningScreen.h"
#include "store/economy/CurrencySignals.h"

namespace LumaroSimulator::CurrencyModule {

// Turns a refused purchase into the red "Not Enough Money" / "Not Enough Energy" toast.
class CurrencyMessageTrigger : public KorvelInjector::IDisposable {
public:
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using UIWarningScreen = LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<SignalTransceiver>, std::shared_ptr<UIWarningScreen>>::Answers<KorvelInjector::IDisposable>;

    CurrencyMessageTrigger(std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<UIWarningScreen> uiWarningScreen);
    ~CurrencyMessageTrigger() override;

    void Dispose() override;
    void OnPurchaseFailed(PurchaseFailedSignal signal);

private:
    // Shared ownership keeps the transceiver alive until the destructor has unsubscribed.
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    std::shared_ptr<UIWarningScreen> _uiWarningScreen;
    // True between Subscribe and Unsubscribe, so a Dispose followed by the destructor unsubscribes
    // a single time.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::CurrencyModule
