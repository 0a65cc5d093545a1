#pragma once

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// Fired on the bus when a served customer walks out.
struct CustomerSatisfiedSignal {};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
