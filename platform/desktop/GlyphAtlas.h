#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/ui/Sprite.h"

namespace desktop {

// Glyph bitmaps of DejaVu Sans (regular and bold) baked on demand with stb_truetype
// into one texture (white, coverage in alpha).
class GlyphAtlas {
public:
    struct Glyph {
        bool valid = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box relative to the pen, pixels, y up
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates
        float advance = 0;                     // pixels
    };

    GlyphAtlas();
    ~GlyphAtlas();
    bool loaded() const { return _loaded; }
    // The glyph at a pixel size (rounded, 6..160).
    const Glyph& Get(char32_t c, bool bold, int pixelSize);
    const std::shared_ptr<engine::Texture2D>& texture() const { return _texture; }
    // Uploads pending bakes (bumps the texture version once per frame at most).
    void Commit();

    static constexpr int SIZE = 1024;
    static const char* RegularPath();
    static const char* BoldPath();

private:
    struct Font;
    bool Bake(const Font& f, char32_t c, int px, Glyph& out);
    std::unique_ptr<Font> _regular, _bold;
    std::shared_ptr<engine::Texture2D> _texture;
    std::map<std::tuple<bool, int, char32_t>, Glyph> _glyphs;
    int _penX = 1, _penY = 1, _rowH = 0;
    bool _dirty = false, _loaded = false;
};

}  // namespace desktop
