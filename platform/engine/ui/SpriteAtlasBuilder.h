#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui/Sprite.h"

namespace engine {

// An RGBA drawing surface for generated art (row 0 at the bottom).
class PixelCanvas {
public:
    PixelCanvas(int width, int height);
    int width() const { return _w; }
    int height() const { return _h; }
    void Fill(const Color& c);
    void FillRect(int x, int y, int w, int h, const Color& c);
    void FillCircle(float cx, float cy, float radius, const Color& c);
    void FillRoundedRect(int x, int y, int w, int h, float radius, const Color& c);
    void DrawLine(float x0, float y0, float x1, float y1, float thickness, const Color& c);
    void FillTriangle(Vector2 a, Vector2 b, Vector2 c, const Color& col);
    // Upper-case letters, digits and " .,:!?-+%$/()'" in a 3x5 pixel font, each pixel
    // scaled to a scale x scale block; lower case draws as upper case.
    void DrawText(int x, int y, const std::string& text, int scale, const Color& c);
    static int TextWidth(const std::string& text, int scale);
    static int TextHeight(int scale) { return 5 * scale; }
    void Blend(int x, int y, const Color& c);  // alpha-over
    Color Get(int x, int y) const;

private:
    friend class SpriteAtlasBuilder;
    int _w, _h;
    std::vector<Color> _px;
};

// Collects generated sprites and packs them into one atlas texture.
class SpriteAtlasBuilder {
public:
    SpriteAtlasBuilder& AddSolid(const std::string& name, int w, int h, const Color& c);
    SpriteAtlasBuilder& AddCircle(const std::string& name, int diameter, const Color& c);
    SpriteAtlasBuilder& AddRoundedRect(const std::string& name, int w, int h, float radius, const Color& c);
    SpriteAtlasBuilder& AddIcon(const std::string& name, int w, int h, const std::function<void(PixelCanvas&)>& draw);
    // A text label on an optional background (clear = none), with a 2-pixel margin.
    SpriteAtlasBuilder& AddLabel(const std::string& name, const std::string& text, const Color& ink, int scale = 2,
                                 const Color& background = Color::clear());
    std::shared_ptr<SpriteAtlas> Build(const std::string& atlasName, float pixelsPerUnit = 100) const;

private:
    struct Entry {
        std::string name;
        PixelCanvas canvas;
    };
    std::vector<Entry> _entries;
};

}  // namespace engine
