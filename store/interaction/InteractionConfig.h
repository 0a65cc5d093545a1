#pragma once
#include "platform/engine/physics/LayerMask.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// What the crosshair ray sees and how far.
struct InteractionConfig {
    static constexpr float RAY_DISTANCE = 4.0f;
    static constexpr int MAX_HITS = 5;
    static engine::LayerMask InteractionLayerMask() {
        return engine::LayerMask::GetMask("Default", "Rack", "Shelf", "InteractionBreaker", "OrderBox");
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
