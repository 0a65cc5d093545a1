#include "platform/desktop/CameraBridge.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"

namespace desktop {

bool ResolveCamera(engine::Engine& engine, float aspect, CameraView& out) {
    engine::GameObject* o = engine.FindObject("Main Camera");
    if (!o) return false;
    const engine::Transform& t = o->transform();
    out.position = t.position();
    out.forward = t.forward();
    out.view = glm::lookAtLH(out.position, out.position + out.forward, t.up());
    out.projection = glm::perspectiveLH(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    out.farClip = 1000.0f;
    out.drawsShadows = true;
    return true;
}

float RenderScale(engine::Engine&) { return 1.0f; }
int TargetFrameRate(engine::Engine&) { return 0; }

}  // namespace desktop
