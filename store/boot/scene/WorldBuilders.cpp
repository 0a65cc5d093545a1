#include "platform/engine/camera/Camera.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/rendering/Lighting.h"
#include "store/boot/scene/SceneBuilder.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// The walkable areas of the street, the door and the store, for customers and passers-by.
void BuildNavigation(SceneBuilder& b) {
    const auto& n = b.Layout().Section("navigation");
    auto* root = b.Area("Navigation");
    for (const auto& a : n.at("areas")) {
        auto* o = engine::GameObject::Create("NavArea_" + a.at("name").get<std::string>(), root);
        auto* area = o->AddComponent<engine::NavMeshArea>();
        area->SetCenter(StoreLayout::Vec3(a.at("center")));
        area->SetSize(StoreLayout::Vec2(a.at("size")));
    }
}

// The sun, the ambient light and the sky.
void BuildLighting(SceneBuilder& b) {
    const auto& l = b.Layout().Section("lighting");
    auto* sun = engine::GameObject::Create("Sun");
    sun->transform().SetEulerAngles(StoreLayout::Vec3(l.at("sun").at("euler")));
    auto* light = sun->AddComponent<engine::Light>();
    light->SetColor(StoreLayout::Colour(l.at("sun").at("color")));
    light->SetIntensity(l.at("sun").at("intensity").get<float>());
    b.Record("Sun", sun);
    auto& settings = engine::Engine::Current().Service<engine::LightingSettings>();
    settings.SetAmbientLight(StoreLayout::Colour(l.at("ambient")));
    settings.SetSky(engine::Sky::Gradient(StoreLayout::Colour(l.at("skyTop")), StoreLayout::Colour(l.at("skyBottom"))));
}

// The player's body (a character controller) with the eye camera as its child.
void BuildPlayer(SceneBuilder& b) {
    const auto& p = b.Layout().Section("player");
    float height = p.at("height").get<float>();
    float radius = p.at("radius").get<float>();
    // The body's pivot is the capsule's middle (the checkout seat pose is given for it);
    // the layout gives the feet.
    const engine::Vector3 feet = StoreLayout::Vec3(p.at("position"));
    auto* body = b.Point(nullptr, "Player", feet + engine::Vector3(0, height / 2, 0), p.at("yaw").get<float>());
    auto* controller = body->AddComponent<engine::CharacterController>();
    controller->SetHeight(height);
    controller->SetRadius(radius);
    controller->SetCenter({0, 0, 0});
    b.Record("Player", body);

    auto* eye = engine::GameObject::Create("PlayerCamera", body);
    eye->transform().SetLocalPosition({0, p.at("eyeHeight").get<float>() - height / 2, 0});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetMain(true);
    camera->SetFieldOfView(60);
    camera->SetNearClipPlane(0.05f);
    camera->SetFarClipPlane(200);
    b.Record("PlayerCamera", eye);
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
