#pragma once
#include "platform/engine/physics/LayerMask.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// What the crosshair ray sees and how far.
struct InteractionConfig {
    static constexpr float RAY_DISTANCE = 4.0f;
    static constexpr int MAX_HITS = 5;
    static engine::LayerMask InteractionLayerMask() {
        // The layer names are fixed: looked up once, not on every frame's ray.
        static const engine::LayerMask mask = engine::LayerMask::GetMask("Default", "Rack", "Shelf", "InteractionBreaker", "OrderBox");
        return mask;
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
