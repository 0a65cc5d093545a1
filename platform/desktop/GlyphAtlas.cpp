/*
 * Rasterises glyphs on demand and packs them in rows into one CPU-side texture. Get looks a glyph
 * up by weight, size and code point and has Bake draw it on a miss; Bake moves the pen along the
 * row and marks the texture dirty. Commit then publishes the new pixels, so it has to run after
 * the frame's Get calls and before the texture is drawn.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include "platform/desktop/GlyphAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"

namespace desktop {

struct GlyphAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    explicit Font(const char* path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The font info refers to the bytes in data and does not copy them, so data must stay
        // unchanged as long as info is used.
        ok = !data.empty() && stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
    }
};

const char* GlyphAtlas::RegularPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
const char* GlyphAtlas::BoldPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

GlyphAtlas::GlyphAtlas()
    : _regular(std::make_unique<Font>(RegularPath())), _bold(std::make_unique<Font>(BoldPath())),
      _texture(std::make_shared<engine::Texture2D>("GlyphAtlas", SIZE, SIZE)) {
    auto& px = _texture->pixels();
    // White with zero alpha everywhere: Bake writes only alpha, so filtering at a glyph's edge
    // never mixes in another colour.
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255, px[i + 3] = 0;
    _loaded = _regular->ok;
    if (!_loaded) engine::Log::Warning(std::string("desktop: no font at ") + RegularPath() + ", text is not drawn");
    // Without a bold face Get falls back to the regular one, as it tests this pointer.
    if (!_bold->ok) _bold.reset();
}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Bake(const Font& f, char32_t c, int px, Glyph& g) {
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(px));
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(c), &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    g.valid = true;
    // A glyph with no ink, such as a space, is valid and has an advance but takes no room in the
    // atlas.
    if (w <= 0 || h <= 0) {
        g.x0 = g.x1 = g.y0 = g.y1 = 0;
        return true;
    }
    // One texel stays free around each glyph so that linear filtering does not pick up a
    // neighbour. With the pen at 1000, a width of 23 still fits (1024) and 24 starts a new row.
    if (_penX + w + 1 > SIZE) {
        _penX = 1;
        _penY += _rowH + 1;
        _rowH = 0;
    }
    if (_penY + h + 1 > SIZE) return false;
    std::vector<unsigned char> bmp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    stbtt_MakeCodepointBitmap(&f.info, bmp.data(), w, h, w, scale, scale, static_cast<int>(c));
    // The atlas stores row 0 at the bottom; stb's bitmap has row 0 at the top.
    auto& atlas = _texture->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t dst = (static_cast<std::size_t>(_penY + (h - 1 - y)) * SIZE + static_cast<std::size_t>(_penX + x)) * 4;
            atlas[dst + 3] = bmp[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        }
    g.x0 = static_cast<float>(x0);
    g.x1 = static_cast<float>(x1);
    // stb counts y downwards from the baseline, the glyph box upwards: -12 to 3 becomes -3 to 12.
    g.y0 = static_cast<float>(-y1);
    g.y1 = static_cast<float>(-y0);
    g.u0 = static_cast<float>(_penX) / SIZE;
    g.u1 = static_cast<float>(_penX + w) / SIZE;
    g.v0 = static_cast<float>(_penY) / SIZE;
    g.v1 = static_cast<float>(_penY + h) / SIZE;
    _penX += w + 1;
    _rowH = std::max(_rowH, h);
    _dirty = true;
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t c, bool bold, int pixelSize) {
    static const Glyph none{};
    if (!_loaded) return none;
    pixelSize = std::clamp(pixelSize, 6, 160);
    // Settled before the key is made, so that bold requests without a bold face share the regular
    // entries.
    bold = bold && _bold;
    auto key = std::make_tuple(bold, pixelSize, c);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    const Font& f = bold ? *_bold : *_regular;
    Glyph g;
    if (!Bake(f, c, pixelSize, g)) {
        // Full: start again with an empty atlas; glyphs in use are baked anew.
        _glyphs.clear();
        auto& px = _texture->pixels();
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 0;
        _penX = _penY = 1;
        _rowH = 0;
        // A glyph that does not fit even an empty atlas gives the invalid one.
        if (!Bake(f, c, pixelSize, g)) return none;
    }
    // The reference points into the map, so it holds only until a later call finds the atlas full
    // and clears it.
    return _glyphs.emplace(key, g).first->second;
}

void GlyphAtlas::Commit() {
    if (!_dirty) return;
    _texture->Apply();
    _dirty = false;
}

}  // namespace desktop
