#pragma once
#include "platform/engine/Engine.h"

namespace app {

// A small scene used until the store scene exists: a floor, a few lit shapes, a
// spinning box, a shelf made of several parts, a sign, a player with a camera that
// walks with the controls, and a UI panel.
void BuildDemoScene(engine::Scene& scene);

// The player: moves with Controls' move axis (speed in m/s), turns with the look
// delta, jumps with Space.
class DemoPlayer : public engine::Component {
public:
    static constexpr float SPEED = 3.0f;
    void Update() override;

private:
    float _yaw = 0, _pitch = 0, _vy = 0;
};

}  // namespace app
