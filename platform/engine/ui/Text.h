#pragma once
#include <string>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/engine/ui/Graphic.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold };

// A stretch of text with one style, on one line.
struct TextRun {
    std::string text;  // UTF-8
    float fontSize = 0;
    bool bold = false;
    Color color;
    int line = 0;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits rich text into runs. Tags: <b>..</b>, <size=N%>/<size=N>..</size>,
// <color=#RRGGBB(AA)>/<color=name>..</color>, <br>; '\n' also breaks. Tag names are
// case-insensitive; anything else in angle brackets stays as text. With richText off
// the whole string is one style (line breaks still apply).
std::vector<TextRun> ParseRichText(const std::string& text, float baseSize, const Color& baseColor, bool baseBold, bool richText = true);

struct GlyphInfo {
    char32_t character = 0;
    int runIndex = 0;
    int line = 0;
    float fontSize = 0;
    bool bold = false;
    Color color;
    bool isVisible = true;  // false for spaces
    Vector2 bottomLeft{0}, topRight{0};  // rect-local
    Vector2 baseline{0};                 // pen position on the baseline
    int vertexIndex = 0;                 // first of its four vertices
};

// Text with the rich-text subset, laid out with a simple metric: every glyph
// advances fontSize * 0.5, lines are 1.2 * their largest size apart (times
// lineSpacing), words wrap at the rect width when wrapping is on. Glyph quads
// are rect-local: bottom-left, top-left, top-right, bottom-right.
//
// The mesh (runs, glyphs, vertices) is regenerated on demand after a change, by
// ForceMeshUpdate, and in the UI system's late pass; every regeneration raises
// onTextChanged, where vertex effects may edit vertices() and call UpdateVertexData.
class Text : public Graphic {
public:
    static constexpr float ADVANCE = 0.5f;
    static constexpr float LINE_HEIGHT = 1.2f;
    static constexpr float ASCENT = 0.8f;

    const std::string& text() const { return _text; }
    void SetText(const std::string& t);
    float fontSize() const { return _fontSize; }
    void SetFontSize(float s);
    FontStyle fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle s);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    bool richText() const { return _richText; }
    void SetRichText(bool r);
    bool enableWordWrapping() const { return _wrap; }
    void SetEnableWordWrapping(bool w);
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s);

    const std::vector<TextRun>& runs();
    const std::vector<GlyphInfo>& glyphs();
    int characterCount() { return static_cast<int>(glyphs().size()); }
    int lineCount();
    std::vector<Vector3>& vertices();
    Rect textBounds();  // rect-local bounds of the visible glyphs
    float preferredWidth();
    float preferredHeight();
    Vector2 PreferredSize() const override;

    void ForceMeshUpdate();
    // Marks edited vertices for upload (bumps vertexVersion).
    void UpdateVertexData() { ++_vertexVersion; }
    unsigned vertexVersion() const { return _vertexVersion; }
    bool IsMeshDirty() const;
    void SetMeshDirty();

    static Event<Text*>& onTextChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    void ContentChanged();  // mesh and preferred size
    void Rebuild();
    void EnsureMesh();

    std::string _text;
    float _fontSize = 36;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _richText = true, _wrap = true;
    float _lineSpacing = 1;

    bool _dirty = true;
    bool _rebuilding = false;
    Vector2 _builtSize{-1};
    std::vector<TextRun> _runs;
    std::vector<GlyphInfo> _glyphs;
    std::vector<Vector3> _vertices;
    int _lines = 0;
    float _maxLineWidth = 0, _totalHeight = 0;
    unsigned _vertexVersion = 0;
};

}  // namespace engine::ui
