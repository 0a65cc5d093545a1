#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"
#include "platform/engine/ui/Color.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// The store scene's layout, read from the text resource "Scenes/StoreLayout":
// positions, sizes, colours and names of everything the scene builders make.
class StoreLayout {
public:
    static constexpr const char* RESOURCE_PATH = "Scenes/StoreLayout";

    // Reads the shipped layout; throws std::runtime_error when it is missing or malformed.
    static StoreLayout Load();
    static StoreLayout Parse(const std::string& text);

    const nlohmann::json& Section(const char* name) const;
    const nlohmann::json& Root() const { return _root; }

    static engine::Vector3 Vec3(const nlohmann::json& j);
    static engine::Vector2 Vec2(const nlohmann::json& j);
    static engine::Color Colour(const nlohmann::json& j);

private:
    nlohmann::json _root;
};

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
