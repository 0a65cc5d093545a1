/*
 * Tests turning time spans into text and building tagged text. The time tests are mostly tables
 * from seconds to the exact string, including trailing spaces and zero. The builder tests follow
 * how one shared buffer is claimed, released by Dispose and claimed again, which makes the order
 * of Create and Dispose matter.
 */
#include <gtest/gtest.h>

#include "framework/util/TaggedStringBuilder.h"
#include "framework/util/TimeSpanHelper.h"

using KorvelGames::BaseProject::Utility::TimeSpan;
using Helper = KorvelGames::BaseProject::Utility::TimeSpanHelper;
using Style = Helper::TextStyle;
using Mode = Helper::DisplayMode;
using Gameplay::Utility::TaggedStringBuilderFactory;

TEST(TimeSpanHelper, ClockStyleTable) {
    // Two fields are shown, chosen by size: minutes and seconds below an hour, hours and minutes
    // below a day, then days and hours. So 3725 s is 1 h 2 min and loses its 5 s, and 90000 s is 1
    // day 1 hour.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {59, "00:59"}, {90, "01:30"}, {3725, "01:02"}, {86400, "01:00"}, {90000, "01:01"}, {35999, "09:59"}};
    for (auto c : cases) EXPECT_EQ(Helper::ToClockStyleString(Helper::ToTimeSpanFromSeconds(c.seconds)), c.text) << c.seconds;
}

TEST(TimeSpanHelper, ReadableTable) {
    // Cells count from the largest unit present, and zero units are left out without moving the
    // window: 86461 s with two cells covers days and hours, giving only "1d ". A single cell shows
    // the whole span in one unit, such as 5400 s as "90m ". Units above seconds keep a trailing
    // space.
    struct Case {
        long long seconds;
        Style style;
        Mode mode;
        const char* text;
    } cases[] = {
        {3725, Style::Short, Mode::TripleCell, "1h 2m 5s"},
        {3725, Style::Short, Mode::DoubleCell, "1h 2m "},
        {3725, Style::Short, Mode::SingleCell, "3725s"},
        {7200, Style::Long, Mode::SingleCell, "2 hours "},
        {86461, Style::Long, Mode::TripleCell, "1 day 1 minute "},
        {86461, Style::Short, Mode::DoubleCell, "1d "},
        {60, Style::Long, Mode::TripleCell, "1 minute "},
        {61, Style::Long, Mode::TripleCell, "1 minute 1 second"},
        {122, Style::Long, Mode::DoubleCell, "2 minutes 2 seconds"},
        {1, Style::Long, Mode::SingleCell, "1 second"},
        {172800, Style::Long, Mode::SingleCell, "2 days "},
        {5400, Style::Short, Mode::SingleCell, "90m "},
        {0, Style::Short, Mode::SingleCell, "0 s"},
        {0, Style::Long, Mode::TripleCell, "0 s"},
        // A day with seconds in a single cell shows nothing, hence "0 s".
        {86405, Style::Short, Mode::SingleCell, "0 s"},
    };
    // The cast picks the 64-bit integer overload, as there is also one taking float seconds.
    for (auto c : cases)
        EXPECT_EQ(Helper::ToReadableStringFromSeconds(static_cast<std::int64_t>(c.seconds), c.style, c.mode), c.text) << c.seconds;
}

TEST(TimeSpanHelper, FloatSecondsRoundHalvesAwayFromZero) {
    // 0.0625 is exact in binary, so this is a true tie of 62.5 ms, going to 63 and, for the
    // negative value, to -63.
    EXPECT_EQ(Helper::ToTimeSpanFromSeconds(0.0625f).TotalMillisecondsWhole(), 63);
    EXPECT_EQ(Helper::ToTimeSpanFromSeconds(-0.0625f).TotalMillisecondsWhole(), -63);
    EXPECT_EQ(Helper::ToTimeSpanFromSeconds(2.5f).TotalMillisecondsWhole(), 2500);
    EXPECT_EQ(Helper::ToReadableStringFromSeconds(61.4f, Style::Short, Mode::TripleCell), "1m 1s");
    EXPECT_EQ(Gameplay::Utility::TimeSpanHelper::ToReadableStringFromSeconds(3725, Style::Short, Mode::TripleCell), "1h 2m 5s");
}

TEST(TimeSpanHelper, ComponentsOfNegativeSpansCarryTheSign) {
    TimeSpan t = TimeSpan::FromSeconds(-3725);
    EXPECT_EQ(t.Hours(), -1);
    EXPECT_EQ(t.Minutes(), -2);
    EXPECT_EQ(t.Seconds(), -5);
    EXPECT_EQ(Helper::ToReadableString(t, Style::Short, Mode::TripleCell), "-2m ");  // only the minutes test uses the absolute value
}

TEST(TaggedStringBuilder, TagsWrapTheWholeBufferAndPlaceholdersAreReplacedEverywhere) {
    auto b = TaggedStringBuilderFactory::Create("Hi");
    // A tag call wraps everything written so far, so the last call ends up outermost.
    EXPECT_EQ(b.ToBold().SetSize(120).ToString(), "<size=120%><b>Hi</b></size>");
    b.Dispose();

    auto c = TaggedStringBuilderFactory::Create("a $colorCode b");
    EXPECT_EQ(c.SetColor(engine::Color(1, 0, 0, 1)).ToString(), "<color=#FF0000FF>a FF0000FF b</color>");
    c.Dispose();

    auto d = TaggedStringBuilderFactory::Create("x $sizeValue");
    // The text is "x $sizeValuey<br>" when SetSize runs, so the placeholder becomes 5 directly
    // before the y, and the tag then encloses the line break too.
    EXPECT_EQ(d.AppendText("y").AddSpace().SetSize(5).ToString(), "<size=5%>x 5y<br></size>");
    d.Dispose();
}

TEST(TaggedStringBuilder, SharedBufferIsReusedOnlyWhenFree) {
    auto first = TaggedStringBuilderFactory::Create("one");
    // The shared buffer is still held by first, so second needs its own, and making it bold must
    // not alter first.
    auto second = TaggedStringBuilderFactory::Create("two");
    second.ToBold();
    EXPECT_EQ(first.ToString(), "one");
    EXPECT_EQ(second.ToString(), "<b>two</b>");
    first.Dispose();
    EXPECT_EQ(first.ToString(), "");
    auto third = TaggedStringBuilderFactory::Create("three");  // the freed shared buffer
    EXPECT_EQ(third.ToString(), "three");
    // A disposed builder still points at the shared buffer and sees its next owner's text, so it
    // must not be used after Dispose.
    EXPECT_EQ(first.ToString(), "three");
    third.Dispose();
    second.Dispose();

    // A builder over an empty text still holds the shared buffer.
    auto empty = TaggedStringBuilderFactory::Create("");
    auto other = TaggedStringBuilderFactory::Create("other");
    // If an empty buffer counted as free, this text would land in other's.
    empty.AppendText("mine");
    EXPECT_EQ(other.ToString(), "other");
    EXPECT_EQ(empty.ToString(), "mine");
    empty.Dispose();
    other.Dispose();
}
