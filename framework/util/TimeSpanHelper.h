/*
 * Declares the conversions between seconds, TimeSpan values and display text, with the unit words
 * held as constants beside them. Each readable-text method, whether for the whole text or for one
 * part, takes the same TextStyle and DisplayMode pair. The class holds no per-object state, so its
 * methods are called without an instance. A second class in Gameplay::Utility inherits privately
 * from the first and re-exports a chosen subset, so both share one set of constants and one
 * implementation.
 */
#pragma once
#include <cstdint>
#include <string>

#include "framework/util/TimeSpan.h"

namespace KorvelGames::BaseProject::Utility {

// Durations as display text.
class TimeSpanHelper {
public:
    // Both enums are scoped, so a TextStyle and a DisplayMode passed in the wrong order fail to
    // compile.
    enum class TextStyle { Short = 0, Long = 1 };
    enum class DisplayMode { SingleCell = 0, DoubleCell = 1, TripleCell = 2 };

    // The inline definitions give the whole program one shared object per constant, with no
    // separate definition in a .cpp file.
    static inline const std::string ShortSecondLocalizedText = "s";
    static inline const std::string LongSecondLocalizedText = "second";
    static inline const std::string ShortMinuteLocalizedText = "m";
    static inline const std::string LongMinuteLocalizedText = "minute";
    static inline const std::string ShortHourLocalizedText = "h";
    static inline const std::string LongHourLocalizedText = "hour";
    static inline const std::string ShortDayLocalizedText = "d";
    static inline const std::string LongDayLocalizedText = "day";
    // Has the same text as ShortSecondLocalizedText but is a separate constant, so changing one
    // leaves the other alone. Put after LongHourLocalizedText it gives "hours".
    static inline const std::string PluralAffixsLocalizedText = "s";

    // "{0:00}:{1:00}": days and hours, else hours and minutes, else minutes and seconds.
    static std::string ToClockStyleString(const TimeSpan& value);
    static std::string ToReadableString(const TimeSpan& timeSpan, TextStyle textStyle, DisplayMode displayMode);

    // Rounded to the nearest millisecond, halves away from zero.
    static TimeSpan ToTimeSpanFromSeconds(float value);
    // An int picks this overload exactly and so avoids float, which cannot hold every whole number
    // above 16,777,216. A double argument fits neither overload better and does not compile.
    static TimeSpan ToTimeSpanFromSeconds(int value);

    // The overloads match int, float, double and 64-bit arguments exactly. Another type, such as
    // unsigned int, is ambiguous between them and needs a cast.
    static std::string ToReadableStringFromSeconds(int value, TextStyle textStyle, DisplayMode displayMode);
    static std::string ToReadableStringFromSeconds(float value, TextStyle textStyle, DisplayMode displayMode);
    static std::string ToReadableStringFromSeconds(double value, TextStyle textStyle, DisplayMode displayMode);
    static std::string ToReadableStringFromSeconds(std::int64_t value, TextStyle textStyle, DisplayMode displayMode);

    // The parts of the readable text; empty when the part is not shown.
    static std::string GetDaysAsString(const TimeSpan& timeSpan, TextStyle textStyle, DisplayMode displayMode);
    static std::string GetHoursAsString(const TimeSpan& timeSpan, TextStyle textStyle, DisplayMode displayMode);
    static std::string GetMinutesAsString(const TimeSpan& timeSpan, TextStyle textStyle, DisplayMode displayMode);
    static std::string GetSecondsAsString(const TimeSpan& timeSpan, TextStyle textStyle, DisplayMode displayMode);
};

}  // namespace KorvelGames::BaseProject::Utility

namespace Gameplay::Utility {

using KorvelGames::BaseProject::Utility::TimeSpan;

// The gameplay toolkit's copy: the readable forms only (no clock style, no
// whole-second conversion).
class TimeSpanHelper : private KorvelGames::BaseProject::Utility::TimeSpanHelper {
    using Base = KorvelGames::BaseProject::Utility::TimeSpanHelper;

public:
    using Base::DisplayMode;
    using Base::TextStyle;

    using Base::LongDayLocalizedText;
    using Base::LongHourLocalizedText;
    using Base::LongMinuteLocalizedText;
    using Base::LongSecondLocalizedText;
    using Base::PluralAffixsLocalizedText;
    using Base::ShortDayLocalizedText;
    using Base::ShortHourLocalizedText;
    using Base::ShortMinuteLocalizedText;
    using Base::ShortSecondLocalizedText;

    using Base::GetDaysAsString;
    using Base::GetHoursAsString;
    using Base::GetMinutesAsString;
    using Base::GetSecondsAsString;
    using Base::ToReadableString;
    using Base::ToReadableStringFromSeconds;

    // A using-declaration would bring in the int overload as well, so this forwards the float one
    // alone. An int argument still compiles here, but it is converted to float first.
    static TimeSpan ToTimeSpanFromSeconds(float value) { return Base::ToTimeSpanFromSeconds(value); }
};

}  // namespace Gameplay::Utility
