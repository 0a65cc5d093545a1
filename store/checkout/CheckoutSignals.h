#pragma once
#include <cstdint>

#include "store/checkout/ScreenState.h"
#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Signal {

// The player pressed complete: on the cash drawer (Cash, 0) or on the card keypad
// (CreditCard, the keyed amount in cents).
struct OnCompleteButtonClickedSignal {
    Model::ScreenState ScreenState = Model::ScreenState::None;
    std::int32_t Cost = 0;
};

// The change counted out on the drawer changed to this sum.
struct OnComputerDisplayUpdateSignal {
    FloatingValue UpdateValue;
};

// A sale has ended: the customer leaves, the drawer and the keypad clear and hide.
struct OnCustomerGoAway {};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Signal
