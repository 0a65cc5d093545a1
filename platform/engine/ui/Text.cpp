/*
 * Turns a string with optional markup into styled runs, then into glyph boxes and vertices placed
 * inside the element's rect. ParseRichText makes the runs, LayoutRuns breaks them into lines from
 * a zero origin, and Rebuild aligns the result and writes four vertices per glyph. The work is
 * lazy: setters mark the mesh dirty, and the mesh accessors rebuild it when it is dirty or the
 * rect has changed size. ForceMeshUpdate also raises one event shared by all texts, so reading a
 * stale text can run subscribers.
 */
#include "platform/engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/UISystem.h"

namespace engine::ui {

namespace {

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Unquote(std::string v) {
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> ParseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // The whole string must be a number, so "12px" is refused. An empty string is caught earlier
    // because strtof would leave end at its start, which is also its end.
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

// Invalid input never fails; it yields U+FFFD. As a valid example, bytes C3 A9 give 3 from the
// lead byte, then (3 << 6) | 0x29 = 0xE9.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        char32_t cp;
        if (c < 0x80) {
            extra = 0;
            cp = c;
        } else if ((c >> 5) == 6) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 14) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 30) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string is rejected before its missing bytes are
        // read.
        bool ok = i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a good character right after it survives: C3 41 decodes
            // to U+FFFD and 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Glyph positions run downwards to negative y, while totalHeight is positive. lines includes blank
// lines, which have no glyphs.
struct Layout {
    std::vector<GlyphInfo> glyphs;
    int lines = 0;
    float maxLineWidth = 0, totalHeight = 0;
};

// Lays out glyphs from the top-left corner (0, 0) downwards; alignment comes later.
Layout LayoutRuns(const std::vector<TextRun>& runs, float baseSize, float maxWidth, bool wrap, float lineSpacing) {
    // Keeps the line from the source text apart from GlyphInfo::line, which receives the line
    // number after wrapping.
    struct Item {
        GlyphInfo g;
        int logicalLine;
    };
    std::vector<Item> items;
    int logicalLines = 1;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        logicalLines = std::max(logicalLines, runs[r].line + 1);
        for (char32_t cp : DecodeUtf8(runs[r].text)) {
            GlyphInfo g;
            g.character = cp;
            g.runIndex = static_cast<int>(r);
            g.fontSize = runs[r].fontSize;
            g.bold = runs[r].bold;
            g.color = runs[r].color;
            g.isVisible = !(cp == ' ' || cp == '\t');
            items.push_back({g, runs[r].line});
        }
    }
    Layout out;
    struct VLine {
        std::vector<std::size_t> idx;
        std::vector<float> x;
        float width = 0;  // without trailing spaces
        float maxSize = 0;
    };
    std::vector<VLine> vlines;
    std::size_t i = 0;
    for (int L = 0; L < logicalLines; ++L) {
        // Opened even when no glyph follows, so a blank line in the middle still takes up height.
        vlines.emplace_back();
        float x = 0;
        while (i < items.size() && items[i].logicalLine == L) {
            // a token: a word, or a run of spaces
            bool space = !items[i].g.isVisible;
            std::size_t j = i;
            float w = 0;
            // A token may span several runs, so a word that is only partly bold is not broken at
            // the style change.
            while (j < items.size() && items[j].logicalLine == L && (!items[j].g.isVisible) == space) {
                w += items[j].g.fontSize * Text::ADVANCE;
                ++j;
            }
            // Only words wrap; spaces stay on the old line even past the edge. With maxWidth 100,
            // a word of 60, a space of 10 and a word of 40 reach 110, so the second word moves
            // down. At x = 0 a word stays put even if too wide, since a new line would give it no
            // more room.
            if (!space && wrap && maxWidth > 0 && x > 0 && x + w > maxWidth) {
                vlines.emplace_back();
                x = 0;
            }
            // Taken after the possible emplace_back, which can move the vector's elements and
            // leave an earlier reference dangling.
            VLine& vl = vlines.back();
            for (std::size_t k = i; k < j; ++k) {
                vl.idx.push_back(k);
                vl.x.push_back(x);
                vl.maxSize = std::max(vl.maxSize, items[k].g.fontSize);
                x += items[k].g.fontSize * Text::ADVANCE;
            }
            if (!space) vl.width = x;
            i = j;
        }
    }
    float y = 0;
    for (std::size_t l = 0; l < vlines.size(); ++l) {
        VLine& vl = vlines[l];
        // A line without glyphs takes its height from the base size.
        float size = vl.maxSize > 0 ? vl.maxSize : baseSize;
        float lineHeight = size * Text::LINE_HEIGHT * lineSpacing;
        // The largest glyph sets one baseline for the whole line, so mixed sizes stand on it
        // together. Half of the extra line height goes above the ascent; lineSpacing is not part
        // of this, so it changes only the distance to the next line.
        float baseline = y - size * (Text::ASCENT + (Text::LINE_HEIGHT - 1.0f) * 0.5f);
        for (std::size_t k = 0; k < vl.idx.size(); ++k) {
            GlyphInfo g = items[vl.idx[k]].g;
            g.line = static_cast<int>(l);
            g.baseline = Vector2(vl.x[k], baseline);
            g.bottomLeft = Vector2(vl.x[k], baseline - g.fontSize * (1.0f - Text::ASCENT));
            g.topRight = Vector2(vl.x[k] + g.fontSize * Text::ADVANCE, baseline + g.fontSize * Text::ASCENT);
            out.glyphs.push_back(g);
        }
        out.maxLineWidth = std::max(out.maxLineWidth, vl.width);
        y -= lineHeight;
    }
    out.lines = static_cast<int>(vlines.size());
    out.totalHeight = -y;
    // remember each line's width for alignment in the line field of baseline? keep separately
    return out;
}

std::vector<float> LineWidths(const Layout& l) {
    std::vector<float> w(static_cast<std::size_t>(l.lines), 0.0f);
    for (auto& g : l.glyphs)
        if (g.isVisible) w[static_cast<std::size_t>(g.line)] = std::max(w[static_cast<std::size_t>(g.line)], g.topRight.x);
    return w;
}

}  // namespace

// Splits the text into runs of equal style on one line. Newlines are not stored in the runs but
// raise their line number, and open tags carry on across them.
std::vector<TextRun> ParseRichText(const std::string& text, float baseSize, const Color& baseColor, bool baseBold, bool richText) {
    std::vector<TextRun> runs;
    std::vector<float> sizes{baseSize};
    // Runs in the base colour get alpha 1 whatever the alpha of baseColor.
    std::vector<Color> colors{Color(baseColor.r, baseColor.g, baseColor.b, 1)};
    int bold = 0;
    int line = 0;
    std::string buf;
    // Must run before each change of style or line, because it stamps the buffered text with the
    // current state. Text that ends up in the same style is merged again: "a<b></b>b" gives the
    // single run "ab".
    auto flush = [&] {
        if (buf.empty()) return;
        TextRun r{buf, sizes.back(), baseBold || bold > 0, colors.back(), line};
        if (!runs.empty() && runs.back().line == line && runs.back().fontSize == r.fontSize && runs.back().bold == r.bold &&
            runs.back().color == r.color)
            runs.back().text += buf;
        else
            runs.push_back(std::move(r));
        buf.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n') {
            flush();
            ++line;
            ++i;
            continue;
        }
        if (richText && c == '<') {
            std::size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                std::string lower = Lower(tag);
                bool known = true;
                if (lower == "b") {
                    flush();
                    ++bold;
                } else if (lower == "/b") {
                    flush();
                    bold = std::max(0, bold - 1);
                } else if (lower == "br" || lower == "br/" || lower == "br /") {
                    flush();
                    ++line;
                } else if (lower.rfind("size=", 0) == 0) {
                    // Cut from tag rather than lower to keep the value's case; both have the same
                    // length, so the offset fits.
                    std::string v = Unquote(tag.substr(5));
                    std::optional<float> n;
                    if (!v.empty() && v.back() == '%') {
                        // A percentage refers to the base size, not to an enclosing size tag: with
                        // base 20, 150% is 30 even inside a size of 40.
                        if (auto p = ParseNumber(v.substr(0, v.size() - 1))) n = baseSize * *p / 100.0f;
                    } else {
                        n = ParseNumber(v);
                    }
                    if (n) {
                        flush();
                        sizes.push_back(*n);
                    } else {
                        known = false;
                    }
                } else if (lower == "/size") {
                    flush();
                    // The base entry is never popped, so back() stays valid and a surplus closing
                    // tag has no effect. The colour stack keeps the same rule.
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (lower.rfind("color=", 0) == 0) {
                    std::string v = Unquote(tag.substr(6));
                    auto col = !v.empty() && v[0] == '#' ? Color::FromHex(v) : Color::FromName(v);
                    if (col) {
                        flush();
                        colors.push_back(*col);
                    } else {
                        known = false;
                    }
                } else if (lower == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown tag, or '<' without a later '>', is kept as text. Only the '<' is consumed,
        // so in "a < b <b>c" the real tag after it is still found.
        buf += c;
        ++i;
    }
    flush();
    return runs;
}

Event<Text*>& Text::onTextChanged() {
    // Created at first use, so the static initialiser below and other users can reach it in any
    // order.
    static Event<Text*> e;
    return e;
}

namespace {
// Subscribers from an earlier engine run must not be called.
const bool g_reset = [] {
    Engine::RegisterStaticReset([] { Text::onTextChanged().Clear(); });
    return true;
}();
}  // namespace

void Text::OnEnable() {
    Graphic::OnEnable();
    // Hands over a raw pointer to this object, which OnDisable takes out again.
    UISystem::Current().AddText(this);
}

void Text::OnDisable() {
    Graphic::OnDisable();
    // Find can return null, in which case there is nothing to be removed from.
    if (auto* s = UISystem::Find()) s->RemoveText(this);
}

void Text::SetMeshDirty() {
    _dirty = true;
    if (auto* ui = UISystem::Find()) ui->NoteTextsMayBeStale();
}

// Unlike SetMeshDirty, this also asks for a new layout, because the preferred size may have
// changed with the content.
void Text::ContentChanged() {
    _dirty = true;
    if (auto* ui = UISystem::Find()) ui->NoteTextsMayBeStale();
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->MarkLayoutForRebuild();
}

void Text::SetText(const std::string& t) {
    (void)g_reset;
    if (t == _text) return;
    _text = t;
    ContentChanged();
}

void Text::SetFontSize(float s) {
    // The comparison has to precede the assignment or a change would go unnoticed. The style
    // setters below work the same way.
    if (s != _fontSize) ContentChanged();
    _fontSize = s;
}
void Text::SetFontStyle(FontStyle s) {
    if (s != _fontStyle) ContentChanged();
    _fontStyle = s;
}
void Text::SetAlignment(TextAnchor a) {
    if (a != _alignment) ContentChanged();
    _alignment = a;
}
void Text::SetRichText(bool r) {
    if (r != _richText) ContentChanged();
    _richText = r;
}
void Text::SetEnableWordWrapping(bool w) {
    if (w != _wrap) ContentChanged();
    _wrap = w;
}
void Text::SetLineSpacing(float s) {
    if (s != _lineSpacing) ContentChanged();
    _lineSpacing = s;
}

// A resize goes through none of the setters here, so the current rect size is compared with the
// one used for the last build.
bool Text::IsMeshDirty() const { return _dirty || rectTransform()->rect().size() != _builtSize; }

void Text::EnsureMesh() {
    if (IsMeshDirty()) ForceMeshUpdate();
}

const std::vector<TextRun>& Text::runs() {
    EnsureMesh();
    return _runs;
}
const std::vector<GlyphInfo>& Text::glyphs() {
    EnsureMesh();
    return _glyphs;
}
int Text::lineCount() {
    EnsureMesh();
    return _lines;
}
// Callers may edit the vertices in place, but the edits last only until the next Rebuild and do
// not raise _vertexVersion.
std::vector<Vector3>& Text::vertices() {
    EnsureMesh();
    return _vertices;
}

Rect Text::textBounds() {
    EnsureMesh();
    bool any = false;
    Vector2 mn(0), mx(0);
    for (auto& g : _glyphs) {
        if (!g.isVisible) continue;
        // The box starts from the first visible glyph; starting from zero would stretch it to the
        // origin. Without visible glyphs the result is an empty rect at the origin.
        if (!any) {
            mn = g.bottomLeft;
            mx = g.topRight;
            any = true;
        }
        mn = glm::min(mn, g.bottomLeft);
        mx = glm::max(mx, g.topRight);
    }
    return Rect::MinMax(mn, mx);
}

float Text::preferredWidth() { return PreferredSize().x; }
float Text::preferredHeight() { return PreferredSize().y; }

// The width is that of the unwrapped text, the height that of the text wrapped to the current rect
// width. It parses and lays out afresh on each call, leaving the built mesh alone and raising no
// event.
Vector2 Text::PreferredSize() const {
    auto runs = ParseRichText(_text, _fontSize, color(), _fontStyle == FontStyle::Bold, _richText);
    Layout free = LayoutRuns(runs, _fontSize, 0, false, _lineSpacing);
    float width = rectTransform()->rect().width;
    Layout wrapped = LayoutRuns(runs, _fontSize, width, _wrap && width > 0, _lineSpacing);
    return Vector2(free.maxLineWidth, _text.empty() ? 0.0f : wrapped.totalHeight);
}

void Text::Rebuild() {
    Rect r = rectTransform()->rect();
    _builtSize = r.size();
    _runs = ParseRichText(_text, _fontSize, color(), _fontStyle == FontStyle::Bold, _richText);
    Layout l = LayoutRuns(_runs, _fontSize, r.width, _wrap && r.width > 0, _lineSpacing);
    auto widths = LineWidths(l);
    int a = static_cast<int>(_alignment);
    // The alignment value is read as row * 3 + column. A value of 5 gives column 2 and row 1, so
    // alignH is 1 (right) and alignV is 0.5 (middle).
    float alignH = static_cast<float>(a % 3) * 0.5f;
    float alignV = static_cast<float>(a / 3) * 0.5f;
    // With height 100, text height 40 and alignV 0.5, the text starts 30 below the top. Text
    // taller than the rect makes the difference negative, so when centred it overflows equally at
    // both ends.
    float top = r.yMax() - (r.height - l.totalHeight) * alignV;
    _glyphs = std::move(l.glyphs);
    _vertices.clear();
    for (auto& g : _glyphs) {
        float dx = r.xMin() + (r.width - widths[static_cast<std::size_t>(g.line)]) * alignH;
        Vector2 off(dx, top);
        g.bottomLeft += off;
        g.topRight += off;
        g.baseline += off;
        // Spaces get a quad too, so glyph k always starts at vertex 4 * k. The corners go bottom
        // left, top left, top right, bottom right.
        g.vertexIndex = static_cast<int>(_vertices.size());
        _vertices.emplace_back(g.bottomLeft.x, g.bottomLeft.y, 0);
        _vertices.emplace_back(g.bottomLeft.x, g.topRight.y, 0);
        _vertices.emplace_back(g.topRight.x, g.topRight.y, 0);
        _vertices.emplace_back(g.topRight.x, g.bottomLeft.y, 0);
    }
    // LayoutRuns reports one line even for empty text, so that case is set to 0 here.
    _lines = _text.empty() ? 0 : l.lines;
    _maxLineWidth = l.maxLineWidth;
    _totalHeight = l.totalHeight;
    _dirty = false;
    ++_vertexVersion;
}

void Text::ForceMeshUpdate() {
    Rebuild();
    // A handler that changes this text and reads it back lands here again; the mesh is rebuilt,
    // but raising the event once more could recurse without end.
    if (_rebuilding) return;  // a handler's own rebuild does not raise again
    _rebuilding = true;
    Guarded("text changed", [this] { onTextChanged().Invoke(this); });
    _rebuilding = false;
}

}  // namespace engine::ui
