#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Sprite.h"

namespace engine {

// Draws a sprite in the world on a rectangle of `size` world units, centred on the
// object in its XY plane, facing -Z like a quad. Without a sprite it draws the colour.
class SpriteRenderer final : public Component {
public:
    // Kept in the engine's RendererRegistry while live.
    void OnEnable() override;
    void OnDisable() override;
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { _sprite = std::move(s); }
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    Vector2 size() const { return _size; }
    void SetSize(Vector2 s) { _size = s; }
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int o) { _sortingOrder = o; }

private:
    std::shared_ptr<Sprite> _sprite;
    Color _color = Color::white();
    Vector2 _size{1, 1};
    int _sortingOrder = 0;
};

}  // namespace engine
