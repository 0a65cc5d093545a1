/*
 * Checks money held as a signed 32-bit count of cents: its text, its split into dollars and cents,
 * its arithmetic and its limits. The values are built straight from cents and share no state, so
 * the tests can run in any order. Where a result would leave the 32-bit range, the tests expect
 * the nearest end of the range and not a wrapped number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "store/economy/FloatingValue.h"

using LumaroSimulator::Scripts::FloatingValue;

namespace {
constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
}  // namespace

// The case of -5 needs care: its dollar part is 0 and carries no minus, so the sign must come from
// the whole amount to give -0.05.
TEST(FloatingValue, MoneyTextShowsDollarsAndTwoDigitCents) {
    const struct {
        std::int32_t cents;
        const char* text;
    } cases[] = {
        {4000, "40.00"},          {5, "0.05"},     {7, "0.07"},          {100, "1.00"},       {0, "0.00"},
        {123456, "1234.56"},      {-5, "-0.05"},   {-1234, "-12.34"},    {-100, "-1.00"},     {-99, "-0.99"},
        {MAX, "21474836.47"},     {MIN, "-21474836.48"},  // the most negative amount has no 32-bit absolute value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(FloatingValue(c.cents).GetCurrencyText(), c.text);
        EXPECT_EQ(FloatingValue(c.cents).ToString(), c.text);
    }
}

TEST(FloatingValue, PartsAndDivisionTruncateTowardZero) {
    EXPECT_EQ(FloatingValue(-1234).GetDollars(), -12);
    EXPECT_EQ(FloatingValue(-1234).GetCents(), -34);
    EXPECT_EQ(FloatingValue(1299).GetDollars(), 12);
    EXPECT_EQ(FloatingValue(1299).GetCents(), 99);

    // -3.5 becomes -3, not -4, and a zero divisor yields a zero amount.
    EXPECT_EQ(FloatingValue(-7) / 2, FloatingValue(-3));
    EXPECT_EQ(FloatingValue(7) / 0, FloatingValue(0));
    EXPECT_EQ(7 / FloatingValue(2), FloatingValue(3));
    EXPECT_EQ(7 / FloatingValue(0), FloatingValue(0));
    EXPECT_EQ(FloatingValue(MIN) / -1, FloatingValue(MAX));  // would overflow; saturates
}

TEST(FloatingValue, ArithmeticAndComparisonWorkOnCents) {
    const FloatingValue a(1250), b(-300);
    EXPECT_EQ((a + b).CentValue, 950);
    EXPECT_EQ((a - b).CentValue, 1550);
    EXPECT_EQ((a * 3).CentValue, 3750);
    EXPECT_EQ((3 * a).CentValue, 3750);
    EXPECT_EQ((-a).CentValue, -1250);
    EXPECT_EQ((a + 50).CentValue, 1300);
    EXPECT_TRUE(b < a && a > b && a >= a && b <= b && a != b && a == FloatingValue(1250));
    EXPECT_TRUE(a == 1250 && a > 1000);
    const std::int32_t asInt = a;
    EXPECT_EQ(asInt, 1250);
    EXPECT_EQ(LumaroSimulator::Scripts::FloatingValueHelper::ToFloatingValue(42).CentValue, 42);
}

TEST(FloatingValue, ResultsBeyondTheRangeStopAtItsEnds) {
    EXPECT_EQ((FloatingValue(MAX) + 1).CentValue, MAX);
    EXPECT_EQ((FloatingValue(MIN) - 1).CentValue, MIN);
    EXPECT_EQ((FloatingValue(MAX) * 2).CentValue, MAX);
    // The true product is near -4.29 billion: the sign of the product picks the end, not that of
    // the left operand.
    EXPECT_EQ((FloatingValue(MAX) * -2).CentValue, MIN);
    EXPECT_EQ((-FloatingValue(MIN)).CentValue, MAX);
}
