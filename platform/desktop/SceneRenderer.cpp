#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/Outline.h"
#include "platform/engine/rendering/SpriteRenderer.h"

namespace desktop {
namespace {

using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;

Vector4 V4(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

const char* LIT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel, uViewProj, uLightViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
})";

const char* LIT_FS = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadowOn;
uniform float uShadowStrength, uShadowTexel;
uniform vec3 uLightDir, uLightColor, uAmbient;
out vec4 fragColor;
float Lit(float ndl) {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - ndl);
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
    vec4 base = uColor * texture(uTex, vUv);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 c = base.rgb * (ambient + uLightColor * ndl * Lit(ndl));
    fragColor = vec4(c, base.a);
})";

const char* DEPTH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); })";

const char* DEPTH_FS = R"(#version 330 core
void main() {})";

const char* SKY_VS = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999999, 1.0);
})";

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

struct Item {
    engine::MeshRenderer* renderer;
    std::shared_ptr<engine::Mesh> mesh;
    Matrix4 model;
    float distance;
};

glm::mat3 NormalMatrix(const Matrix4& m) { return glm::transpose(glm::inverse(glm::mat3(m))); }

}  // namespace

SceneRenderer::SceneRenderer(GpuResources& gpu)
    : _gpu(gpu),
      _lit(LIT_VS, LIT_FS, "lit"),
      _depth(DEPTH_VS, DEPTH_FS, "depth"),
      _sky(SKY_VS, SKY_FS, "sky"),
      _outline(OUTLINE_VS, FLAT_FS, "outline"),
      _unlit(UNLIT_VS, UNLIT_FS, "unlit") {
    glGenVertexArrays(1, &_skyVao);
}

SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &_skyVao);
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTex) glDeleteTextures(1, &_shadowTex);
}

void SceneRenderer::EnsureShadowMap() {
    if (_shadowFbo) return;
    glGenTextures(1, &_shadowTex);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

void SceneRenderer::DrawSky(engine::Engine& engine, const Matrix4& invViewProj, const Vector3& eye) {
    const engine::Sky& sky = engine.Service<engine::LightingSettings>().sky();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    _sky.Use();
    _sky.Set("uInvViewProj", invViewProj);
    _sky.Set("uEye", eye);
    _sky.Set("uTop", V4(sky.top));
    _sky.Set("uBottom", V4(sky.gradient ? sky.bottom : sky.top));
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++_drawCalls;
    glDepthMask(GL_TRUE);
}

void SceneRenderer::ClearToSky(engine::Engine& engine, int width, int height) {
    _drawCalls = 0;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    Matrix4 proj = glm::perspectiveLH(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(std::max(1, height)), 0.3f, 100.0f);
    DrawSky(engine, glm::inverse(proj), Vector3(0));
}

void SceneRenderer::Render(engine::Engine& engine, const CameraView& cam, int width, int height,
                           const std::function<void(const CameraView&)>& afterTransparent) {
    _drawCalls = 0;
    _shadowsDrawn = false;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const Matrix4 viewProj = cam.projection * cam.view;

    // Gather what is visible this frame.
    std::vector<Item> opaque, transparent;
    for (engine::MeshRenderer* r : engine.FindAll<engine::MeshRenderer>(false)) {
        if (!r->isActiveAndEnabled()) continue;
        auto* f = r->GetComponent<engine::MeshFilter>();
        if (!f || !f->mesh() || f->mesh()->indices().empty()) continue;
        Matrix4 model = r->transform().localToWorldMatrix();
        Item it{r, f->mesh(), model, glm::length(Vector3(model[3]) - cam.position)};
        const auto& m = r->sharedMaterial();
        (m && engine::IsTransparent(*m) ? transparent : opaque).push_back(std::move(it));
    }

    // Light and shadow map.
    engine::Light* light = engine::FindMainLight(engine);
    auto& settings = engine.Service<engine::LightingSettings>();
    Vector3 lightDir = light ? glm::normalize(light->direction()) : glm::normalize(Vector3(0.3f, -1.0f, 0.4f));
    engine::Color lc = light ? light->color() : engine::Color::black();
    float li = light ? light->intensity() : 0.0f;
    Matrix4 lightViewProj(1);
    bool shadows = light && light->shadows() && cam.drawsShadows && !opaque.empty();
    if (shadows) {
        // Fit the light's box around the casters near the camera.
        Vector3 lo(1e9f), hi(-1e9f);
        const float reach = std::min(cam.farClip, 60.0f);
        for (const Item& it : opaque) {
            if (!it.renderer->castShadows() && !it.renderer->receiveShadows()) continue;
            engine::Bounds b = it.renderer->worldBounds();
            if (glm::length(b.center - cam.position) > reach + glm::length(b.size())) continue;
            lo = glm::min(lo, b.min());
            hi = glm::max(hi, b.max());
        }
        if (lo.x <= hi.x) {
            lo = glm::max(lo, cam.position - Vector3(reach));
            hi = glm::min(hi, cam.position + Vector3(reach));
            Vector3 center = (lo + hi) * 0.5f;
            float radius = std::max(0.5f, glm::length(hi - lo) * 0.5f);
            Vector3 up = std::abs(lightDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
            Matrix4 lv = glm::lookAtLH(center - lightDir * radius * 2.0f, center, up);
            Matrix4 lp = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
            lightViewProj = lp * lv;

            EnsureShadowMap();
            glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
            glViewport(0, 0, _shadowSize, _shadowSize);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.0f);
            _depth.Use();
            for (const Item& it : opaque) {
                if (!it.renderer->castShadows()) continue;
                const GpuMesh& g = _gpu.Mesh(it.mesh);
                _depth.Set("uMvp", lightViewProj * it.model);
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++_drawCalls;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            _shadowsDrawn = true;
        } else {
            shadows = false;
        }
    }

    // Main pass into the caller's framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DrawSky(engine, glm::inverse(viewProj), cam.position);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: (b - a) x (c - a) points out of a front face
    _lit.Use();
    _lit.Set("uViewProj", viewProj);
    _lit.Set("uLightViewProj", lightViewProj);
    _lit.Set("uLightDir", lightDir);
    _lit.Set("uLightColor", Vector3(lc.r, lc.g, lc.b) * li);
    engine::Color amb = settings.ambientLight();
    _lit.Set("uAmbient", Vector3(amb.r, amb.g, amb.b));
    _lit.Set("uTex", 0);
    _lit.Set("uShadow", 1);
    _lit.Set("uShadowStrength", light ? light->shadowStrength() : 0.0f);
    _lit.Set("uShadowTexel", 1.0f / static_cast<float>(_shadowSize));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? _shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);

    auto drawLit = [&](const Item& it) {
        const auto& m = it.renderer->sharedMaterial();
        const GpuMesh& g = _gpu.Mesh(it.mesh);
        _lit.Set("uModel", it.model);
        _lit.Set("uNormalMat", NormalMatrix(it.model));
        _lit.Set("uColor", m ? V4(engine::MainColor(*m)) : Vector4(1));
        _lit.Set("uShadowOn", shadows && it.renderer->receiveShadows() ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, _gpu.Texture(m ? m->mainTexture() : nullptr));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++_drawCalls;
    };
    for (const Item& it : opaque) drawLit(it);

    // Outlines: mark the object's own pixels in the stencil, then draw the widened
    // shape around them.
    std::vector<std::pair<engine::Outline*, std::vector<const Item*>>> outlined;
    for (engine::Outline* o : engine.FindAll<engine::Outline>(false)) {
        if (!o->Visible()) continue;
        std::vector<const Item*> items;
        for (auto* list : {&opaque, &transparent})
            for (const Item& it : *list)
                if (it.renderer->gameObject()->IsChildOf(o->gameObject())) items.push_back(&it);
        if (!items.empty()) outlined.emplace_back(o, std::move(items));
    }
    if (!outlined.empty()) {
        glEnable(GL_STENCIL_TEST);
        for (auto& [o, items] : outlined) {
            glClear(GL_STENCIL_BUFFER_BIT);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthMask(GL_FALSE);
            glDisable(GL_DEPTH_TEST);
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            _depth.Use();
            for (const Item* it : items) {
                const GpuMesh& g = _gpu.Mesh(it->mesh);
                _depth.Set("uMvp", viewProj * it->model);
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++_drawCalls;
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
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
            for (const Item* it : items) {
                const GpuMesh& g = _gpu.Mesh(it->mesh);
                _outline.Set("uMvp", viewProj * it->model);
                _outline.Set("uCenter", it->mesh->bounds().center);
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++_drawCalls;
            }
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
        }
        glDisable(GL_STENCIL_TEST);
    }

    // See-through meshes and sprites, far to near.
    struct Blended {
        float distance;
        const Item* mesh;
        engine::SpriteRenderer* sprite;
        int order;
    };
    std::vector<Blended> blended;
    for (const Item& it : transparent) blended.push_back({it.distance, &it, nullptr, 0});
    for (engine::SpriteRenderer* s : engine.FindAll<engine::SpriteRenderer>(false)) {
        if (!s->isActiveAndEnabled()) continue;
        blended.push_back({glm::length(s->transform().position() - cam.position), nullptr, s, s->sortingOrder()});
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Blended& b : blended) {
            if (b.mesh) {
                _lit.Use();
                drawLit(*b.mesh);
                continue;
            }
            engine::SpriteRenderer* s = b.sprite;
            glDisable(GL_CULL_FACE);
            _unlit.Use();
            Matrix4 model = s->transform().localToWorldMatrix();
            _unlit.Set("uMvp", viewProj * model);
            _unlit.Set("uColor", V4(s->color()));
            _unlit.Set("uTex", 0);
            engine::Rect uv = s->sprite() ? s->sprite()->uv() : engine::Rect(0, 0, 1, 1);
            glBindTexture(GL_TEXTURE_2D, _gpu.Texture(s->sprite() ? s->sprite()->texture() : nullptr));
            float hx = s->size().x * 0.5f, hy = s->size().y * 0.5f;
            const float quad[20] = {-hx, -hy, 0, uv.xMin(), uv.yMin(), hx,  -hy, 0, uv.xMax(), uv.yMin(),
                                    hx,  hy,  0, uv.xMax(), uv.yMax(), -hx, hy,  0, uv.xMin(), uv.yMax()};
            _gpu.DrawQuad(quad);
            ++_drawCalls;
            glEnable(GL_CULL_FACE);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    if (afterTransparent) afterTransparent(cam);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace desktop
