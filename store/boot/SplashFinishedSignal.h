#pragma once

namespace LumaroSimulator::Scripts::Runtime::SplashModule {

// Fired once, when the splash ends.
struct SplashFinishedSignal {};

}  // namespace LumaroSimulator::Scripts::Runtime::SplashModule
