#pragma once
#include <cstdint>

namespace Gameplay::Utility {

enum class DateTimeKind { Unspecified, Utc, Local };

// A clock reading: milliseconds since 1970-01-01T00:00 as shown on the clock of
// its kind (UTC, or the device's local time).
struct DateTime {
    std::int64_t WallMilliseconds = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    static DateTime UtcNow();
    static DateTime Now();  // local time

    // 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    DateTime AddDays(int days) const { return {WallMilliseconds + static_cast<std::int64_t>(days) * 86400000LL, Kind}; }
};

struct DateTimeHelper {
    // Unix seconds; a local or unspecified value is taken with the device's current offset.
    static std::int64_t ToUnixTimeSeconds(const DateTime& dateTime);
    // The same time of day on the next Monday; a week ahead on a Monday.
    static DateTime GetNextMonday();
};

}  // namespace Gameplay::Utility
