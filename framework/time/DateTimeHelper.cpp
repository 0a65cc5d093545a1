/*
 * Turns engine clock readings into wall times, Unix seconds and weekdays, flooring its divisions
 * so that times before 1970 work too.
 */
#include "framework/time/DateTimeHelper.h"

#include "platform/engine/Clock.h"

namespace Gameplay::Utility {

namespace {
// C++ division cuts toward zero; this rounds down, so -1 ms falls on day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

DateTime DateTime::UtcNow() { return {engine::Time::UtcNowMilliseconds(), DateTimeKind::Utc}; }

DateTime DateTime::Now() {
    return {engine::Time::UtcNowMilliseconds() + static_cast<std::int64_t>(engine::Time::LocalOffsetMinutes()) * 60000LL, DateTimeKind::Local};
}

int DateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday.
    std::int64_t days = FloorDiv(WallMilliseconds, 86400000LL);
    // Day 0 gives 4, Thursday; adding 7 keeps days before 1970 from giving a negative weekday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

std::int64_t DateTimeHelper::ToUnixTimeSeconds(const DateTime& dateTime) {
    std::int64_t utcMs = dateTime.WallMilliseconds;
    if (dateTime.Kind != DateTimeKind::Utc) utcMs -= static_cast<std::int64_t>(engine::Time::LocalOffsetMinutes()) * 60000LL;
    return FloorDiv(utcMs, 1000);
}

DateTime DateTimeHelper::GetNextMonday() {
    DateTime now = DateTime::Now();
    // Sunday gives 8 % 7 = 1; Monday gives 0 and becomes 7.
    int days = (8 - now.DayOfWeek()) % 7;
    if (days == 0) days = 7;
    return now.AddDays(days);
}

}  // namespace Gameplay::Utility
