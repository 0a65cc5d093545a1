#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/Color.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// What a product looks like, as a few primitive parts around a pivot at the bottom
// centre. The same description builds the 3D item and its atlas picture (seen from
// the front), so the two always match.
struct ProductShape {
    enum class Kind { Box, Cylinder, Sphere };
    struct Part {
        Kind kind = Kind::Box;
        engine::Vector3 center{0};
        engine::Vector3 size{0};  // full extents; a cylinder's x and z are its diameters
        engine::Color color;
        float roll = 0;  // degrees about the forward axis
        // Extents as placed: a part turned on its side swaps width and height.
        engine::Vector3 Extents() const { return (roll > 45 || roll < -45) ? engine::Vector3(size.y, size.x, size.z) : size; }
    };
    std::string style;
    std::vector<Part> parts;
    engine::Vector3 bounds{0};  // the whole item, for its collider
};

// The look of a catalogue row from its name (bottle, tube, jar, lipstick, brush...),
// falling back to the rack kind's typical item; the colours come from the id.
ProductShape MakeProductShape(std::int32_t productId, const std::string& name, std::int32_t shelfTypeId);

// Cardboard box sizes by box template number (outer extents in metres).
engine::Vector3 BoxSizeOf(std::int32_t boxType);

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
