#pragma once
#include <cstdint>
#include <string>

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// The rack kinds; the values are the catalogue ids of the three rack products.
enum class ShelfType : std::int32_t { Hygiene = 23, MakeUp = 24, Tools = 25 };

// The enumeration name shown to the player ("Hygiene", "MakeUp", "Tools"); the
// number in decimal for any other value.
inline std::string NameOfShelfType(ShelfType type) {
    switch (type) {
        case ShelfType::Hygiene: return "Hygiene";
        case ShelfType::MakeUp: return "MakeUp";
        case ShelfType::Tools: return "Tools";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

inline bool IsShelfType(std::int32_t id) { return id >= 23 && id <= 25; }

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
