#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Model {

// What the register's display shows.
enum class ScreenState : std::int32_t {
    None = 0,        // not in cashier mode
    Product = 1,     // cashier, waiting for a customer
    Cash = 2,        // cash payment shown
    CreditCard = 3,  // card payment shown
    Waiting = 4,     // products being scanned, running total shown
};

// The verdict on a payment.
enum class PayBackState : std::int32_t {
    PaidLess = 0,
    PaidEqual = 1,
    PaidMore = 2,
    CanNotPay = 3,
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Model
