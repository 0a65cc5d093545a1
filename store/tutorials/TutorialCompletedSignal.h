#pragma once
#include <cstdint>

namespace LumaroSimulator::TutorialModule::Scripts {

// Fired on the bus once per tutorial, when it completes.
struct TutorialCompletedSignal {
    std::int32_t TutorialId = 0;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
