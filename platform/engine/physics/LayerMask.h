#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

// The 32 object layers. Fixed names:
//   0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI",
//   6 "Rack", 7 "Shelf", 8 "InteractionBreaker", 9 "OrderBox", 10 "Ground",
//   11 "GroundInStore", 12 "ProductView", 13 "RestrictedArea", 14 "Grippable".
// Layer 3 and 15..31 have no name.
struct LayerMask {
    static constexpr int LAYER_COUNT = 32;
    static constexpr std::int32_t ALL_LAYERS = -1;
    // What queries use when no mask is given: everything but "Ignore Raycast".
    static constexpr std::int32_t DEFAULT_RAYCAST_LAYERS = ~(1 << 2);

    std::int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::int32_t v) : value(v) {}  // NOLINT: masks are ints too
    constexpr operator std::int32_t() const { return value; }  // NOLINT
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < LAYER_COUNT && (static_cast<std::uint32_t>(value) & (1u << layer)) != 0; }

    // -1 for an unknown name.
    static int NameToLayer(const std::string& name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names are skipped.
    static LayerMask GetMask(std::initializer_list<std::string> names);
    template <class... S>
    static LayerMask GetMask(const S&... names) {
        return GetMask({std::string(names)...});
    }
};

}  // namespace engine
