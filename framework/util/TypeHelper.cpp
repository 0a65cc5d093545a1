/*
 * Keeps a process-wide list of implementations per interface, filled by Add and read by a linear
 * search.
 */
#include "framework/util/TypeHelper.h"

#include <algorithm>
#include <utility>

namespace Gameplay::Utility {

namespace {
std::vector<std::pair<TypeHelper::Type, std::vector<TypeHelper::Type>>>& Registry() {
    // Built on first use, so registrations that run during static initialisation find it ready,
    // whatever the order of the translation units.
    static std::vector<std::pair<TypeHelper::Type, std::vector<TypeHelper::Type>>> registry;
    return registry;
}
}  // namespace

bool TypeHelper::Add(Type interfaceType, Type implementation) {
    auto& registry = Registry();
    auto it = std::find_if(registry.begin(), registry.end(), [&](auto& e) { return e.first == interfaceType; });
    // Takes the iterator from insert, since growing the vector invalidates the old one.
    if (it == registry.end()) it = registry.insert(registry.end(), {interfaceType, {}});
    if (std::find(it->second.begin(), it->second.end(), implementation) == it->second.end()) it->second.push_back(implementation);
    // True for duplicates too; the value exists so that a registration can initialise a constant.
    return true;
}

std::vector<TypeHelper::Type> TypeHelper::GetDerivedTypesOfInterface(Type baseType) {
    for (auto& [type, implementations] : Registry())
        if (type == baseType) return implementations;
    return {};
}

}  // namespace Gameplay::Utility
