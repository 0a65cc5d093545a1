#pragma once
#include <functional>
#include <vector>

#include "platform/desktop/Gl.h"
#include "platform/desktop/GpuResources.h"
#include "platform/engine/Engine.h"

namespace desktop {

struct CameraView {
    engine::Matrix4 view{1}, projection{1};
    engine::Vector3 position{0}, forward{0, 0, 1};
    float farClip = 1000;
    bool drawsShadows = true;
};

// Draws the 3D world: sky, lit mesh renderers (with the light's shadow map when the
// camera draws shadows), outlines, see-through materials and world sprites.
class SceneRenderer {
public:
    explicit SceneRenderer(GpuResources& gpu);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Into the bound framebuffer (viewport w x h, with depth and stencil).
    // `afterTransparent` draws more into the same view (world-space canvases).
    void Render(engine::Engine& engine, const CameraView& camera, int width, int height,
                const std::function<void(const CameraView&)>& afterTransparent = {});
    // The sky alone (no camera in the scene).
    void ClearToSky(engine::Engine& engine, int width, int height);

    // Counters of the last frame.
    int drawCalls() const { return _drawCalls; }
    bool shadowsDrawn() const { return _shadowsDrawn; }

private:
    void EnsureShadowMap();
    void DrawSky(engine::Engine& engine, const engine::Matrix4& invViewProj, const engine::Vector3& eye);

    GpuResources& _gpu;
    Shader _lit, _depth, _sky, _outline, _unlit;
    GLuint _skyVao = 0;
    GLuint _shadowFbo = 0, _shadowTex = 0;
    int _shadowSize = 2048;
    int _drawCalls = 0;
    bool _shadowsDrawn = false;
};

}  // namespace desktop
