#pragma once
#include "platform/engine/ConcurrentEvent.h"

namespace PyxMonetization::Scripts::Runtime {

// A multicast callback of the kit: safe to subscribe to and raise from any thread.
template <class... A>
using PyxEvent = engine::ConcurrentEvent<A...>;

}  // namespace PyxMonetization::Scripts::Runtime
