#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace engine {
class Animator;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// Poses a figure's limbs from its animator: legs and arms swing while walking, the
// right arm reaches up or forward while picking up, and holds out while paying.
class CustomerFigurePose : public engine::Component {
public:
    void SetParts(engine::Animator* animator, engine::GameObject* leftLeg, engine::GameObject* rightLeg, engine::GameObject* leftArm,
                  engine::GameObject* rightArm);
    void Update() override;

private:
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::GameObject> _leftLeg, _rightLeg, _leftArm, _rightArm;
    float _phase = 0;
    // The angles last given to the limbs.
    bool _posed = false;
    float _legSwing = 0, _armSwing = 0, _rightArmSwing = 0;
};

// The figure templates "NpcPrefabs/NpcCustomerView_{0..7}": people made from boxes
// and spheres, each template with its own outfit and skin tone.
void RegisterCustomerTemplates();

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
