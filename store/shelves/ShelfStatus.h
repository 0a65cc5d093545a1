#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// What a shelf answers to the box the player holds; one value at a time.
enum class ShelfStatus : std::int32_t {
    EverythingOkay = 0,
    WrongProductId = 1,
    WrongShelfId = 2,
    CloseBox = 4,
    NoBox = 8,
    EmptyBox = 16,
    ShelfIsFull = 32,
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
