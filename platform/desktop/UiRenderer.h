#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/desktop/Gl.h"
#include "platform/desktop/GlyphAtlas.h"
#include "platform/desktop/GpuResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Rect.h"

namespace engine::ui {
class Graphic;
}

namespace desktop {

// Draws the UI canvases in the UI system's draw order: images (sprite, colour,
// filled modes, grey scale), texts through the glyph atlas, canvas-group alpha and
// RectMask2D clipping. Screen-space canvases go over the 3D view at full resolution;
// world-space canvases are drawn inside the 3D view.
class UiRenderer {
public:
    explicit UiRenderer(GpuResources& gpu);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void DrawScreenSpace(engine::Engine& engine, int width, int height);
    void DrawWorldSpace(engine::Engine& engine, const engine::Matrix4& viewProj, int width, int height);
    int drawCalls() const { return _drawCalls; }
    int glyphsDrawn() const { return _glyphs; }

    struct Vertex {
        float x, y, z, u, v;
        float r, g, b, a;
        float lu, lv;                           // position inside the image rect (0..1)
        float method, amount, origin, clockwise;  // fill
        float gray;                             // 1 = full colour, 0 = grey
    };

private:
    void Draw(engine::Engine& engine, bool worldSpace, const engine::Matrix4& mvp, int width, int height);
    void AddImage(engine::ui::Graphic* g);
    void AddText(engine::ui::Graphic* g, bool worldSpace);
    void SetState(GLuint texture, bool clip, const engine::Rect& clipRect);
    void Flush();

    GpuResources& _gpu;
    Shader _shader;
    GlyphAtlas _atlas;
    GLuint _vao = 0, _vbo = 0;
    std::vector<Vertex> _verts;
    GLuint _texture = 0;
    bool _clip = false;
    engine::Rect _clipRect;
    int _height = 0;
    int _drawCalls = 0, _glyphs = 0;
    std::vector<engine::ui::Graphic*> _order;  // of the frame `_orderFrame`
    std::int64_t _orderFrame = -1;
};

}  // namespace desktop
