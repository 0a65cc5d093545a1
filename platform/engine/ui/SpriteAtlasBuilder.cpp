/*
 * Draws small images in memory and packs them into one atlas texture. Each Add call creates a
 * canvas, draws on it at once and stores it as an entry; Build then places the stored canvases on
 * shelves, copies their pixels into the texture and registers one sprite per entry. All shapes and
 * text reach the canvas through Blend, which clips and composites, while Fill overwrites the
 * pixels. Build leaves the entries as they are, so it can be called again.
 */
#include "platform/engine/ui/SpriteAtlasBuilder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

namespace engine {

namespace {
// 3x5 glyphs, rows top to bottom, bit 2 = left column.
const std::map<char, std::array<unsigned char, 5>>& Font() {
    // Built at the first call and shared by later ones. For example 'L' is {4, 4, 4, 4, 7}: only
    // the left column in four rows, then all three columns in the bottom row.
    static const std::map<char, std::array<unsigned char, 5>> f = {
        {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}}, {'4', {5, 5, 7, 1, 1}},
        {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}},
        {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}},
        {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
        {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}},
        {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
        {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}},
        {'Z', {7, 1, 2, 4, 7}}, {' ', {0, 0, 0, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {',', {0, 0, 0, 2, 4}}, {':', {0, 2, 0, 2, 0}},
        {'!', {2, 2, 2, 0, 2}}, {'?', {6, 1, 2, 0, 2}}, {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}}, {'%', {5, 1, 2, 4, 5}},
        {'$', {3, 6, 2, 3, 6}}, {'/', {1, 1, 2, 4, 4}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}}, {'\'', {2, 2, 0, 0, 0}},
    };
    return f;
}
}  // namespace

// Sizes below 1 become 1, so there is at least one pixel and Build can take the address of a row.
// _w and _h are declared before _px, so the clamped values are ready when the buffer is sized.
PixelCanvas::PixelCanvas(int width, int height)
    : _w(std::max(1, width)), _h(std::max(1, height)), _px(static_cast<std::size_t>(_w) * static_cast<std::size_t>(_h), Color::clear()) {}

Color PixelCanvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color::clear();
    return _px[static_cast<std::size_t>(y) * static_cast<std::size_t>(_w) + static_cast<std::size_t>(x)];
}

void PixelCanvas::Blend(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _w || y >= _h || c.a <= 0) return;
    Color& d = _px[static_cast<std::size_t>(y) * static_cast<std::size_t>(_w) + static_cast<std::size_t>(x)];
    if (c.a == 1.0f) {  // opaque: the blend below gives exactly the colour
        d = c;
        return;
    }
    // Colours are stored without alpha multiplied in, hence the division by the resulting alpha.
    // White at 0.5 over opaque black gives alpha 1 and grey 0.5; over a clear pixel it gives alpha
    // 0.5 and stays pure white.
    float a = c.a + d.a * (1 - c.a);
    if (a <= 0) return;
    d = Color((c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a, (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a);
}

void PixelCanvas::Fill(const Color& c) { std::fill(_px.begin(), _px.end(), c); }

// The bounds are clipped here so that a rectangle far larger than the canvas costs no extra loop
// steps. A zero or negative size draws nothing.
void PixelCanvas::FillRect(int x, int y, int w, int h, const Color& c) {
    for (int j = std::max(0, y); j < std::min(_h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(_w, x + w); ++i) Blend(i, j, c);
}

void PixelCanvas::FillCircle(float cx, float cy, float r, const Color& c) {
    // Only the circle's square (and its soft edge) can be covered.
    const int i0 = std::max(0, static_cast<int>(std::floor(cx - r - 1))), i1 = std::min(_w, static_cast<int>(std::ceil(cx + r + 1)));
    const int j0 = std::max(0, static_cast<int>(std::floor(cy - r - 1))), j1 = std::min(_h, static_cast<int>(std::ceil(cy + r + 1)));
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            // Distances are measured from the pixel centre, hence the added 0.5.
            float d = std::hypot(static_cast<float>(i) + 0.5f - cx, static_cast<float>(j) + 0.5f - cy);
            // With r = 4, a centre 3.5 away is fully covered, one 4 away is half covered and one
            // 4.5 away is left untouched.
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);  // one-pixel soft edge
            if (cover > 0) Blend(i, j, c.WithAlpha(c.a * cover));
        }
}

void PixelCanvas::FillRoundedRect(int x, int y, int w, int h, float radius, const Color& c) {
    // At half the shorter side the inner rectangle used below shrinks to a line or point. A larger
    // radius would put the lower bound of the clamps above the upper one, which std::clamp does
    // not allow.
    radius = std::clamp(radius, 0.0f, static_cast<float>(std::min(w, h)) * 0.5f);
    for (int j = std::max(0, y); j < std::min(_h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(_w, x + w); ++i) {
            float px = static_cast<float>(i) + 0.5f, py = static_cast<float>(j) + 0.5f;
            // (qx, qy) is the nearest point of the rectangle inset by the radius. With x = y = 0,
            // a 10x10 size and radius 3, pixel (0, 5) is 2.5 away and gets full cover, while
            // corner pixel (0, 0) is about 3.54 away and gets none.
            float qx = std::clamp(px, static_cast<float>(x) + radius, static_cast<float>(x + w) - radius);
            float qy = std::clamp(py, static_cast<float>(y) + radius, static_cast<float>(y + h) - radius);
            // Inside the straight parts the distance is 0 (full cover): no root to take.
            float d = px == qx && py == qy ? 0.0f : std::hypot(px - qx, py - qy);
            // Radius 0 needs its own case: the formula would give 0.5 for each pixel and draw a
            // square-cornered box at half strength.
            float cover = radius > 0 ? std::clamp(radius - d + 0.5f, 0.0f, 1.0f) : 1.0f;
            if (cover > 0) Blend(i, j, c.WithAlpha(c.a * cover));
        }
}

void PixelCanvas::DrawLine(float x0, float y0, float x1, float y1, float thickness, const Color& c) {
    Vector2 a(x0, y0), b(x1, y1), ab = b - a;
    float len2 = glm::dot(ab, ab);
    float half = thickness * 0.5f;
    // The box is widened by half the thickness plus one pixel to hold the soft edge.
    const int i0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - half - 1))), i1 = std::min(_w, static_cast<int>(std::ceil(std::max(x0, x1) + half + 1)));
    const int j0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - half - 1))), j1 = std::min(_h, static_cast<int>(std::ceil(std::max(y0, y1) + half + 1)));
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            Vector2 p(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f);
            // t is the position of the nearest point along the segment. Clamping it to 0..1 gives
            // the line round ends, and a zero-length line becomes a dot at its start instead of
            // dividing by zero.
            float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            float d = glm::length(p - (a + ab * t));
            float cover = std::clamp(half - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0) Blend(i, j, c.WithAlpha(c.a * cover));
        }
}

void PixelCanvas::FillTriangle(Vector2 a, Vector2 b, Vector2 c, const Color& col) {
    // Twice the signed area of triangle p, q, r; the sign tells on which side of the line p-q the
    // point r lies.
    auto edge = [](Vector2 p, Vector2 q, Vector2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    float area = edge(a, b, c);
    if (area == 0) return;
    const int i0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x})))), i1 = std::min(_w, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int j0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y})))), j1 = std::min(_h, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            Vector2 p(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f);
            // Dividing by the signed area makes the weights positive inside for either winding, so
            // callers may pass the corners in any order.
            float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
            // A centre exactly on an edge counts as inside and there is no soft edge, so
            // translucent triangles that share an edge can blend twice there.
            if (w0 >= 0 && w1 >= 0 && w2 >= 0) Blend(i, j, col);
        }
}

// A character takes 3 columns plus a 1-column gap, and the last gap is dropped: two characters at
// scale 2 give 2 * 4 * 2 - 2 = 14.
int PixelCanvas::TextWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

void PixelCanvas::DrawText(int x, int y, const std::string& text, int scale, const Color& c) {
    const auto& font = Font();
    int pen = x;
    for (char raw : text) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values other than EOF.
        char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        auto it = font.find(ch);
        if (it != font.end()) {
            // Glyph rows are stored from the top but canvas rows count from the bottom, so row 0
            // is drawn at y + 4 * scale and y is the bottom of the text.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (it->second[static_cast<std::size_t>(row)] & (4 >> col)) FillRect(pen + col * scale, y + (4 - row) * scale, scale, scale, c);
        }
        // Characters without a glyph advance the pen too, which keeps the drawn text in step with
        // TextWidth.
        pen += 4 * scale;
    }
}

// ---------------------------------------------------------------- builder

SpriteAtlasBuilder& SpriteAtlasBuilder::AddSolid(const std::string& name, int w, int h, const Color& c) {
    return AddIcon(name, w, h, [c](PixelCanvas& p) { p.Fill(c); });
}

SpriteAtlasBuilder& SpriteAtlasBuilder::AddCircle(const std::string& name, int d, const Color& c) {
    return AddIcon(name, d, d, [c, d](PixelCanvas& p) { p.FillCircle(static_cast<float>(d) * 0.5f, static_cast<float>(d) * 0.5f, static_cast<float>(d) * 0.5f, c); });
}

SpriteAtlasBuilder& SpriteAtlasBuilder::AddRoundedRect(const std::string& name, int w, int h, float radius, const Color& c) {
    return AddIcon(name, w, h, [=](PixelCanvas& p) { p.FillRoundedRect(0, 0, w, h, radius, c); });
}

SpriteAtlasBuilder& SpriteAtlasBuilder::AddIcon(const std::string& name, int w, int h, const std::function<void(PixelCanvas&)>& draw) {
    Entry e{name, PixelCanvas(w, h)};
    // The callback runs before this method returns and is not kept, so it may capture locals by
    // reference, as AddLabel does.
    draw(e.canvas);
    _entries.push_back(std::move(e));
    return *this;
}

SpriteAtlasBuilder& SpriteAtlasBuilder::AddLabel(const std::string& name, const std::string& text, const Color& ink, int scale,
                                                 const Color& background) {
    scale = std::max(1, scale);
    int w = PixelCanvas::TextWidth(text, scale) + 4, h = PixelCanvas::TextHeight(scale) + 4;
    return AddIcon(name, w, h, [&](PixelCanvas& p) {
        if (background.a > 0) p.FillRoundedRect(0, 0, w, h, 2, background);
        p.DrawText(2, 2, text, scale, ink);
    });
}

std::shared_ptr<SpriteAtlas> SpriteAtlasBuilder::Build(const std::string& atlasName, float ppu) const {
    // Shelf packing, tallest first, one pixel of padding.
    std::vector<std::size_t> order(_entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tallest first means the first canvas of a shelf sets its height. The stable sort keeps equal
    // heights in the order they were added.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return _entries[a].canvas.height() > _entries[b].canvas.height(); });
    int area = 0, widest = 1;
    for (auto& e : _entries) {
        area += (e.canvas.width() + 1) * (e.canvas.height() + 1);
        widest = std::max(widest, e.canvas.width() + 1);
    }
    // Aims at a square holding the padded area, but never narrower than the widest canvas, whose
    // rows would otherwise run past the texture's edge. Four 9x9 canvases have area 400 and width
    // 20: two fit per shelf, and the texture becomes 20x19.
    int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(area, 1))))));
    // Indexed by entry, not by packing position, so the copy loop below can add sprites in the
    // order they were added to the builder.
    std::vector<Rect> rects(_entries.size());
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        const PixelCanvas& c = _entries[i].canvas;
        if (x + c.width() > width) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        rects[i] = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(c.width()), static_cast<float>(c.height()));
        x += c.width() + 1;
        shelf = std::max(shelf, c.height());
    }
    // With no entries this still gives a 1x1 texture.
    int height = std::max(1, y + shelf);
    auto tex = std::make_shared<Texture2D>(atlasName, width, height);
    auto atlas = std::make_shared<SpriteAtlas>(atlasName);
    // The canvases are written straight into the texture's bytes (as SetPixel would).
    std::vector<std::uint8_t>& bytes = tex->pixels();
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const PixelCanvas& c = _entries[i].canvas;
        int ox = static_cast<int>(rects[i].x), oy = static_cast<int>(rects[i].y);
        for (int j = 0; j < c.height(); ++j) {
            // Canvas and texture both have row 0 at the bottom, so rows are copied without a flip.
            std::uint8_t* row = &bytes[(static_cast<std::size_t>(oy + j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(ox)) * 4];
            const Color* from = &c._px[static_cast<std::size_t>(j) * static_cast<std::size_t>(c._w)];
            for (int k = 0; k < c._w; ++k) {
                row[k * 4 + 0] = byte(from[k].r);
                row[k * 4 + 1] = byte(from[k].g);
                row[k * 4 + 2] = byte(from[k].b);
                row[k * 4 + 3] = byte(from[k].a);
            }
        }
        atlas->Add(Sprite::Create(_entries[i].name, tex, rects[i], Vector2(0.5f), ppu));
    }
    // Writing through pixels() does not change the version, so this must follow the last byte
    // written.
    tex->Apply();
    return atlas;
}

}  // namespace engine
