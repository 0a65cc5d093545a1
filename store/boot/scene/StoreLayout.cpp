/*
 * Turns the layout resource's JSON text into an object that scene builders query. Load fetches the
 * text and passes it to Parse; a builder then takes a Section and hands its values to the static
 * converters. Missing text, broken JSON, an absent section or an array of the wrong length raises
 * std::runtime_error.
 */
#include "store/boot/scene/StoreLayout.h"

#include <stdexcept>

#include "platform/engine/Resources.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

StoreLayout StoreLayout::Load() {
    auto text = engine::Resources::LoadText(RESOURCE_PATH);
    if (!text) throw std::runtime_error(std::string("The store layout \"") + RESOURCE_PATH + "\" is missing");
    return Parse(*text);
}

StoreLayout StoreLayout::Parse(const std::string& text) {
    StoreLayout layout;
    try {
        layout._root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("The store layout cannot be read: ") + e.what());
    }
    // A bare array or number is also valid JSON, but Section looks keys up by name.
    if (!layout._root.is_object()) throw std::runtime_error("The store layout is not a JSON object");
    return layout;
}

// The reference points into this layout's own tree, so the layout must outlive it.
const nlohmann::json& StoreLayout::Section(const char* name) const {
    auto it = _root.find(name);
    if (it == _root.end()) throw std::runtime_error(std::string("The store layout has no \"") + name + "\" section");
    return *it;
}

engine::Vector3 StoreLayout::Vec3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) throw std::runtime_error("The store layout expects [x, y, z], got " + j.dump());
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

engine::Vector2 StoreLayout::Vec2(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 2) throw std::runtime_error("The store layout expects [x, y], got " + j.dump());
    return {j[0].get<float>(), j[1].get<float>()};
}

engine::Color StoreLayout::Colour(const nlohmann::json& j) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw std::runtime_error("The store layout expects [r, g, b], got " + j.dump());
    // Alpha is optional: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1).
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
