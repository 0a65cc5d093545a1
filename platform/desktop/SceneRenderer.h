#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/desktop/Gl.h"
#include "platform/desktop/GpuResources.h"
#include "platform/engine/Engine.h"

namespace desktop {

struct DrawItem;  // a mesh renderer gathered for one frame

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

    // Counters of the last frame: draw calls, mesh renderers drawn in the view (after
    // culling) and into the shadow map.
    int drawCalls() const { return _drawCalls; }
    int drawnMeshes() const { return _drawnMeshes; }
    int shadowCasters() const { return _shadowCasters; }
    bool shadowsDrawn() const { return _shadowsDrawn; }

private:
    void EnsureShadowMap();
    // Draws `items` (consecutive instances from `firstInstance` in the instance buffer),
    // one instanced draw per run of the same mesh (and, in the view, texture).
    void DrawRuns(const std::vector<const DrawItem*>& items, std::size_t firstInstance, bool shadowPass);
    // `behindDrawn`: depth-tested at the far plane, so only where nothing was drawn (the
    // depth test stays on); otherwise under everything, the depth test off.
    void DrawSky(engine::Engine& engine, const engine::Matrix4& invViewProj, const engine::Vector3& eye, bool behindDrawn);

    // A mesh renderer's world matrix and bounds as of its transform's and mesh's versions.
    struct Placement {
        engine::Matrix4 model{1};
        engine::Vector3 center{0}, extents{0};
        unsigned long transformVersion = 0;
        std::uint64_t meshId = 0, meshVersion = 0;
        int round = -1;
        float radius = 0;
        bool moved = false;  // changed since it appeared
        unsigned long firstFrame = 0;
        unsigned long frame = 0;  // last frame drawn; 0: never
    };

    GpuResources& _gpu;
    Shader _lit, _depth, _shadowDepth, _sky, _outline, _unlit;
    GLuint _skyVao = 0, _instanceVbo = 0;
    GLuint _shadowFbo = 0, _shadowTex = 0;
    // The kept map of the still casters (see STILL_FRAMES) and what it was drawn for.
    GLuint _stillFbo = 0, _stillTex = 0;
    bool _stillValid = false;
    std::uint64_t _stillKey = 0;
    engine::Matrix4 _stillViewProj{1};
    int _shadowSize = 2048;
    int _drawCalls = 0, _drawnMeshes = 0, _shadowCasters = 0;
    bool _shadowsDrawn = false;
    unsigned long _frame = 0;
    std::unordered_map<engine::InstanceId, Placement> _placements;
};

}  // namespace desktop
