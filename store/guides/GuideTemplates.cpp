/*
 * Builds the arrow template out of primitives and animates it. RegisterArrowIndicatorTemplate
 * stores a recipe under the path that ArrowIndicatorController loads; the recipe puts the
 * ArrowIndicator and its injection marker on the root and the visible parts beneath. Three levels
 * keep the movements apart: Show places the root in the world, "Visual" bobs and turns, and
 * "Shape" holds a fixed offset for the parts.
 */
#include <cmath>

#include "framework/injection/InjectableBehaviour.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "store/guides/ArrowIndicator.h"
#include "store/guides/ArrowIndicatorController.h"

namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator {

namespace {

constexpr engine::Color ARROW_COLOR{1.0f, 0.72f, 0.12f, 1.0f};
constexpr engine::Color ARROW_RIM_COLOR{1.0f, 0.95f, 0.85f, 1.0f};

// Bobs the arrow's shape up and down and turns it slowly, so it reads from any side.
class ArrowBob : public engine::Component {
public:
    void Update() override {
        const float t = static_cast<float>(engine::Time::time());
        // The height swings between -0.12 and 0.12, one cycle taking about 1.8 seconds (2 pi /
        // 3.5).
        transform().SetLocalPosition(engine::Vector3(0, 0.12f * std::sin(t * 3.5f), 0));
        // A full turn takes 4 seconds; at t = 5 the 450 degrees wrap to 90.
        transform().SetLocalEulerAngles(engine::Vector3(0, std::fmod(t * 90.0f, 360.0f), 0));
    }
};

engine::GameObject* Part(engine::PrimitiveType type, const char* name, engine::GameObject* parent, engine::Color colour,
                         const engine::Vector3& position, const engine::Vector3& scale, const engine::Vector3& euler) {
    auto* o = engine::CreatePrimitive(type, name, parent, engine::CreateMaterial(name, colour));
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    o->transform().SetLocalEulerAngles(euler);
    return o;
}

}  // namespace

// A downward arrow: a shaft and a chevron head pointing at the marked object, the
// tip at the arrow's own position, with a small ball on top.
void RegisterArrowIndicatorTemplate() {
    engine::Resources::RegisterTemplate(ArrowIndicatorController::TEMPLATE_PATH, [](engine::GameObject& root) {
        auto* arrow = root.AddComponent<ArrowIndicator>();
        auto* marker = root.AddComponent<KorvelInjector::InjectableBehaviour>();
        marker->SetContextType(KorvelInjector::ContextType::Scene);
        // Names the arrow for injection, which supplies the controller that Stop needs for
        // pooling.
        marker->SetComponentsToInject({arrow});

        auto* visual = engine::GameObject::Create("Visual", &root);
        visual->AddComponent<ArrowBob>();
        auto* shape = engine::GameObject::Create("Shape", visual);
        // This offset sits on a child because ArrowBob overwrites the local position of its own
        // object every update. Together with the bob, the shape's origin moves between -0.02 and
        // 0.22 above the root.
        shape->transform().SetLocalPosition(engine::Vector3(0, 0.1f, 0));
        Part(engine::PrimitiveType::Cylinder, "Shaft", shape, ARROW_COLOR, {0, 0.42f, 0}, {0.1f, 0.22f, 0.1f}, {0, 0, 0});
        // The opposite 40 degree tilts of the two bars bring their lower ends together as the tip.
        Part(engine::PrimitiveType::Box, "HeadLeft", shape, ARROW_COLOR, {-0.09f, 0.12f, 0}, {0.07f, 0.3f, 0.1f}, {0, 0, 40});
        Part(engine::PrimitiveType::Box, "HeadRight", shape, ARROW_COLOR, {0.09f, 0.12f, 0}, {0.07f, 0.3f, 0.1f}, {0, 0, -40});
        Part(engine::PrimitiveType::Sphere, "Ball", shape, ARROW_RIM_COLOR, {0, 0.72f, 0}, {0.14f, 0.14f, 0.14f}, {0, 0, 0});
    });
}

}  // namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator
