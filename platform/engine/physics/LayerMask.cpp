/*
 * Translates between layer names and numbers through one fixed table indexed by layer number, and
 * builds bit masks from names by the same lookup.
 */
#include "platform/engine/physics/LayerMask.h"

#include <array>

namespace engine {

namespace {
const std::array<const char*, LayerMask::LAYER_COUNT>& Names() {
    static const std::array<const char*, LayerMask::LAYER_COUNT> names = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "Rack", "Shelf",
        "InteractionBreaker", "OrderBox", "Ground", "GroundInStore", "ProductView", "RestrictedArea", "Grippable", "",
        "", "", "", "", "", "", "", "",
        "", "", "", "", "", "", "", ""};
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    if (name.empty()) return -1;
    const auto& n = Names();
    // The match is exact and case-sensitive.
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (name == n[static_cast<std::size_t>(i)]) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string> names) {
    std::int32_t mask = 0;
    for (const auto& name : names) {
        int l = NameToLayer(name);
        // Unknown names are skipped, so a list without a known name gives mask 0. "Water" (4) and
        // "UI" (5) give 16 | 32 = 48. The shift is unsigned so that layer 31 can use the top bit.
        if (l >= 0) mask |= static_cast<std::int32_t>(1u << l);
    }
    return LayerMask(mask);
}

}  // namespace engine
