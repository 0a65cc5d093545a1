#pragma once
#include <cstdint>
#include <tuple>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::CurrencyModule {

enum class CurrencyType : std::int32_t { Money = 0, Energy = 1 };

// The saved wallet ("wallet" in the save file). Never clamped. A new game's 4000 cents
// and 100 energy are set by the save loader, not here: a file without "wallet" starts
// with nothing.
struct Wallet {
    std::int32_t Money = 0;   // cents
    std::int32_t Energy = 0;

    bool operator==(const Wallet&) const = default;
};

inline constexpr auto JsonMembersOf(const Wallet*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"Money", &Wallet::Money}, JsonMember{"Energy", &Wallet::Energy}};
}

}  // namespace LumaroSimulator::CurrencyModule
