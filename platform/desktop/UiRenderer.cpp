/*
 * Batches UI quads into one vertex list and sends it to OpenGL whenever the texture or clip
 * rectangle changes, so draw order holds across batches. Draw fetches the order, leaves out
 * world-space graphics beyond the view, bakes the glyphs it will need, then hands each graphic to
 * AddImage or AddText, which append six vertices per quad through SetState. Flush turns the
 * pending list into a draw call. In a frame the world pass comes before the screen pass, which
 * reuses its order and then drops it. The methods need a current GL context.
 */
#include "platform/desktop/UiRenderer.h"
#include "platform/desktop/Frustum.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"

namespace desktop {
namespace {

using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

// The fill values are flat, so the fragment shader receives them without interpolation and can
// round method and origin back to whole numbers. The other outputs blend across the triangle.
const char* UI_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;
layout(location = 5) in float aGray;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vFill;
out float vGray;
void main() {
    vUv = aUv; vColor = aColor; vLocal = aLocal; vFill = aFill; vGray = aGray;
    gl_Position = uMvp * vec4(aPos, 1.0);
})";

// Kept decides whether a pixel lies in the filled part. The radial modes measure the angle from a
// start edge around a centre and compare it with amount times the mode's range. For a full turn
// from the bottom, clockwise, at amount 0.25: mid is 0.5 PI, start is 1.5 PI, and a point straight
// left has angle PI, so ang is 0.5 PI, just on the limit of a quarter turn. The small tolerance
// absorbs rounding at such edges.
const char* UI_FS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vFill;
in float vGray;
uniform sampler2D uTex;
out vec4 fragColor;
const float PI = 3.14159265;
bool Kept(vec2 p) {
    int m = int(vFill.x + 0.5);
    float a = vFill.y;
    int o = int(vFill.z + 0.5);
    bool cw = vFill.w > 0.5;
    if (m == 0 || a >= 1.0) return true;
    if (a <= 0.0) return false;
    if (m == 1) return o == 0 ? p.x <= a : p.x >= 1.0 - a;
    if (m == 2) return o == 0 ? p.y <= a : p.y >= 1.0 - a;
    vec2 c; float mid; float range;
    if (m == 3) {        // quarter, from a corner: bottom-left, top-left, top-right, bottom-right
        c = o == 0 ? vec2(0, 0) : o == 1 ? vec2(0, 1) : o == 2 ? vec2(1, 1) : vec2(1, 0);
        mid = o == 0 ? 0.25 * PI : o == 1 ? -0.25 * PI : o == 2 ? -0.75 * PI : 0.75 * PI;
        range = 0.5 * PI;
    } else if (m == 4) { // half, from an edge: bottom, left, top, right
        c = o == 0 ? vec2(0.5, 0) : o == 1 ? vec2(0, 0.5) : o == 2 ? vec2(0.5, 1) : vec2(1, 0.5);
        mid = o == 0 ? 0.5 * PI : o == 1 ? 0.0 : o == 2 ? -0.5 * PI : PI;
        range = PI;
    } else {             // full turn, starting at the bottom, right, top or left
        c = vec2(0.5);
        mid = (o == 0 ? -0.5 * PI : o == 1 ? 0.0 : o == 2 ? 0.5 * PI : PI) + PI;
        range = 2.0 * PI;
    }
    vec2 d = p - c;
    float t = atan(d.y, d.x);
    float start = cw ? mid + 0.5 * range : mid - 0.5 * range;
    float ang = cw ? start - t : t - start;
    ang = mod(ang + 4.0 * PI, 2.0 * PI);
    return ang <= a * range + 1e-4;
}
void main() {
    if (!Kept(vLocal)) discard;
    vec4 c = texture(uTex, vUv) * vColor;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(vec3(l), c.rgb, vGray);
    if (c.a < 0.002) discard;
    fragColor = c;
})";

// The defaults draw the whole quad, because method 0 makes the shader skip the amount test. The
// values are floats because they travel as a vertex attribute.
struct FillParams {
    float method = 0, amount = 1, origin = 0, clockwise = 1;
};

// The result is the share of the original colour the shader keeps: 1 leaves it alone and 0 gives
// pure luminance. A grey-scale material without the property counts as 1.
float GrayAmount(const ui::Graphic* g) {
    const auto& m = g->material();
    if (m && m->shader() == "UI/GrayScale") return std::clamp(m->HasProperty("_EffectAmount") ? m->GetFloat("_EffectAmount") : 1.0f, 0.0f, 1.0f);
    return 1.0f;
}

// Intersection of the RectMask2D rects above a graphic, in pixels; false without any.
bool ClipFor(const ui::Graphic* g, engine::Rect& out) {
    bool any = false;
    // Starts from a practically unbounded rectangle, so the first mask found sets the limits and
    // later ones can just narrow them.
    Vector2 lo(-1e9f), hi(1e9f);
    // The walk begins at the parent, so a mask on the graphic's own object does not clip that
    // graphic.
    for (engine::GameObject* o = g->gameObject()->parent(); o; o = o->parent()) {
        auto* mask = o->GetComponent<ui::RectMask2D>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        engine::Rect r = ui::RequireRect(o)->WorldRect();
        lo = glm::max(lo, r.min());
        hi = glm::min(hi, r.max());
        any = true;
    }
    // Masks that do not overlap must give an empty rectangle, not a negative one. With one mask
    // ending at x 100 and another starting at 150, lo is 150 and hi is raised from 100 to 150, so
    // the width is 0 and nothing shows.
    if (any) out = engine::Rect::MinMax(lo, glm::max(lo, hi));
    return any;
}

}  // namespace

// The vertex array object records the layout and the buffer once, so Flush has just to bind it.
// Attribute numbers must match the locations in UI_VS, and multi-part attributes read consecutive
// floats, so the member order of Vertex matters: attribute 4 takes method, amount, origin and
// clockwise as vFill x, y, z and w.
UiRenderer::UiRenderer(GpuResources& gpu) : _gpu(gpu), _shader(UI_VS, UI_FS, "ui") {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const GLsizei stride = sizeof(Vertex);
    auto attr = [&](GLuint loc, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attr(0, 3, offsetof(Vertex, x));
    attr(1, 2, offsetof(Vertex, u));
    attr(2, 4, offsetof(Vertex, r));
    attr(3, 2, offsetof(Vertex, lu));
    attr(4, 4, offsetof(Vertex, method));
    attr(5, 1, offsetof(Vertex, gray));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
}

void UiRenderer::SetState(GLuint texture, bool clip, const engine::Rect& clipRect) {
    // The clip rectangle counts just when clipping is on; unclipped callers pass one that was
    // never filled in.
    bool same = texture == _texture && clip == _clip && (!clip || clipRect == _clipRect);
    if (same) return;
    // The pending vertices belong to the old state, so they must be drawn before it is
    // overwritten.
    Flush();
    _texture = texture;
    _clip = clip;
    _clipRect = clipRect;
}

void UiRenderer::Flush() {
    if (_verts.empty()) return;
    if (_clip) {
        glEnable(GL_SCISSOR_TEST);
        // Rounds outward so that partly covered edge pixels stay. From 10.4 to 20.2 the box starts
        // at 10 and is 21 - 10 = 11 pixels wide. A negative size would be a GL error, hence the
        // max with 0.
        int x = static_cast<int>(std::floor(_clipRect.xMin())), y = static_cast<int>(std::floor(_clipRect.yMin()));
        glScissor(x, y, std::max(0, static_cast<int>(std::ceil(_clipRect.xMax())) - x),
                  std::max(0, static_cast<int>(std::ceil(_clipRect.yMax())) - y));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Respecifying the whole store each time lets the driver hand out fresh memory instead of
    // waiting for an earlier draw that still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_verts.size() * sizeof(Vertex)), _verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_verts.size()));
    ++_drawCalls;
    _verts.clear();
}

// Also serves graphics that are not an Image: they become a plain quad in their own colour.
void UiRenderer::AddImage(ui::Graphic* g) {
    auto* image = dynamic_cast<ui::Image*>(g);
    const engine::Color c = g->color();
    const float alpha = g->EffectiveAlpha();
    if (alpha <= 0) return;
    auto corners = g->rectTransform()->WorldCorners();  // bl, tl, tr, br
    engine::Rect uv(0, 0, 1, 1);
    // Sampling white leaves the vertex colour unchanged, so quads without a sprite need no second
    // shader.
    GLuint tex = _gpu.WhiteTexture();
    FillParams fill;
    if (image) {
        if (image->sprite()) {
            uv = image->sprite()->uv();
            tex = _gpu.Texture(image->sprite()->texture());
            if (image->preserveAspect() && image->sprite()->rect().height > 0) {
                // Fit the sprite's aspect inside the rect, centred.
                float sa = image->sprite()->rect().width / image->sprite()->rect().height;
                Vector3 right = corners[3] - corners[0], up = corners[1] - corners[0];
                float w = glm::length(right), h = glm::length(up);
                if (w > 0 && h > 0) {
                    // With a 200 by 100 rect and a square sprite, sa is 1 and both fw and fh come
                    // to 100. The origin then moves right by 100 / 400 of the width, which is 50
                    // and centres the quad. Working along the right and up edges keeps this
                    // correct for rotated rects.
                    float fw = std::min(w, h * sa), fh = std::min(h, w / sa);
                    Vector3 o = corners[0] + right * ((w - fw) / (2 * w)) + up * ((h - fh) / (2 * h));
                    Vector3 rr = right * (fw / w), uu = up * (fh / h);
                    corners = {o, o + uu, o + uu + rr, o + rr};
                }
            }
        }
        if (image->type() == ui::ImageType::Filled) {
            // Shifted by one because the shader reserves 0 for no fill.
            fill.method = 1.0f + static_cast<float>(static_cast<int>(image->fillMethod()));
            fill.amount = image->fillAmount();
            fill.origin = static_cast<float>(image->fillOrigin());
            fill.clockwise = image->fillClockwise() ? 1.0f : 0.0f;
        }
    }
    engine::Rect clipRect;
    // Draw sets the height to 0 for the world pass, which turns clipping off there: the scissor
    // box is in screen pixels.
    bool clip = !_height ? false : ClipFor(g, clipRect);
    SetState(tex, clip, clipRect);
    const float gray = GrayAmount(g);
    // The 0..1 coordinates serve twice: mapped into the sprite's part of the texture, and stored
    // unmapped as the position the fill test uses.
    auto vert = [&](int i, float u, float v) {
        const Vector3& p = corners[static_cast<std::size_t>(i)];
        _verts.push_back({p.x, p.y, p.z, uv.xMin() + u * uv.width, uv.yMin() + v * uv.height, c.r, c.g, c.b, alpha, u, v, fill.method,
                          fill.amount, fill.origin, fill.clockwise, gray});
    };
    vert(0, 0, 0), vert(1, 0, 1), vert(2, 1, 1);
    vert(0, 0, 0), vert(2, 1, 1), vert(3, 1, 0);
}

void UiRenderer::AddText(ui::Graphic* g, bool worldSpace) {
    // Draw has already checked the type with a dynamic_cast.
    auto* text = static_cast<ui::Text*>(g);
    if (!_atlas.loaded()) return;
    // Leaves out the colour's alpha, which is taken from each glyph further down.
    const float groupAlpha = g->rendererAlpha() * ui::GroupAlpha(g->gameObject());
    if (groupAlpha <= 0) return;
    const auto& glyphs = text->glyphs();
    const auto& verts = text->vertices();
    const engine::Matrix4 m = g->transform().localToWorldMatrix();
    const float scale = worldSpace ? 1.0f : std::abs(g->transform().lossyScale().y);
    engine::Rect clipRect;
    bool clip = !worldSpace && ClipFor(g, clipRect);
    const float gray = GrayAmount(g);
    for (const auto& gi : glyphs) {
        if (!gi.isVisible) continue;
        // Bake at the size the glyph shows on screen (world-space text at a fixed size).
        int px = worldSpace ? 64 : static_cast<int>(std::lround(gi.fontSize * scale));
        const GlyphAtlas::Glyph& gl = _atlas.Get(gi.character, gi.bold, px);
        if (!gl.valid || gl.x1 <= gl.x0) continue;
        // A font size of 20 at scale 2 bakes at 40 pixels, so k is 0.5. The clamp also keeps the
        // divisor above zero when the size rounds to 0.
        const float k = gi.fontSize / static_cast<float>(std::clamp(px, 6, 160));  // atlas pixels to rect-local units
        // Fit the glyph in the layout's cell: centred, narrowed if wider than the cell.
        const float cell = gi.topRight.x - gi.bottomLeft.x;
        const float adv = gl.advance * k;
        // Up to a tenth of overflow is tolerated. An advance of 12 in a cell of 10 shrinks by 11 /
        // 12 to 11, and the pen then starts half a unit left of the baseline point.
        const float sx = adv > cell * 1.1f && adv > 0 ? cell * 1.1f / adv : 1.0f;
        const float penX = gi.baseline.x + (cell - adv * sx) * 0.5f;
        // Follow vertex edits (effects move or scale the quad).
        Vector2 off(0), sc(1);
        std::size_t vi = static_cast<std::size_t>(gi.vertexIndex);
        if (vi + 3 < verts.size()) {
            Vector2 bl(verts[vi]), tr(verts[vi + 2]);
            Vector2 size0 = gi.topRight - gi.bottomLeft;
            // Finds the scale and shift that carry the laid-out cell onto the edited quad. A cell
            // from x 10 to 20 edited to span 10 to 30 gives scale 2 and shift 10 - 20 = -10. A
            // cell with no area keeps scale 1 and is only moved.
            if (size0.x > 0 && size0.y > 0) sc = (tr - bl) / size0;
            off = bl - gi.bottomLeft * sc;
        }
        auto local = [&](float x, float y) {
            Vector2 p(penX + x * k * sx, gi.baseline.y + y * k);
            p = p * sc + off;
            return Vector3(m * engine::Vector4(p, 0, 1));
        };
        Vector3 p0 = local(gl.x0, gl.y0), p1 = local(gl.x0, gl.y1), p2 = local(gl.x1, gl.y1), p3 = local(gl.x1, gl.y0);
        SetState(_gpu.Texture(_atlas.texture()), clip, clipRect);
        const engine::Color c = gi.color;
        const float a = c.a * groupAlpha;
        auto vert = [&](const Vector3& p, float u, float v) {
            // Fill method 0 keeps the whole glyph quad.
            _verts.push_back({p.x, p.y, p.z, u, v, c.r, c.g, c.b, a, 0, 0, 0, 1, 0, 1, gray});
        };
        vert(p0, gl.u0, gl.v0), vert(p1, gl.u0, gl.v1), vert(p2, gl.u1, gl.v1);
        vert(p0, gl.u0, gl.v0), vert(p2, gl.u1, gl.v1), vert(p3, gl.u1, gl.v0);
        ++_glyphs;
    }
}

// Runs one pass, for either the world-space or the screen-space canvases. GL state is left
// untouched when the pass has nothing to draw.
void UiRenderer::Draw(engine::Engine& engine, bool worldSpace, const engine::Matrix4& mvp, int width, int height) {
    auto* system = engine.FindService<ui::UISystem>();
    if (!system) return;
    _height = worldSpace ? 0 : height;
    (void)width;
    // The screen pass draws from the order the world pass of its frame found.
    if (worldSpace || _orderFrame != engine.FrameCount()) {
        _order = system->DrawOrder();
        _orderFrame = engine.FrameCount();
    }
    const std::vector<ui::Graphic*>& order = _order;
    // World-space graphics wholly outside the view are left out. Texts may overflow
    // their rect, so each is judged by a sphere twice its rect's half diagonal.
    _inView.assign(order.size(), 1);
    if (worldSpace) {
        const Frustum frustum(mvp);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto corners = order[i]->rectTransform()->WorldCorners();  // bl, tl, tr, br
            const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
            _inView[i] = frustum.MayContain(centre, glm::length(corners[2] - corners[0]));
        }
    }
    // Bake new glyphs first so the atlas uploads before it is drawn from.
    for (std::size_t i = 0; i < order.size(); ++i)
        if (auto* t = dynamic_cast<ui::Text*>(order[i]); t && _inView[i] && _atlas.loaded()) {
            ui::Graphic* g = order[i];
            // This size must be computed as in AddText; otherwise AddText would ask the atlas for
            // a size that was not baked before Commit.
            const float scale = worldSpace ? 1.0f : std::abs(g->transform().lossyScale().y);
            for (const auto& gi : t->glyphs())
                if (gi.isVisible) _atlas.Get(gi.character, gi.bold, worldSpace ? 64 : static_cast<int>(std::lround(gi.fontSize * scale)));
        }
    _atlas.Commit();
    bool any = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!_inView[i]) continue;
        ui::Graphic* g = order[i];
        ui::Canvas* canvas = g->canvas();
        if (!canvas) continue;
        ui::Canvas* root = canvas->rootCanvas();
        // Skips canvases of the other pass: a screen-space root in the world pass, or a
        // world-space root in the screen pass.
        if (!root || root->IsScreenSpace() == worldSpace) continue;
        if (!any) {
            any = true;
            _shader.Use();
            _shader.Set("uMvp", mvp);
            _shader.Set("uTex", 0);
            glActiveTexture(GL_TEXTURE0);
            glEnable(GL_BLEND);
            // Alpha gets its own factors so the target's coverage adds up properly.
            // Half-transparent over opaque gives 0.5 + 1 * 0.5 = 1, where the colour factors would
            // give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_CULL_FACE);
            if (worldSpace) {
                // Nearer 3D geometry hides world-space UI, but the UI writes no depth, so
                // overlapping translucent quads do not reject each other.
                glEnable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
        }
        if (dynamic_cast<ui::Text*>(g)) AddText(g, worldSpace);
        else AddImage(g);
    }
    if (!any) return;
    // The last batch has no later state change to push it out.
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    _texture = 0;
    _clip = false;
}

void UiRenderer::DrawScreenSpace(engine::Engine& engine, int width, int height) {
    // The counters restart here, so after this call they cover the screen pass alone.
    _drawCalls = 0;
    _glyphs = 0;
    glViewport(0, 0, width, height);
    Draw(engine, false, glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -10000.0f, 10000.0f), width, height);
    // The list holds plain pointers to graphics that may be destroyed before the next frame, so it
    // must not outlive this one. Resetting the frame number forces a new fetch.
    _order.clear();
    _orderFrame = -1;
}

void UiRenderer::DrawWorldSpace(engine::Engine& engine, const engine::Matrix4& viewProj, int width, int height) {
    Draw(engine, true, viewProj, width, height);
}

}  // namespace desktop
