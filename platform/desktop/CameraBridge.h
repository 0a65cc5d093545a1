#pragma once
#include "platform/desktop/SceneRenderer.h"
#include "platform/engine/Engine.h"

namespace desktop {

// The view of the main camera for a drawable of the given aspect; false without one.
bool ResolveCamera(engine::Engine& engine, float aspect, CameraView& out);
// The 3D view's render scale (1 = full resolution).
float RenderScale(engine::Engine& engine);
// Frames per second to pace to; 0 or less: no target (vsync).
int TargetFrameRate(engine::Engine& engine);

}  // namespace desktop
