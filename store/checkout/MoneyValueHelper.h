#pragma once
#include <string>

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CashPaymentModule::Utility {

// Money texts of the checkout.
class MoneyValueHelper {
public:
    // "25c" below a dollar, "$5" from a dollar on (whole dollars, rounded).
    static std::string GetCostText(int centValue);
    // "$12.34"; 0 gives "$0.00".
    static std::string GetCentsAsDollars(int cents);
    static std::string GetCentsAsDollars(double cents);
    // The undivided value followed by "$".
    static std::string GetAsDollars(double cents);
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CashPaymentModule::Utility
