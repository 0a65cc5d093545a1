#pragma once
#include <cstdint>

#include "store/economy/Wallet.h"

namespace LumaroSimulator::CurrencyModule {

// After every change of a balance: the signed amount added and the new balance.
struct CurrencyUpdatedSignal {
    LumaroSimulator::CurrencyModule::CurrencyType CurrencyType = CurrencyType::Money;
    std::int32_t ChangeAmount = 0;
    std::int32_t CurrentAmount = 0;
};

// A spend with warning was refused for lack of this currency.
struct PurchaseFailedSignal {
    CurrencyType Currency = CurrencyType::Money;
};

}  // namespace LumaroSimulator::CurrencyModule
