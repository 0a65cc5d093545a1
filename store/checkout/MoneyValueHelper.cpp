/*
 * Turns cent amounts into display text; the two-decimal forms work on whole cents, so a double is
 * rounded to a cent before it is split.
 */
#include "store/checkout/MoneyValueHelper.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CashPaymentModule::Utility {

namespace {

// Whole cents as "[-]D.CC" without floating-point rounding.
std::string TwoDecimals(std::int64_t cents) {
    const std::int64_t magnitude = std::llabs(cents);
    std::string cc = std::to_string(magnitude % 100);
    // Pads a single digit, so 1205 gives "12.05" and not "12.5". The sign is added apart, which
    // keeps it for -5: "-0.05".
    if (cc.size() < 2) cc.insert(0, "0");
    return std::string(cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cc;
}

// Rounds half away from zero, as fixed-point formatting does.
std::int64_t RoundCents(double cents) { return static_cast<std::int64_t>(std::llround(cents)); }

}  // namespace

std::string MoneyValueHelper::GetCostText(int centValue) {
    if (centValue < 100) return std::to_string(centValue) + "c";
    // Whole dollars, rounded half away from zero.
    const std::int64_t dollars = (static_cast<std::int64_t>(centValue) + 50) / 100;
    // Adding 50 before the integer division does the rounding: 149 gives 199 / 100 = 1, and 150
    // gives 200 / 100 = 2.
    return "$" + std::to_string(dollars);
}

std::string MoneyValueHelper::GetCentsAsDollars(int cents) { return "$" + TwoDecimals(cents); }

std::string MoneyValueHelper::GetCentsAsDollars(double cents) { return "$" + TwoDecimals(RoundCents(cents)); }

std::string MoneyValueHelper::GetAsDollars(double cents) {
    std::ostringstream out;
    // Default stream formatting applies, so 12.5 gives "12.5$" with no padding to two decimals.
    out << cents << "$";
    return out.str();
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CashPaymentModule::Utility
