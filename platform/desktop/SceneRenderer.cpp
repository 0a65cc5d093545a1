/*
 * Draws a view of the scene into the framebuffer bound on entry. Render takes the registry's
 * changes, updates a kept placement per renderer and splits the renderers into loose ones, drawn
 * as instances, and opaque ones at rest, merged into static batches. From these it fits the
 * light's box and draws the shadow map, then the opaque meshes, sky, outlines and see-through
 * items in that order. One instance buffer per frame serves the passes, so the order of the item
 * lists must match the order written to it. ClearToSky draws only the sky, without a camera.
 */
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/Frustum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/Outline.h"
#include "platform/engine/rendering/RendererRegistry.h"
#include "platform/engine/rendering/SpriteRenderer.h"

namespace desktop {

// A loose renderer as seen in one Render call. The mesh members point at shared pointers held
// elsewhere, so an item must not outlive that call.
struct DrawItem {
    engine::MeshRenderer* renderer;
    const std::shared_ptr<engine::Mesh>* mesh;
    engine::Matrix4 model;
    engine::Vector3 center, extents;  // world bounds
    // From the camera to the model's origin, not to the bounds' centre.
    float distance;
    int round = -1;  // the built-in round shape it shows (an engine::PrimitiveType), or -1
    float radius = 0;  // of its round cross-section
    // What the view and the shadow pass draw: the mesh or, for a built-in round shape
    // seen small, the same shape with fewer segments.
    const std::shared_ptr<engine::Mesh>* viewMesh = nullptr;
    const std::shared_ptr<engine::Mesh>* shadowMesh = nullptr;
    bool closed = false;  // a built-in solid: its faces turned from the light can be left out of the shadow map
};

namespace {

using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;

Vector4 V4(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// Instanced: each instance brings its model and normal matrices, colour and whether
// it receives shadows (see MeshInstance).
const char* LIT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iShadowOn;
uniform mat4 uViewProj, uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec4 vColor;
flat out int vShadowOn;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vNormal = iNormal * aNormal;
    vUv = aUv;
    vColor = iColor;
    vShadowOn = iShadowOn > 0.5 ? 1 : 0;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
})";

// The same for a static batch's world-space vertices.
const char* LIT_BATCH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aShadowOn;
uniform mat4 uViewProj, uLightViewProj;
uniform float uShadowsOn;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec4 vColor;
flat out int vShadowOn;
void main() {
    vec4 w = vec4(aPos, 1.0);
    vNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
    vShadowOn = aShadowOn * uShadowsOn > 0.5 ? 1 : 0;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
})";

// Shared by both lit vertex shaders. The shadow term averages four compared samples half a texel
// off centre: with two of them lit and a strength of 0.6 it is mix(1, 0.5, 0.6) = 0.7. Points
// outside the map count as lit. The bias grows as the surface turns away from the light, and
// ambient light runs from 0.6 for a normal pointing down to 1 for one pointing up.
const char* LIT_FS = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec4 vColor;
flat in int vShadowOn;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform float uShadowStrength, uShadowTexel, uShadowBias, uShadowSlopeBias;
uniform vec3 uLightDir, uLightColor, uAmbient;
out vec4 fragColor;
float Lit(float ndl) {
    if (vShadowOn == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float bias = uShadowBias + uShadowSlopeBias * (1.0 - ndl);
    float s = 0.0;
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            s += texture(uShadow, vec3(p.xy + vec2(i, j) * 0.5 * uShadowTexel, p.z - bias));
    return mix(1.0, s * 0.25, uShadowStrength);
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    vec4 base = vColor * texture(uTex, vUv);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 c = base.rgb * (ambient + uLightColor * ndl * Lit(ndl));
    fragColor = vec4(c, base.a);
})";

// Takes one matrix per draw: the light's for static batches, whose vertices are already in world
// space, and view-projection times model when outlines mark the stencil.
const char* DEPTH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); })";

// Reads the same instance buffer as the lit shader but only its model matrix.
const char* SHADOW_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (iModel * vec4(aPos, 1.0)); })";

// Has no output: depth and stencil are written without it.
const char* DEPTH_FS = R"(#version 330 core
void main() {})";

// Makes one triangle, (-1,-1), (3,-1), (-1,3), from the vertex number alone; it covers the whole
// screen. Its depth lies just short of the cleared value 1, so it passes where nothing was drawn
// and fails behind nearer surfaces.
const char* SKY_VS = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999999, 1.0);
})";

// Turns the pixel's far-plane point into a direction from the eye. Its y picks the colour: the
// bottom one at the horizon and below, the top one straight up.
const char* SKY_FS = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec4 uTop, uBottom;
out vec4 fragColor;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(w.xyz / w.w - uEye);
    fragColor = mix(uBottom, uTop, clamp(d.y, 0.0, 1.0));
})";

// Pushes each vertex outwards on screen by uWidth pixels, away from the mesh centre.
const char* OUTLINE_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform vec3 uCenter;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec3 d = aPos - uCenter;
    d = length(d) > 1e-5 ? normalize(d) : aNormal;
    vec4 c0 = uMvp * vec4(aPos, 1.0);
    vec4 c1 = uMvp * vec4(aPos + d * 0.01, 1.0);
    vec2 s = c1.xy / c1.w - c0.xy / c0.w;
    vec2 dir = length(s) > 1e-7 ? normalize(s) : vec2(0.0);
    c0.xy += dir * uWidth * 2.0 / uViewport * c0.w;
    gl_Position = c0;
})";

const char* FLAT_FS = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; })";

const char* UNLIT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = uMvp * vec4(aPos, 1.0); })";

const char* UNLIT_FS = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 c = uColor * texture(uTex, vUv);
    if (c.a < 0.004) discard;
    fragColor = c;
})";

// Inverse transpose, so normals stay at right angles to the surface under uneven scaling: a scale
// of 2 along x halves the normal's x. Every axis needs a scale other than zero. The length is off
// afterwards, and the fragment shader normalises it.
glm::mat3 NormalMatrix(const Matrix4& m) { return glm::transpose(glm::inverse(glm::mat3(m))); }

// An axis-aligned box in light space.
struct Box {
    // Starts inside out, so the first Add sets both corners and a box nothing was added to counts
    // as empty.
    Vector3 lo{1e30f}, hi{-1e30f};
    bool Empty() const { return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z; }
    void Add(const Box& b) {
        lo = glm::min(lo, b.lo);
        hi = glm::max(hi, b.hi);
    }
    void Add(const Vector3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

// Bounds the transformed box without visiting its corners: the absolute matrix gives the largest
// reach along each axis. Extents of (1, 1, 1) turned by 45 degrees about y reach 0.707 + 0.707 =
// 1.414 along x and z. The matrix must be affine, as w is not divided out.
Box Transformed(const Matrix4& m, const Vector3& center, const Vector3& extents) {
    const Vector3 c(m * Vector4(center, 1));
    glm::mat3 a(m);
    for (int c = 0; c < 3; ++c) a[c] = glm::abs(a[c]);
    const Vector3 e = a * extents;
    return {c - e, c + e};
}

MeshInstance InstanceOf(const DrawItem& it, bool shadowed) {
    MeshInstance in{};
    std::memcpy(in.model, glm::value_ptr(it.model), sizeof in.model);
    const glm::mat3 n = NormalMatrix(it.model);
    std::memcpy(in.normal, glm::value_ptr(n), sizeof in.normal);
    const auto& m = it.renderer->sharedMaterial();
    // Without a material the mesh is drawn white.
    const Vector4 c = m ? V4(engine::MainColor(*m)) : Vector4(1);
    in.color[0] = c.x, in.color[1] = c.y, in.color[2] = c.z, in.color[3] = c.w;
    in.receivesShadows = shadowed && it.renderer->receiveShadows() ? 1.0f : 0.0f;
    return in;
}

// The radius of the round cross-section of a built-in shape under a model matrix.
float RoundRadius(engine::PrimitiveType type, const Matrix4& m) {
    // The lengths of the columns are the scales along the axes. With scales (2, 5, 3) a sphere
    // gets 0.5 * 5 = 2.5, and a cylinder, round across x and z, gets 0.5 * 3 = 1.5.
    const float x = glm::length(Vector3(m[0])), y = glm::length(Vector3(m[1])), z = glm::length(Vector3(m[2]));
    return 0.5f * (type == engine::PrimitiveType::Sphere ? std::max({x, y, z}) : std::max(x, z));
}

// Shadow casters that have not moved for this many frames since they appeared are drawn
// into a kept map, redrawn only when that set or the light's box changes; the others
// are drawn over a copy of it each frame.
constexpr unsigned long STILL_FRAMES = 90;

// The shadow map's resolution and its bias, in metres of light depth.
constexpr float SHADOW_BIAS_M = 0.09f, SHADOW_SLOPE_BIAS_M = 0.22f;
// The light's box is fitted to what the camera sees within this distance; its side is
// rounded up to whole steps and its centre kept on the map's texels, so that the
// shadows hold still as the view moves.
constexpr float SHADOW_REACH = 60.0f, SHADOW_SIZE_STEP = 2.0f;

}  // namespace

SceneRenderer::SceneRenderer(GpuResources& gpu)
    : _gpu(gpu),
      _lit(LIT_VS, LIT_FS, "lit"),
      _litBatch(LIT_BATCH_VS, LIT_FS, "lit batch"),
      _depth(DEPTH_VS, DEPTH_FS, "depth"),
      _shadowDepth(SHADOW_VS, DEPTH_FS, "shadow"),
      _sky(SKY_VS, SKY_FS, "sky"),
      _outline(OUTLINE_VS, FLAT_FS, "outline"),
      _unlit(UNLIT_VS, UNLIT_FS, "unlit") {
    // Stays without attributes, but a core profile context draws nothing unless a vertex array is
    // bound.
    glGenVertexArrays(1, &_skyVao);
    glGenBuffers(1, &_instanceVbo);
}

SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &_skyVao);
    glDeleteBuffers(1, &_instanceVbo);
    for (GLuint fbo : {_shadowFbo, _stillFbo})
        if (fbo) glDeleteFramebuffers(1, &fbo);
    for (GLuint tex : {_shadowTex, _stillTex})
        if (tex) glDeleteTextures(1, &tex);
}

// Creates both depth maps at the first shadowed frame. They must keep the same size and format,
// because one is copied into the other. Leaves a shadow framebuffer bound, so callers bind their
// own afterwards.
void SceneRenderer::EnsureShadowMap() {
    if (_shadowFbo) return;
    auto make = [this](GLuint& tex, GLuint& fbo) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The shader samples through sampler2DShadow, which needs this mode; with linear filtering
        // a sample then blends comparison results, not depths. Both maps are set up so, since
        // either may be bound as the shadow map.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        // There is no colour attachment, so reading and drawing colour is switched off to keep the
        // framebuffer complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    };
    make(_shadowTex, _shadowFbo);
    make(_stillTex, _stillFbo);
}

// With behindDrawn the depth test keeps the sky off pixels already covered; without it the sky
// fills the view. The depth test is left as chosen here, while depth writes are on again at the
// end.
void SceneRenderer::DrawSky(engine::Engine& engine, const Matrix4& invViewProj, const Vector3& eye, bool behindDrawn) {
    const engine::Sky& sky = engine.Service<engine::LightingSettings>().sky();
    if (behindDrawn) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    _sky.Use();
    _sky.Set("uInvViewProj", invViewProj);
    _sky.Set("uEye", eye);
    _sky.Set("uTop", V4(sky.top));
    // Without a gradient both ends get the top colour, so the shader's mix has no effect.
    _sky.Set("uBottom", V4(sky.gradient ? sky.bottom : sky.top));
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++_drawCalls;
    glDepthMask(GL_TRUE);
}

void SceneRenderer::ClearToSky(engine::Engine& engine, int width, int height) {
    // The counters are reset here too, so that the previous Render's figures do not linger.
    _drawCalls = 0;
    _drawnMeshes = 0;
    _shadowCasters = 0;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // A fixed 60 degree view from the origin along +z stands in for the camera. Height 0 is raised
    // to 1 to keep the aspect finite.
    Matrix4 proj = glm::perspectiveLH(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(std::max(1, height)), 0.3f, 100.0f);
    DrawSky(engine, glm::inverse(proj), Vector3(0), false);
}

// Draws each stretch of neighbours with the same mesh and, outside the shadow pass, the same
// texture in one call. The items must stand in the instance buffer in this order from
// firstInstance on: with firstInstance 10 and meshes A, A, B, it draws two instances from number
// 10 and one from number 12. The caller has the shader in use and texture unit 0 active.
void SceneRenderer::DrawRuns(const std::vector<const DrawItem*>& items, std::size_t firstInstance, bool shadowPass) {
    const bool textured = !shadowPass;
    auto meshOf = [shadowPass](const DrawItem* it) -> const std::shared_ptr<engine::Mesh>& { return shadowPass ? *it->shadowMesh : *it->viewMesh; };
    std::size_t i = 0;
    while (i < items.size()) {
        const DrawItem& first = *items[i];
        const auto& m = first.renderer->sharedMaterial();
        const GLuint tex = textured ? _gpu.Texture(m ? m->mainTexture() : nullptr) : 0;
        std::size_t j = i + 1;
        while (j < items.size() && meshOf(items[j]) == meshOf(&first)) {
            if (textured) {
                const auto& mj = items[j]->renderer->sharedMaterial();
                if (_gpu.Texture(mj ? mj->mainTexture() : nullptr) != tex) break;
            }
            ++j;
        }
        const GpuMesh& g = _gpu.Mesh(meshOf(&first));
        // Bound only now, because the lookups above may have uploaded a texture and left that one
        // bound.
        if (textured) glBindTexture(GL_TEXTURE_2D, tex);
        _gpu.BindInstances(g, _instanceVbo, (firstInstance + i) * sizeof(MeshInstance));
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++_drawCalls;
        i = j;
    }
}

// The width and height are those of the caller's framebuffer. afterTransparent runs once the
// blended items are drawn, with depth testing and culling still on; both are switched off before
// returning.
void SceneRenderer::Render(engine::Engine& engine, const CameraView& cam, int width, int height,
                           const std::function<void(const CameraView&)>& afterTransparent) {
    _drawCalls = 0;
    _shadowsDrawn = false;
    // The shadow passes bind their own framebuffers, so the caller's is remembered for the main
    // pass.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const Matrix4 viewProj = cam.projection * cam.view;
    const Frustum frustum(viewProj);

    // The live renderers come from the engine's registry, which lists what changed.
    engine::RendererRegistry& registry = engine::RendererRegistry::Attach(engine);
    const auto& slots = registry.slots();
    std::vector<std::uint32_t> changes = registry.TakeChanges();
    if (_registry != &registry) {
        // A registry met for the first time: every renderer in it is new here.
        _registry = &registry;
        _placements.clear();
        _loose.clear();
        _batches.Clear();
        changes.clear();
        for (std::uint32_t slot = 0; slot < slots.size(); ++slot)
            if (slots[slot].renderer) changes.push_back(slot);
    }
    // Grown before any reference into it is taken, since resizing may move the elements.
    if (_placements.size() < slots.size()) _placements.resize(slots.size());
    ++_frame;
    for (std::uint32_t slot : changes) {
        RendererPlacement& p = _placements[slot];
        // Comes before the reset below, so that Remove gets the placement as it was when batched.
        _batches.Remove(slot, p);
        const engine::RendererRegistry::Slot& s = slots[slot];
        if (p.serial != s.serial) {
            // The flag tells whether the slot is already in _loose, which outlives the change of
            // renderer. Losing it would list the slot twice and draw its renderer twice.
            const bool listed = p.loose;
            p = RendererPlacement{};
            p.loose = listed;
            p.serial = s.serial;
            p.renderer = s.renderer;
            p.firstFrame = _frame;
        } else {
            p.moved = true;
        }
        // An emptied slot keeps its place in _loose for now; the pass over that list drops it.
        if (!s.renderer) continue;
        p.dirty = true;
        p.changedFrame = _frame;
        if (!p.loose) {
            p.loose = true;
            _loose.push_back(slot);
        }
    }
    std::vector<engine::Outline*> outlines = registry.outlines();
    std::vector<engine::SpriteRenderer*> sprites = registry.sprites();
    const auto& lights = registry.lights();
    // The first live light in the scene's order, as FindMainLight has it.
    engine::Light* light = lights.empty() ? nullptr : lights.size() == 1 ? lights.front() : engine::FindMainLight(engine);

    // The renderers not in a static batch are drawn one by one (as instances); those
    // that kept still for a while and are opaque join a batch.
    std::vector<DrawItem> items;
    items.reserve(_loose.size());
    // False when the renderer shows nothing.
    auto refresh = [&](RendererPlacement& p) {
        engine::MeshRenderer* r = p.renderer;
        if (p.dirty) {
            // The renderer draws the first mesh filter on its object.
            p.filter = nullptr;
            // Compares exact types, so a component derived from MeshFilter is not found.
            for (const auto& c : r->gameObject()->components())
                if (typeid(*c) == typeid(engine::MeshFilter)) {
                    p.filter = static_cast<engine::MeshFilter*>(c.get());
                    break;
                }
        }
        engine::MeshFilter* f = p.filter;
        // Leaves dirty as it is, so the matrix and bounds are worked out as soon as there is a
        // mesh to show.
        if (!f || !f->mesh() || f->mesh()->indices().empty()) return false;
        // The world matrix and bounds are kept until the transform or the mesh changes.
        const engine::Mesh* mesh = f->mesh().get();
        if (p.dirty || p.meshId != mesh->id() || p.meshVersion != mesh->version()) {
            if (!p.dirty) {
                // The mesh changed while the transform did not; this too starts the count of still
                // frames again.
                p.moved = true;
                p.changedFrame = _frame;
            }
            p.dirty = false;
            p.model = r->transform().localToWorldMatrix();
            const engine::Bounds local = mesh->bounds();
            const Box b = Transformed(p.model, local.center, local.extents);
            p.center = (b.lo + b.hi) * 0.5f;
            p.extents = (b.hi - b.lo) * 0.5f;
            p.meshId = mesh->id();
            p.meshVersion = mesh->version();
            p.round = -1;
            // Recognised by identity with the shared built-in mesh; another mesh of the same form
            // is not treated as round.
            for (engine::PrimitiveType t : {engine::PrimitiveType::Sphere, engine::PrimitiveType::Capsule, engine::PrimitiveType::Cylinder})
                if (f->mesh() == engine::Mesh::Primitive(t)) p.round = static_cast<int>(t);
            p.radius = p.round >= 0 ? RoundRadius(static_cast<engine::PrimitiveType>(p.round), p.model) : 0;
        }
        return true;
    };
    // Only for a placement that refresh has just accepted, as it relies on the filter and mesh
    // being there. Both passes start with the mesh itself, and chooseDetail may swap it later.
    auto addItem = [&](RendererPlacement& p) {
        const auto& mesh = p.filter->mesh();
        DrawItem it{p.renderer, &mesh, p.model, p.center, p.extents, glm::length(Vector3(p.model[3]) - cam.position), p.round, p.radius, &mesh, &mesh};
        // The round shapes and the box have no open edges, so culling their faces turned from the
        // light leaves no gap in a shadow.
        it.closed = p.round >= 0 || mesh == engine::Mesh::Primitive(engine::PrimitiveType::Box);
        items.push_back(it);
    };
    // Compacts _loose in place: kept never runs ahead of the slot being read, so no unread entry
    // is overwritten.
    std::size_t kept = 0;
    for (std::uint32_t slot : _loose) {
        RendererPlacement& p = _placements[slot];
        if (!p.renderer) {
            p.loose = false;
            continue;
        }
        if (!refresh(p)) {
            _loose[kept++] = slot;
            continue;
        }
        const auto& m = p.renderer->sharedMaterial();
        // Last changed in frame 100, a renderer joins a batch in frame 190. See-through ones never
        // do, because they have to be sorted by distance each frame.
        if (_frame - p.changedFrame >= STILL_FRAMES && !(m && engine::IsTransparent(*m))) {
            p.loose = false;
            _batches.Add(slot, p);
            continue;
        }
        _loose[kept++] = slot;
        addItem(p);
    }
    _loose.resize(kept);
    // Pixels covered by one unit at depth 1. A 60 degree view 1080 pixels high gives 1.732 * 0.5 *
    // 1080 = 935, so a radius of 0.1 at depth 5 measures about 19 pixels.
    const float focal = std::abs(cam.projection[1][1]) * 0.5f * static_cast<float>(height);
    {
        StaticBatches::Eye eye;
        eye.position = cam.position;
        eye.focal = focal;
        std::vector<std::uint32_t> released;
        _batches.Update(
            _placements, eye,
            [&](const Vector3& lo, const Vector3& hi) { return frustum.MayContain((lo + hi) * 0.5f, (hi - lo) * 0.5f); }, released);
        // Back to being drawn one by one (a material or mesh of their cell changed).
        for (std::uint32_t slot : released) {
            RendererPlacement& p = _placements[slot];
            // Starts the wait afresh, so the renderer has to keep still for STILL_FRAMES again
            // before it is batched.
            p.changedFrame = _frame;
            p.loose = true;
            _loose.push_back(slot);
            if (refresh(p)) addItem(p);
        }
    }
    // Round parts of one object (a bottle's body and the label around it) share one level
    // of detail, the finest any of them needs, so that none shows through another.
    std::unordered_map<const engine::GameObject*, float> finest;
    // The first pass finds the largest size under each parent object, the second gives all round
    // parts there the mesh for that size. A body of 40 pixels and its label of 41 both get the
    // detail for 41. The map is shared by the view and shadow choices and emptied each time.
    auto chooseDetail = [&finest](std::vector<DrawItem*>& round, auto sizeOf, auto assign) {
        finest.clear();
        for (DrawItem* it : round) {
            float& f = finest[it->renderer->gameObject()->parent()];
            f = std::max(f, sizeOf(*it));
        }
        for (DrawItem* it : round) assign(*it, &engine::Mesh::Primitive(static_cast<engine::PrimitiveType>(it->round), StaticBatches::DetailFor(finest[it->renderer->gameObject()->parent()])));
    };
    std::vector<DrawItem*> round;
    std::vector<const DrawItem*> opaque, transparent;
    // The last row of the matrix: its dot product with a point is the clip-space w, which in a
    // perspective view is the depth.
    const Vector4 clipW(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
    // The lists filled from here on keep pointers into items, so nothing may be added to it any
    // more.
    for (DrawItem& it : items) {
        if (!frustum.MayContain(it.center, it.extents)) continue;
        if (it.round >= 0) round.push_back(&it);
        const auto& m = it.renderer->sharedMaterial();
        (m && engine::IsTransparent(*m) ? transparent : opaque).push_back(&it);
    }
    // Has to come before the sort, which groups by the mesh chosen here. The lower limit on depth
    // covers centres at or behind the eye, whose w is zero or negative.
    chooseDetail(
        round, [&](const DrawItem& it) { return it.radius * focal / std::max(glm::dot(clipW, Vector4(it.center, 1)), 1e-3f); },
        [](DrawItem& it, const std::shared_ptr<engine::Mesh>* mesh) { it.viewMesh = mesh; });
    // By mesh and texture, so that each run is one instanced draw; near to far in a run.
    auto texOf = [](const DrawItem* it) {
        const auto& m = it->renderer->sharedMaterial();
        return m ? m->mainTexture().get() : nullptr;
    };
    std::sort(opaque.begin(), opaque.end(), [&](const DrawItem* a, const DrawItem* b) {
        // The order of the addresses means nothing; it only brings equal meshes together for
        // DrawRuns.
        if (a->viewMesh->get() != b->viewMesh->get()) return a->viewMesh->get() < b->viewMesh->get();
        if (texOf(a) != texOf(b)) return std::less<>()(texOf(a), texOf(b));
        return a->distance < b->distance;
    });
    // The static batches in view, near to far.
    std::vector<std::pair<float, const StaticBatches::Batch*>> batchesInView;
    int batchedMeshes = 0;
    for (const auto& [key, cell] : _batches.cells())
        for (const StaticBatches::Batch& b : cell.batches)
            if (frustum.MayContain(b.center, b.extents)) {
                // Points into the cells, which stay untouched for the rest of the frame.
                batchesInView.emplace_back(glm::length(b.center - cam.position), &b);
                batchedMeshes += b.renderers;
            }
    std::sort(batchesInView.begin(), batchesInView.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Light and shadow map.
    auto& settings = engine.Service<engine::LightingSettings>();
    // Without a light the direction is a stand-by and the intensity is 0, so only ambient light
    // shows.
    Vector3 lightDir = light ? glm::normalize(light->direction()) : glm::normalize(Vector3(0.3f, -1.0f, 0.4f));
    engine::Color lc = light ? light->color() : engine::Color::black();
    float li = light ? light->intensity() : 0.0f;
    Matrix4 lightViewProj(1);
    float depthRange = 1;
    std::vector<const DrawItem*> casters;
    std::vector<const StaticBatches::Batch*> batchCasters;
    // The map is skipped when no opaque mesh is in view to receive a shadow.
    bool shadows = light && light->shadows() && cam.drawsShadows && !(opaque.empty() && batchesInView.empty());
    if (shadows) {
        // The light's box: across, what the camera sees of the shadowed meshes near it;
        // towards the light, every caster that can shade that.
        const Vector3 up = std::abs(lightDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        // The eye stays at the origin, so light-space x and y do not shift with the camera and
        // snapping to texels below can work. A nearly vertical light takes z as up, because y
        // would be almost parallel to it.
        const Matrix4 lightView = glm::lookAtLH(Vector3(0), lightDir, up);
        const float reach = std::min(cam.farClip, SHADOW_REACH);
        Box seen;
        for (const DrawItem* it : opaque) {
            if (!it->renderer->receiveShadows()) continue;
            // The distance is to the centre, so the allowance for size keeps a large mesh that
            // starts within reach although its centre lies beyond.
            if (glm::length(it->center - cam.position) > reach + 2 * glm::length(it->extents)) continue;
            seen.Add(Transformed(lightView, it->center, it->extents));
        }
        for (const auto& [distance, b] : batchesInView) {
            // Corners the wrong way round mean that nothing in the batch receives shadows.
            if (b->receiverLo.x > b->receiverHi.x) continue;
            const Vector3 c = (b->receiverLo + b->receiverHi) * 0.5f, e = (b->receiverHi - b->receiverLo) * 0.5f;
            if (glm::length(c - cam.position) > reach + 2 * glm::length(e)) continue;
            seen.Add(Transformed(lightView, c, e));
        }
        // Clipped to the view's own volume up to the reach.
        Box slice;
        const Matrix4 inv = glm::inverse(viewProj);
        // Takes the view volume's four edges, with the bits of k choosing the side in x and y, and
        // cuts each at the reach. With near 0.3, far 100 and reach 60, t = 59.7 / 99.7, about 0.6
        // of the way along the edge.
        for (int k = 0; k < 4; ++k) {
            const Vector4 ndc((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, -1.0f, 1.0f);
            Vector4 n = inv * ndc, f = inv * Vector4(ndc.x, ndc.y, 1.0f, 1.0f);
            const Vector3 pn = Vector3(n) / n.w, pf = Vector3(f) / f.w;
            const float nearDepth = glm::dot(pn - cam.position, cam.forward), farDepth = glm::dot(pf - cam.position, cam.forward);
            const float t = farDepth > nearDepth ? std::clamp((reach - nearDepth) / (farDepth - nearDepth), 0.0f, 1.0f) : 1.0f;
            slice.Add(Vector3(lightView * Vector4(pn, 1)));
            slice.Add(Vector3(lightView * Vector4(pn + (pf - pn) * t, 1)));
        }
        // Keeps what both boxes share. It may come out empty, and then this frame has no shadows.
        seen.lo = glm::max(seen.lo, slice.lo);
        seen.hi = glm::min(seen.hi, slice.hi);
        if (!seen.Empty()) {
            // The box is square with the larger span, at least 0.5, rounded up: a span of 13.2
            // gives ceil(6.6) * 2 = 14. Small changes in what is seen thus leave the texel size
            // alone.
            const float side = std::ceil(std::max({seen.hi.x - seen.lo.x, seen.hi.y - seen.lo.y, 0.5f}) / SHADOW_SIZE_STEP) * SHADOW_SIZE_STEP;
            const float texel = side / static_cast<float>(_shadowSize);
            // Begins at the receivers and is pulled towards the light by each caster found below.
            float zNear = seen.lo.z;
            round.clear();
            // Goes through all items, not just those in view, because a mesh off screen can still
            // throw a shadow into it.
            for (DrawItem& it : items) {
                if (!it.renderer->castShadows()) continue;
                const Box b = Transformed(lightView, it.center, it.extents);
                // Drops casters beside the seen box or wholly beyond it along the light. One
                // closer to the light stays however far away it is, since its shadow travels into
                // the box.
                if (b.hi.x < seen.lo.x || b.lo.x > seen.hi.x || b.hi.y < seen.lo.y || b.lo.y > seen.hi.y || b.lo.z > seen.hi.z) continue;
                const auto& m = it.renderer->sharedMaterial();
                if (m && engine::IsTransparent(*m)) continue;
                zNear = std::min(zNear, b.lo.z);
                if (it.round >= 0) round.push_back(&it);
                casters.push_back(&it);
            }
            for (const auto& [key, cell] : _batches.cells())
                for (const StaticBatches::Batch& sb : cell.batches) {
                    if (sb.casterLo.x > sb.casterHi.x) continue;
                    const Box b = Transformed(lightView, (sb.casterLo + sb.casterHi) * 0.5f, (sb.casterHi - sb.casterLo) * 0.5f);
                    if (b.hi.x < seen.lo.x || b.lo.x > seen.hi.x || b.hi.y < seen.lo.y || b.lo.y > seen.hi.y || b.lo.z > seen.hi.z) continue;
                    zNear = std::min(zNear, b.lo.z);
                    batchCasters.push_back(&sb);
                }
            // The size is measured in shadow texels here, so the detail can differ from the one
            // chosen for the view.
            chooseDetail(
                round, [texel](const DrawItem& it) { return it.radius / texel; },
                [](DrawItem& it, const std::shared_ptr<engine::Mesh>* mesh) { it.shadowMesh = mesh; });
            // Moves the centre in whole texels: with a texel of 0.01, 3.1234 becomes 3.12. Without
            // this, shadow edges would crawl as the camera moves.
            const float cx = std::round((seen.lo.x + seen.hi.x) * 0.5f / texel) * texel;
            const float cy = std::round((seen.lo.y + seen.hi.y) * 0.5f / texel) * texel;
            // Half a unit of margin at both ends keeps surfaces lying exactly on the limits from
            // being clipped.
            const float zFar = seen.hi.z + 0.5f;
            zNear -= 0.5f;
            depthRange = zFar - zNear;
            // Gives depths from -1 to 1, GL's clip range, which the lit shader maps to 0 to 1
            // before comparing.
            const Matrix4 lp = glm::orthoLH_NO(cx - side * 0.5f, cx + side * 0.5f, cy - side * 0.5f, cy + side * 0.5f, zNear, zFar);
            lightViewProj = lp * lightView;
        } else {
            shadows = false;
        }
    }

    // One instance list for the frame: the shadow casters, the opaque meshes, then the
    // see-through ones. The still casters are the static batches, drawn into a kept map;
    // the renderers drawn one by one are drawn over a copy of it.
    std::sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) {
        // Closed shapes come first, which lets the shadow pass split the list at the first open
        // one; equal meshes then stand together for DrawRuns.
        if (a->closed != b->closed) return a->closed;
        return a->shadowMesh->get() < b->shadowMesh->get();
    });
    // What the kept map holds: the light's box and the batches as built.
    std::uint64_t stillKey = batchCasters.size() * 0x9E3779B97F4A7C15ull;
    // The ids are mixed and then summed, so the key does not depend on the order in which the
    // batches were visited.
    for (const StaticBatches::Batch* b : batchCasters) {
        std::uint64_t h = b->id * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        stillKey += h * 0x94D049BB133111EBull;
    }
    std::vector<MeshInstance> instances;
    instances.reserve(casters.size() + opaque.size() + transparent.size());
    // This order fixes the offsets used later: with 3 casters and 5 opaque meshes, the opaque ones
    // start at instance 3 and the see-through ones at 8. The lists must not be sorted again after
    // this.
    for (const DrawItem* it : casters) instances.push_back(InstanceOf(*it, false));
    for (const DrawItem* it : opaque) instances.push_back(InstanceOf(*it, shadows));
    for (const DrawItem* it : transparent) instances.push_back(InstanceOf(*it, shadows));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // Allocating the store anew each frame lets the driver hand out fresh memory instead of
    // waiting for draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data(), GL_STREAM_DRAW);
    _drawnMeshes = static_cast<int>(opaque.size() + transparent.size()) + batchedMeshes;
    _shadowCasters = static_cast<int>(casters.size());
    for (const StaticBatches::Batch* b : batchCasters) _shadowCasters += b->casters;

    if (shadows) {
        EnsureShadowMap();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths away from the light, more so on slanted faces, so that surfaces
        // do not shadow themselves. It adds to the bias in the lit shader.
        glPolygonOffset(1.5f, 3.0f);
        // Set here as well as in the main pass, since culling below depends on the winding and
        // this pass comes first.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glViewport(0, 0, _shadowSize, _shadowSize);
        // Closed shapes only need their faces towards the light (the nearest ones).
        if (!_stillValid || _stillKey != stillKey || _stillViewProj != lightViewProj) {
            glBindFramebuffer(GL_FRAMEBUFFER, _stillFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            _depth.Use();
            _depth.Set("uMvp", lightViewProj);
            for (const StaticBatches::Batch* b : batchCasters) {
                // The batch's vertices are in world space, so the light's matrix alone places
                // them.
                glBindVertexArray(b->vao);
                glEnable(GL_CULL_FACE);
                if (b->closedCasters) glDrawElements(GL_TRIANGLES, b->closedCasters, GL_UNSIGNED_INT, nullptr);
                glDisable(GL_CULL_FACE);
                // The index buffer holds the closed casters first and the open ones right after.
                // Open shapes are drawn from both sides, as either side may be the one facing the
                // light.
                if (b->openCasters)
                    glDrawElements(GL_TRIANGLES, b->openCasters, GL_UNSIGNED_INT,
                                   reinterpret_cast<void*>(static_cast<std::size_t>(b->closedCasters) * sizeof(std::uint32_t)));
                _drawCalls += 2;
            }
            glBindVertexArray(0);
            _stillValid = true;
            // The working map is now out of date everywhere, so the next copy has to be a full
            // one.
            _shadowSynced = false;
            _stillKey = stillKey;
            _stillViewProj = lightViewProj;
        }
        // Without loose casters the kept map is used directly. The working map and its marked
        // tiles then stay as they are and still match each other when casters return.
        if (!casters.empty()) {
            // The map drawn over is the kept one but where the moving casters were drawn
            // last time: only those tiles are copied again, unless the kept map changed.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _stillFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _shadowFbo);
            // SHADOW_TILES has to divide the map's size evenly, or the strip left over at the edge
            // would not be restored.
            const int tile = _shadowSize / SHADOW_TILES;
            if (!_shadowSynced) {
                glBlitFramebuffer(0, 0, _shadowSize, _shadowSize, 0, 0, _shadowSize, _shadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                _shadowSynced = true;
            } else {
                for (int y = 0; y < SHADOW_TILES; ++y)
                    for (int x = 0; x < SHADOW_TILES;) {
                        if (!_moverTiles[static_cast<std::size_t>(y * SHADOW_TILES + x)]) {
                            ++x;
                            continue;
                        }
                        // Neighbouring marked tiles in a row are copied in one go: 3, 4 and 5
                        // become a single copy from 3 * tile to 6 * tile.
                        int end = x + 1;
                        while (end < SHADOW_TILES && _moverTiles[static_cast<std::size_t>(y * SHADOW_TILES + end)]) ++end;
                        glBlitFramebuffer(x * tile, y * tile, end * tile, (y + 1) * tile, x * tile, y * tile, end * tile, (y + 1) * tile,
                                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                        x = end;
                    }
            }
            // Only after the old marks have been used to restore the map are they replaced by
            // those of this frame's casters.
            std::fill(_moverTiles.begin(), _moverTiles.end(), false);
            for (const DrawItem* it : casters) {
                // The light's projection is orthographic, so the box can be carried straight into
                // -1 to 1 coordinates.
                const Box b = Transformed(lightViewProj, it->center, it->extents);
                // If there were 16 tiles, 0.25 would map to 0.625 * 16 = 10. Parts of a caster
                // beyond the map are clamped to the edge tiles.
                auto tileOf = [&](float ndc) { return std::clamp(static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * SHADOW_TILES)), 0, SHADOW_TILES - 1); };
                // A texel's worth beyond the box on each side.
                const float pad = 2.0f / static_cast<float>(_shadowSize);
                for (int y = tileOf(b.lo.y - pad); y <= tileOf(b.hi.y + pad); ++y)
                    for (int x = tileOf(b.lo.x - pad); x <= tileOf(b.hi.x + pad); ++x) _moverTiles[static_cast<std::size_t>(y * SHADOW_TILES + x)] = true;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
            _shadowDepth.Use();
            _shadowDepth.Set("uViewProj", lightViewProj);
            const auto open = std::find_if(casters.begin(), casters.end(), [](const DrawItem* it) { return !it->closed; });
            const std::vector<const DrawItem*> closedPart(casters.begin(), open), openPart(open, casters.end());
            glEnable(GL_CULL_FACE);
            DrawRuns(closedPart, 0, true);
            glDisable(GL_CULL_FACE);
            // The open casters follow the closed ones in the instance buffer, hence the start at
            // the closed count.
            DrawRuns(openPart, closedPart.size(), true);
        }
        // Left on, the offset would also shift the depths of the main pass.
        glDisable(GL_POLYGON_OFFSET_FILL);
        _shadowsDrawn = true;
    }

    // Main pass into the caller's framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: (b - a) x (c - a) points out of a front face
    const engine::Color amb = settings.ambientLight();
    // Uniforms belong to a program, so both lit programs need the same values for batches and
    // loose meshes to look alike.
    for (Shader* lit : {&_litBatch, &_lit}) {
        lit->Use();
        lit->Set("uViewProj", viewProj);
        lit->Set("uLightViewProj", lightViewProj);
        lit->Set("uLightDir", lightDir);
        lit->Set("uLightColor", Vector3(lc.r, lc.g, lc.b) * li);
        lit->Set("uAmbient", Vector3(amb.r, amb.g, amb.b));
        lit->Set("uTex", 0);
        lit->Set("uShadow", 1);
        lit->Set("uShadowStrength", light ? light->shadowStrength() : 0.0f);
        lit->Set("uShadowTexel", 1.0f / static_cast<float>(_shadowSize));
        // Converts metres to the map's 0 to 1 depth: over a range of 30 m, 0.09 m becomes 0.003.
        // The bias thus means the same distance whatever box was fitted.
        lit->Set("uShadowBias", SHADOW_BIAS_M / depthRange);
        lit->Set("uShadowSlopeBias", SHADOW_SLOPE_BIAS_M / depthRange);
    }
    _litBatch.Use();
    // Batches carry their receive flag in the vertices, so a frame without shadows is signalled by
    // this uniform; loose meshes get it through their instances.
    _litBatch.Set("uShadowsOn", shadows ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    // With nothing drawn over it, the kept map is the shadow map.
    glBindTexture(GL_TEXTURE_2D, !shadows ? 0 : casters.empty() ? _stillTex : _shadowTex);
    // Back to unit 0, because the texture uploads and DrawRuns bind to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    for (const auto& [distance, b] : batchesInView) {
        glBindTexture(GL_TEXTURE_2D, _gpu.Texture(b->texture));
        glBindVertexArray(b->vao);
        glDrawElements(GL_TRIANGLES, b->count, GL_UNSIGNED_INT, nullptr);
        ++_drawCalls;
    }
    _lit.Use();
    const std::size_t opaqueFirst = casters.size(), transparentFirst = casters.size() + opaque.size();
    DrawRuns(opaque, opaqueFirst, false);
    // The sky behind them, only where nothing was drawn.
    glDisable(GL_CULL_FACE);
    // Drawn after the opaque meshes, so covered pixels are not shaded for it, and before the
    // blended items, which need it behind them.
    DrawSky(engine, glm::inverse(viewProj), cam.position, true);
    glEnable(GL_CULL_FACE);

    // Outlines: mark the object's own pixels in the stencil, then draw the widened
    // shape around them.
    struct Marked {
        const std::shared_ptr<engine::Mesh>* mesh;
        Matrix4 model;
    };
    std::vector<std::pair<engine::Outline*, std::vector<Marked>>> outlined;
    for (engine::Outline* o : outlines) {
        if (!o->Visible()) continue;
        std::vector<Marked> marked;
        // Uses the kept placements, which hold the matrix for batched and loose renderers alike.
        for (engine::MeshRenderer* r : o->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            if (r->registrySlot() < 0) continue;
            const RendererPlacement& p = _placements[static_cast<std::size_t>(r->registrySlot())];
            // Leaves out slots that now belong to another renderer, placements not brought up to
            // date and meshes with nothing to draw.
            if (p.renderer != r || p.dirty || !p.filter || !p.filter->mesh() || p.filter->mesh()->indices().empty()) continue;
            if (frustum.MayContain(p.center, p.extents)) marked.push_back({&p.filter->mesh(), p.model});
        }
        if (!marked.empty()) outlined.emplace_back(o, std::move(marked));
    }
    if (!outlined.empty()) {
        glEnable(GL_STENCIL_TEST);
        for (auto& [o, marked] : outlined) {
            // Cleared for each outline, so that one object's marks do not cut into the outline of
            // another.
            glClear(GL_STENCIL_BUFFER_BIT);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthMask(GL_FALSE);
            // With the depth test off, hidden parts are marked as well and the outline shows
            // through whatever stands in front.
            glDisable(GL_DEPTH_TEST);
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            _depth.Use();
            for (const Marked& it : marked) {
                const GpuMesh& g = _gpu.Mesh(*it.mesh);
                _depth.Set("uMvp", viewProj * it.model);
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++_drawCalls;
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // The widened shape is drawn only where the object itself left no mark, which leaves a
            // rim around it.
            glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            _outline.Use();
            _outline.Set("uViewport", engine::Vector2(static_cast<float>(width), static_cast<float>(height)));
            _outline.Set("uColor", V4(o->color()));
            // The width is given for a 1080-pixel-high view.
            _outline.Set("uWidth", o->width() * static_cast<float>(height) / 1080.0f);
            for (const Marked& it : marked) {
                const GpuMesh& g = _gpu.Mesh(*it.mesh);
                _outline.Set("uMvp", viewProj * it.model);
                // In the mesh's own space, like the vertex positions the shader compares it with.
                _outline.Set("uCenter", (*it.mesh)->bounds().center);
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++_drawCalls;
            }
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            // Depth writes must be on again here: the passes that follow expect it, and so does
            // the depth clear of the next frame.
            glDepthMask(GL_TRUE);
        }
        glDisable(GL_STENCIL_TEST);
    }

    // See-through meshes and sprites, far to near.
    struct Blended {
        float distance;
        std::size_t mesh;  // index into `transparent`, or npos
        engine::SpriteRenderer* sprite;
        int order;
    };
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::vector<Blended> blended;
    // Keeps indices and leaves `transparent` unsorted, because each index also locates the mesh's
    // instance in the buffer.
    for (std::size_t k = 0; k < transparent.size(); ++k) blended.push_back({transparent[k]->distance, k, nullptr, 0});
    for (engine::SpriteRenderer* s : sprites) {
        if (!s->isActiveAndEnabled()) continue;
        blended.push_back({glm::length(s->transform().position() - cam.position), NONE, s, s->sortingOrder()});
    }
    // The sorting order outranks distance. See-through meshes count as 0, so a sprite with a
    // negative order goes before all of them and one with a positive order after them.
    std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended items are still hidden by opaque ones but write no depth, so they cannot cut
        // each other out.
        glDepthMask(GL_FALSE);
        for (const Blended& b : blended) {
            if (b.mesh != NONE) {
                _lit.Use();
                DrawRuns({transparent[b.mesh]}, transparentFirst + b.mesh, false);
                continue;
            }
            engine::SpriteRenderer* s = b.sprite;
            // Sprites show from both sides; culling is switched on again for a mesh that may
            // follow.
            glDisable(GL_CULL_FACE);
            _unlit.Use();
            Matrix4 model = s->transform().localToWorldMatrix();
            _unlit.Set("uMvp", viewProj * model);
            _unlit.Set("uColor", V4(s->color()));
            _unlit.Set("uTex", 0);
            // Without a sprite the quad samples the white texture and shows the plain colour.
            engine::Rect uv = s->sprite() ? s->sprite()->uv() : engine::Rect(0, 0, 1, 1);
            glBindTexture(GL_TEXTURE_2D, _gpu.Texture(s->sprite() ? s->sprite()->texture() : nullptr));
            float hx = s->size().x * 0.5f, hy = s->size().y * 0.5f;
            // Centred on the transform's origin, with the corners in order round the edge as
            // DrawQuad expects.
            const float quad[20] = {-hx, -hy, 0, uv.xMin(), uv.yMin(), hx,  -hy, 0, uv.xMax(), uv.yMin(),
                                    hx,  hy,  0, uv.xMax(), uv.yMax(), -hx, hy,  0, uv.xMin(), uv.yMax()};
            _gpu.DrawQuad(quad);
            ++_drawCalls;
            glEnable(GL_CULL_FACE);
        }
        // glClear obeys the depth mask, so leaving it off would keep the next frame's depth from
        // being cleared.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    if (afterTransparent) afterTransparent(cam);
    // Whatever draws next finds culling and depth testing off and no vertex array bound, so it
    // cannot alter one by accident.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace desktop
