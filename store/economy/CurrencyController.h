/*
 * Changes and reads the two balances in the user data and announces each change on the signal bus.
 * Both purchase methods check the balance first and then spend through the matching Add method, so
 * spending and earning share one path and one signal. StoreDayController listens to that signal
 * for the day's income and costs.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/economy/CurrencySignals.h"
#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::CurrencyModule {

// The wallet service. It holds no state: the balances live in UserData.wallet and
// reach the disk with the next save. Kept header-only: the save loader in the
// framework binds it.
class CurrencyController {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using FloatingValue = LumaroSimulator::Scripts::FloatingValue;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<SignalTransceiver>>;

    // Both pointers are used without a check, so they must not be null.
    CurrencyController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalTransceiver)
        : _userData(std::move(userData)), _signalTransceiver(std::move(signalTransceiver)) {}

    // Takes the price only if the balance covers it in full; a balance of 4000 cents pays a price
    // of 4000 and ends at 0. On failure the balance is unchanged, and the failure signal is sent
    // only when showWarning is set.
    bool TryPurchaseWithMoney(FloatingValue money, bool showWarning) {
        if (HasEnoughMoney(money)) {
            AddMoney(-money);
            return true;
        }
        if (showWarning) _signalTransceiver->Fire(PurchaseFailedSignal{CurrencyType::Money});
        return false;
    }
    bool HasEnoughMoney(FloatingValue money) const { return _userData->wallet.Money >= money.CentValue; }
    bool HasEnoughMoney(FloatingValue money, FloatingValue addedAmount) const {
        // Summed in 64 bits so that a large balance plus the added amount cannot overflow. With
        // 4000 held and 1500 added, a price of 5000 is covered.
        return static_cast<std::int64_t>(_userData->wallet.Money) + addedAmount.CentValue >= money.CentValue;
    }
    // Never clamped at zero; a balance that would leave the 32-bit range stops at its end.
    void AddMoney(FloatingValue value) {
        _userData->wallet.Money = (FloatingValue(_userData->wallet.Money) + value).CentValue;
        // Fired after the balance is stored, so listeners that read the wallet see the new value.
        // The signal carries the requested change, negative for spending, and the resulting
        // balance.
        _signalTransceiver->Fire(CurrencyUpdatedSignal{CurrencyType::Money, value.CentValue, _userData->wallet.Money});
    }

    bool TryPurchaseWithEnergy(std::int32_t energy, bool showWarning) {
        if (_userData->wallet.Energy >= energy) {
            // Widened before the sign is flipped, because the lowest 32-bit value has no positive
            // counterpart in 32 bits.
            AddEnergy(FloatingValue::Saturate(-static_cast<std::int64_t>(energy)));
            return true;
        }
        if (showWarning) _signalTransceiver->Fire(PurchaseFailedSignal{CurrencyType::Energy});
        return false;
    }
    bool HasEnoughEnergy(std::int32_t energy) const { return _userData->wallet.Energy >= energy; }
    void AddEnergy(std::int32_t value) {
        // The sum is formed in 64 bits and then brought back into range, so it cannot wrap around.
        _userData->wallet.Energy = FloatingValue::Saturate(static_cast<std::int64_t>(_userData->wallet.Energy) + value);
        _signalTransceiver->Fire(CurrencyUpdatedSignal{CurrencyType::Energy, value, _userData->wallet.Energy});
    }

    std::int32_t GetCurrencyAmount(CurrencyType currencyType) const {
        switch (currencyType) {
            case CurrencyType::Money: return _userData->wallet.Money;
            case CurrencyType::Energy: return _userData->wallet.Energy;
        }
        // Reached for a value that matches neither case, which counts as an empty balance.
        return 0;
    }
    // Energy as a decimal integer, money as its money text ("40.00"), anything else "0".
    std::string GetCurrencyString(CurrencyType currencyType) const {
        switch (currencyType) {
            case CurrencyType::Money: return FloatingValue(_userData->wallet.Money).GetCurrencyText();
            case CurrencyType::Energy: return std::to_string(_userData->wallet.Energy);
        }
        return "0";
    }

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
};

}  // namespace LumaroSimulator::CurrencyModule
