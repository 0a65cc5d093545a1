#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

// Fired after each level-up.
struct LevelUpSignal {};

// Experience granted by the game.
struct XPAmounts {
    static constexpr std::int32_t CUSTOMER = 10;  // per customer who paid and leaves the checkout
};

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
