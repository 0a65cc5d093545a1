#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/ui/Color.h"

namespace engine {

// Highlight effect: a coloured rim of `width` pixels drawn around the silhouette of
// every mesh renderer on this object and its children, shown while enabled and the
// width is above 0.
class Outline final : public Component {
public:
    // Kept in the engine's RendererRegistry while live.
    void OnEnable() override;
    void OnDisable() override;
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float width() const { return _width; }
    void SetWidth(float w) { _width = w < 0 ? 0 : w; }
    bool Visible() const { return isActiveAndEnabled() && _width > 0 && _color.a > 0; }

private:
    Color _color = Color::white();
    float _width = 2;
};

}  // namespace engine
