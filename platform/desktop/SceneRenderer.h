#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/desktop/Gl.h"
#include "platform/desktop/GpuResources.h"
#include "platform/desktop/StaticBatches.h"
#include "platform/engine/Engine.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/RendererRegistry.h"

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

    GpuResources& _gpu;
    Shader _lit, _litBatch, _depth, _shadowDepth, _sky, _outline, _unlit;
    GLuint _skyVao = 0, _instanceVbo = 0;
    GLuint _shadowFbo = 0, _shadowTex = 0;
    // The kept map of the still casters (see STILL_FRAMES) and what it was drawn for.
    GLuint _stillFbo = 0, _stillTex = 0;
    bool _stillValid = false;
    // The map drawn over is the kept one but in these tiles (where the moving casters were
    // drawn); false until it was copied whole after the kept map changed.
    bool _shadowSynced = false;
    static constexpr int SHADOW_TILES = 32;  // a side
    std::vector<bool> _moverTiles = std::vector<bool>(SHADOW_TILES * SHADOW_TILES, false);
    std::uint64_t _stillKey = 0;
    engine::Matrix4 _stillViewProj{1};
    int _shadowSize = 2048;
    int _drawCalls = 0, _drawnMeshes = 0, _shadowCasters = 0;
    bool _shadowsDrawn = false;
    unsigned long _frame = 0;
    const engine::RendererRegistry* _registry = nullptr;
    std::vector<RendererPlacement> _placements;  // by registry slot
    std::vector<std::uint32_t> _loose;  // the slots drawn one by one (not in a static batch)
    StaticBatches _batches;
};

}  // namespace desktop
