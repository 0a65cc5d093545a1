/*
 * Stores a duration as one signed 64-bit count of milliseconds. The factories scale their unit
 * into that count, and the accessors divide it back into components or fractional totals, so no
 * unit is stored separately.
 */
#pragma once
#include <cstdint>
#include <cstdlib>

namespace KorvelGames::BaseProject::Utility {

// A signed duration with whole-millisecond resolution. Components truncate toward
// zero and carry the sign; totals are fractional.
class TimeSpan {
public:
    static constexpr std::int64_t MS_PER_SECOND = 1000;
    static constexpr std::int64_t MS_PER_MINUTE = 60 * MS_PER_SECOND;
    static constexpr std::int64_t MS_PER_HOUR = 60 * MS_PER_MINUTE;
    static constexpr std::int64_t MS_PER_DAY = 24 * MS_PER_HOUR;

    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromMilliseconds(std::int64_t ms) { return TimeSpan(ms); }
    // The product is not checked, so s must stay within about 9.2e15 either way.
    static constexpr TimeSpan FromSeconds(std::int64_t s) { return TimeSpan(s * MS_PER_SECOND); }

    constexpr std::int64_t TotalMillisecondsWhole() const { return _ms; }
    // Each component divides down to its unit and then drops what the next larger unit holds; days
    // have no larger unit and do not wrap. 93,784,005 ms reads as 1 day, 2 hours (26 % 24), 3
    // minutes, 4 seconds and 5 ms.
    constexpr int Days() const { return static_cast<int>(_ms / MS_PER_DAY); }
    constexpr int Hours() const { return static_cast<int>((_ms / MS_PER_HOUR) % 24); }
    constexpr int Minutes() const { return static_cast<int>((_ms / MS_PER_MINUTE) % 60); }
    constexpr int Seconds() const { return static_cast<int>((_ms / MS_PER_SECOND) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(_ms % MS_PER_SECOND); }

    // The cast comes before the division to keep the fraction: -90,000 ms is -1.5 total minutes,
    // while Minutes() is -1 and Seconds() is -30.
    constexpr double TotalDays() const { return static_cast<double>(_ms) / MS_PER_DAY; }
    constexpr double TotalHours() const { return static_cast<double>(_ms) / MS_PER_HOUR; }
    constexpr double TotalMinutes() const { return static_cast<double>(_ms) / MS_PER_MINUTE; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ms) / MS_PER_SECOND; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(_ms); }

    constexpr TimeSpan Duration() const { return TimeSpan(_ms < 0 ? -_ms : _ms); }

    friend constexpr bool operator==(TimeSpan a, TimeSpan b) { return a._ms == b._ms; }
    friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) { return a._ms <=> b._ms; }

private:
    // Private, so callers must name the unit through a factory.
    explicit constexpr TimeSpan(std::int64_t ms) : _ms(ms) {}
    std::int64_t _ms = 0;
};

}  // namespace KorvelGames::BaseProject::Utility
