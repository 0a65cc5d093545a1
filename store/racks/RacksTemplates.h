#pragma once
#include "platform/engine/Math.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// Registers the rack templates "Racks/Rack_23", "Racks/Rack_24", "Racks/Rack_25" and
// the price tag "ShelfPriceView", built from the engine's primitives.
void RegisterRackTemplates();

// Measures of the racks the templates build (rack-local, front toward -z).
struct RackMeasures {
    static constexpr float WIDTH = 1.9f, HEIGHT = 1.95f, DEPTH = 0.5f;
    static constexpr int SHELF_COUNT = 4;
    static constexpr float FIRST_SHELF_Y = 0.14f, SHELF_SPACING = 0.44f, BOARD_THICKNESS = 0.03f;
    // The usable top of a shelf board: width (x), clear height (y), depth (z).
    static engine::Vector3 ShelfSize() { return {WIDTH - 0.16f, SHELF_SPACING - BOARD_THICKNESS - 0.02f, DEPTH - 0.08f}; }
    static float ShelfY(int index) { return FIRST_SHELF_Y + SHELF_SPACING * static_cast<float>(index); }
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
