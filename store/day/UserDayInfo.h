/*
 * Defines the saved record of the current day and the table that maps its fields to JSON names.
 * StoreDayController changes it in place, and the HUD reads it directly.
 */
#pragma once
#include <cstdint>
#include <tuple>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// The current store day ("userDayInfo"). Money figures are cents.
struct UserDayInfo {
    std::int32_t Day = 0;
    // Runs from 0 to 720; it returns to 0 when the day is ended.
    std::int32_t ElapsedTimeAfterStoreOpened = 0;  // store-clock steps
    std::int32_t CustomerCount = 0;
    // Zero or negative for ordinary orders, as each price is subtracted.
    std::int32_t SupplyCosts = 0;
    std::int32_t TotalCost = 0;
    std::int32_t Income = 0;
    bool IsStoreOpen = false;

    bool operator==(const UserDayInfo&) const = default;
};

// A new field has to be listed here as well to be part of the JSON; the pointer argument only
// selects the overload.
inline constexpr auto JsonMembersOf(const UserDayInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using D = UserDayInfo;
    return std::tuple{JsonMember{"Day", &D::Day},
                      JsonMember{"ElapsedTimeAfterStoreOpened", &D::ElapsedTimeAfterStoreOpened},
                      JsonMember{"CustomerCount", &D::CustomerCount},
                      JsonMember{"SupplyCosts", &D::SupplyCosts},
                      JsonMember{"TotalCost", &D::TotalCost},
                      JsonMember{"Income", &D::Income},
                      JsonMember{"IsStoreOpen", &D::IsStoreOpen}};
}

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
