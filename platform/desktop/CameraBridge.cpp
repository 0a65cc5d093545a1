/*
 * Picks the camera to render from and copies its placement, matrices and shadow switch into a
 * plain CameraView, and reads the frame settings from the engine's services.
 */
#include "platform/desktop/CameraBridge.h"

#include "platform/engine/Transform.h"
#include "platform/engine/camera/Camera.h"

namespace desktop {

bool ResolveCamera(engine::Engine& engine, float /*aspect*/, CameraView& out) {
    engine::Camera* cam = nullptr;
    for (engine::Camera* c : engine.Service<engine::CameraRegistry>().cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isMain()) {
            cam = c;
            break;
        }
        // The first active camera is only a fallback: the search goes on, and a main camera later
        // in the list replaces it.
        if (!cam) cam = c;
    }
    if (!cam) return false;
    out.position = cam->transform().position();
    out.forward = cam->transform().forward();
    out.view = cam->viewMatrix();
    out.projection = cam->projectionMatrix();
    out.farClip = cam->farClipPlane();
    out.drawsShadows = cam->drawsShadows();
    return true;
}

float RenderScale(engine::Engine& engine) { return engine.Service<engine::RenderSettings>().renderScale(); }
int TargetFrameRate(engine::Engine& engine) { return engine.Service<engine::RenderSettings>().targetFrameRate(); }

}  // namespace desktop
