/*
 * Creates the plain objects that the area builders assemble and keeps a name lookup for them. Area
 * records its root by itself, but Block and Point do not, so a caller that wants to find their
 * objects later must call Record.
 */
#include "store/boot/scene/SceneBuilder.h"

#include <stdexcept>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// Recording a name again replaces the earlier entry in the lookup, though the earlier object still
// exists.
engine::GameObject* SceneBuilder::Area(const std::string& name) {
    auto* root = engine::GameObject::Create(name);
    Record(name, root);
    return root;
}

engine::GameObject* SceneBuilder::Block(engine::GameObject* parent, const std::string& name, const engine::Vector3& center,
                                        const engine::Vector3& size, const engine::Color& color, const std::string& layer,
                                        bool solid, float yaw) {
    int layerIndex = engine::LayerMask::NameToLayer(layer);
    // Checked before anything is created, so a misspelt layer throws without leaving a half-built
    // block in the scene.
    if (layerIndex < 0) throw std::runtime_error("Unknown layer \"" + layer + "\" for " + name);
    auto* o = engine::CreatePrimitive(engine::PrimitiveType::Box, name, parent, engine::CreateMaterial(name, color));
    // Position and rotation are set in world space but scale is local, so size holds only under an
    // unscaled parent.
    o->transform().SetPosition(center);
    o->transform().SetRotation(engine::math::FromEuler(0, yaw, 0));
    o->transform().SetLocalScale(size);
    o->SetLayer(layerIndex);
    if (solid) o->AddComponent<engine::BoxCollider>();
    return o;
}

// Blocks read from the layout always have zero yaw; a missing key makes at() throw.
engine::GameObject* SceneBuilder::Block(engine::GameObject* parent, const std::string& name, const nlohmann::json& entry,
                                        const std::string& layer, bool solid) {
    return Block(parent, name, StoreLayout::Vec3(entry.at("center")), StoreLayout::Vec3(entry.at("size")),
                 StoreLayout::Colour(entry.at("color")), layer, solid);
}

engine::GameObject* SceneBuilder::Point(engine::GameObject* parent, const std::string& name, const engine::Vector3& position, float yaw) {
    auto* o = engine::GameObject::Create(name, parent);
    o->transform().SetPosition(position);
    o->transform().SetRotation(engine::math::FromEuler(0, yaw, 0));
    return o;
}

// Uses find rather than operator[], so looking up an unknown name returns null without adding an
// entry.
engine::GameObject* SceneBuilder::Find(const std::string& key) const {
    auto it = _objects.find(key);
    return it == _objects.end() ? nullptr : it->second;
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
