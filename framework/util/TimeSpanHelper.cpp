/*
 * Formats durations as a two-part clock or as a row of units with short or long words.
 * ToReadableString joins the results of four unit methods, each of which returns an empty text
 * when its unit is not to be shown; the display mode decides which units give way to others. The
 * overloads taking seconds convert to a TimeSpan first and then follow the same path.
 */
#include "framework/util/TimeSpanHelper.h"

#include <cmath>
#include <cstdlib>

namespace KorvelGames::BaseProject::Utility {

namespace {

// Like "{0:00}" / "{0:0}": at least `digits` digits, the sign in front.
std::string Digits(std::int64_t n, int digits) {
    // The sign is taken off first so that the zeros land between it and the digits: -5 with two
    // digits becomes "05" and then "-05". Longer numbers are not cut.
    std::string s = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
    return n < 0 ? "-" + s : s;
}

using TextStyle = TimeSpanHelper::TextStyle;
using DisplayMode = TimeSpanHelper::DisplayMode;

// Long words take the plural affix for every number except exactly 1, so 0 and -1 get it too.
std::string UnitPart(std::int64_t n, TextStyle style, const std::string& shortWord, const std::string& longWord, bool trailingBlank) {
    std::string s;
    if (style == TextStyle::Short) {
        s = Digits(n, 1) + shortWord;
    } else {
        s = Digits(n, 1) + " " + longWord + (n == 1 ? "" : TimeSpanHelper::PluralAffixsLocalizedText);
    }
    if (trailingBlank) s += " ";
    return s;
}

// Looks at components, not totals, and a negative component counts as absent.
struct Flags {
    bool days, hours, minutes, seconds;
    explicit Flags(const TimeSpan& t) : days(t.Days() > 0), hours(t.Hours() > 0), minutes(t.Minutes() > 0), seconds(t.Seconds() > 0) {}
};

}  // namespace

// Shows the largest unit present and the one below it, without saying which they are: 75 seconds
// gives "01:15", and so does 1 hour 15 minutes.
std::string TimeSpanHelper::ToClockStyleString(const TimeSpan& value) {
    int first, second;
    if (value.Days() > 0) {
        first = value.Days();
        second = value.Hours();
    } else if (value.Hours() > 0) {
        first = value.Hours();
        second = value.Minutes();
    } else {
        first = value.Minutes();
        second = value.Seconds();
    }
    return Digits(first, 2) + ":" + Digits(second, 2);
}

std::string TimeSpanHelper::GetDaysAsString(const TimeSpan& t, TextStyle style, DisplayMode mode) {
    Flags f(t);
    if (!f.days) return "";
    // In SingleCell a unit gives way as soon as a smaller one is present, because it could not
    // express the span as a whole number.
    if (mode == DisplayMode::SingleCell && (f.hours || f.minutes || f.seconds)) return "";
    return UnitPart(t.Days(), style, ShortDayLocalizedText, LongDayLocalizedText, true);
}

std::string TimeSpanHelper::GetHoursAsString(const TimeSpan& t, TextStyle style, DisplayMode mode) {
    Flags f(t);
    if (!f.hours) return "";
    if (mode == DisplayMode::SingleCell && (f.minutes || f.seconds)) return "";
    // The single cell has to carry the larger units as well: 1 day 2 hours shows 26 hours, where
    // the other modes show 2 beside the day.
    std::int64_t n = mode == DisplayMode::SingleCell ? static_cast<std::int64_t>(t.TotalHours()) : t.Hours();
    return UnitPart(n, style, ShortHourLocalizedText, LongHourLocalizedText, true);
}

std::string TimeSpanHelper::GetMinutesAsString(const TimeSpan& t, TextStyle style, DisplayMode mode) {
    Flags f(t);
    if (t.Duration().Minutes() < 1) return "";
    if (mode == DisplayMode::SingleCell && f.seconds) return "";
    // DoubleCell keeps to two neighbouring units, so days leave room for hours only. The check for
    // hours in GetSecondsAsString does the same one step down.
    if (mode == DisplayMode::DoubleCell && f.days) return "";
    std::int64_t n = mode == DisplayMode::SingleCell ? static_cast<std::int64_t>(t.TotalMinutes()) : t.Minutes();
    return UnitPart(n, style, ShortMinuteLocalizedText, LongMinuteLocalizedText, true);
}

std::string TimeSpanHelper::GetSecondsAsString(const TimeSpan& t, TextStyle style, DisplayMode mode) {
    Flags f(t);
    if (!f.seconds || f.days) return "";
    if (mode == DisplayMode::DoubleCell && f.hours) return "";
    std::int64_t n = mode == DisplayMode::SingleCell ? static_cast<std::int64_t>(t.TotalSeconds()) : t.Seconds();
    // Seconds come last in the joined text and need no separating blank.
    return UnitPart(n, style, ShortSecondLocalizedText, LongSecondLocalizedText, false);
}

std::string TimeSpanHelper::ToReadableString(const TimeSpan& timeSpan, TextStyle textStyle, DisplayMode displayMode) {
    std::string s = GetDaysAsString(timeSpan, textStyle, displayMode) + GetHoursAsString(timeSpan, textStyle, displayMode) +
                    GetMinutesAsString(timeSpan, textStyle, displayMode) + GetSecondsAsString(timeSpan, textStyle, displayMode);
    // Reached by a zero span and also by one under a second, such as 500 ms, whose shown
    // components are all 0.
    return s.empty() ? "0 s" : s;
}

TimeSpan TimeSpanHelper::ToTimeSpanFromSeconds(float value) {
    // Rounds to the nearest millisecond, halves away from zero; 1.25 becomes 1250 ms.
    return TimeSpan::FromMilliseconds(std::llround(static_cast<double>(value) * 1000.0));
}

// The int widens to 64 bits before it is multiplied, so no int value can overflow.
TimeSpan TimeSpanHelper::ToTimeSpanFromSeconds(int value) { return TimeSpan::FromSeconds(value); }

std::string TimeSpanHelper::ToReadableStringFromSeconds(int value, TextStyle textStyle, DisplayMode displayMode) {
    return ToReadableString(ToTimeSpanFromSeconds(value), textStyle, displayMode);
}
std::string TimeSpanHelper::ToReadableStringFromSeconds(float value, TextStyle textStyle, DisplayMode displayMode) {
    return ToReadableString(ToTimeSpanFromSeconds(value), textStyle, displayMode);
}
std::string TimeSpanHelper::ToReadableStringFromSeconds(double value, TextStyle textStyle, DisplayMode displayMode) {
    // Converts directly, because going through the float overload would lose precision in large
    // values.
    return ToReadableString(TimeSpan::FromMilliseconds(std::llround(value * 1000.0)), textStyle, displayMode);
}
std::string TimeSpanHelper::ToReadableStringFromSeconds(std::int64_t value, TextStyle textStyle, DisplayMode displayMode) {
    return ToReadableString(TimeSpan::FromSeconds(value), textStyle, displayMode);
}

}  // namespace KorvelGames::BaseProject::Utility
