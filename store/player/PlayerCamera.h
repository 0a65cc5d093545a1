#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/camera/Camera.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// The player's first-person camera (set in the scene).
class PlayerCamera : public engine::Component {
public:
    engine::Camera* Camera() const { return _camera.Get(); }
    void SetCamera(engine::Camera* camera) { _camera = camera; }

private:
    engine::Handle<engine::Camera> _camera;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
