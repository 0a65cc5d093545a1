#pragma once
#include <map>
#include <string>

#include "platform/engine/Engine.h"
#include "store/boot/scene/StoreLayout.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// Shared tools of the area builders: every builder adds its objects under one
// root named after its area and records the objects other code looks up by name.
class SceneBuilder {
public:
    explicit SceneBuilder(const StoreLayout& layout) : _layout(layout) {}

    const StoreLayout& Layout() const { return _layout; }

    // A root object for an area ("Street", "StoreRoom", ...).
    engine::GameObject* Area(const std::string& name);
    // A solid box: a box mesh scaled to `size`, centred on `center`, with a matching
    // collider unless `solid` is false, on the given layer.
    engine::GameObject* Block(engine::GameObject* parent, const std::string& name, const engine::Vector3& center,
                              const engine::Vector3& size, const engine::Color& color, const std::string& layer = "Default",
                              bool solid = true, float yaw = 0.0f);
    // The same from a layout entry {"center", "size", "color"}.
    engine::GameObject* Block(engine::GameObject* parent, const std::string& name, const nlohmann::json& entry,
                              const std::string& layer = "Default", bool solid = true);
    // An empty marker object at a world point.
    engine::GameObject* Point(engine::GameObject* parent, const std::string& name, const engine::Vector3& position, float yaw = 0.0f);

    // Objects recorded by name for later lookup (the HUD, the context, tests).
    void Record(const std::string& key, engine::GameObject* object) { _objects[key] = object; }
    engine::GameObject* Find(const std::string& key) const;
    const std::map<std::string, engine::GameObject*>& Objects() const { return _objects; }

private:
    const StoreLayout& _layout;
    std::map<std::string, engine::GameObject*> _objects;
};

// One builder per area of the store scene.
void BuildStreet(SceneBuilder& builder);
void BuildStoreRoom(SceneBuilder& builder);
void BuildStoreDecor(SceneBuilder& builder, engine::GameObject* room);  // part of the store room
void BuildCounter(SceneBuilder& builder);
void BuildComputer(SceneBuilder& builder);
void BuildOpenAndCloseSigns(SceneBuilder& builder);
void BuildGarbageBin(SceneBuilder& builder);
void BuildDeliveryArea(SceneBuilder& builder);
void BuildCustomerRoutes(SceneBuilder& builder);
void BuildNavigation(SceneBuilder& builder);
void BuildLighting(SceneBuilder& builder);
void BuildPlayer(SceneBuilder& builder);

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
