/*
 * Stores RGBA pixels, cuts them into sprites, and lets drawable components size themselves from
 * those sprites. A sprite shares ownership of its texture and turns its pixel rect into UV
 * coordinates on request. An image derives its preferred size from its sprite, so changing the
 * sprite queues a layout rebuild. Enabling a graphic adds it to the current UI system and
 * disabling removes it.
 */
#include "platform/engine/ui/Graphic.h"

#include <algorithm>

#include "platform/engine/Resources.h"
#include "platform/engine/ui/UISystem.h"

namespace engine {

namespace {
// The initializer runs for its side effect, and the bool only gives it somewhere to live. The
// material is registered as a factory inside the reset callback, so registration is tied to that
// callback.
const bool g_registered = [] {
    Engine::RegisterStaticReset([] {
        Resources::RegisterAsset<Material>(Material::GRAYSCALE_PATH, [] {
            auto m = std::make_shared<Material>("UI/GrayScale", "GrayScaleMaterial");
            m->SetFloat("_EffectAmount", 1);
            return m;
        });
    });
    return true;
}();
}  // namespace

// ---------------------------------------------------------------- texture, sprite, atlas, material

Texture2D::Texture2D(std::string name, int width, int height)
    : _name(std::move(name)), _width(std::max(0, width)), _height(std::max(0, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0) {
    (void)g_registered;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Rows are stored one after another with four bytes per pixel: at width 8, pixel (3, 2) starts
    // at byte (2 * 8 + 3) * 4 = 76.
    auto* p = &_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4];
    // Clamping first keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 becomes
    // 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    p[0] = byte(c.r);
    p[1] = byte(c.g);
    p[2] = byte(c.b);
    p[3] = byte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::clear();
    auto* p = &_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, std::shared_ptr<Texture2D> texture, Rect pixelRect, Vector2 pivot, float ppu) {
    auto s = std::make_shared<Sprite>();
    s->_name = std::move(name);
    s->_texture = std::move(texture);
    s->_rect = pixelRect;
    s->_pivot = pivot;
    // A zero or negative value falls back to 100, which keeps the division in Image::PreferredSize
    // valid.
    s->_ppu = ppu > 0 ? ppu : 100;
    return s;
}

Rect Sprite::uv() const {
    // Without usable texture dimensions the full unit rect is returned, which also avoids dividing
    // by zero.
    if (!_texture || _texture->width() == 0 || _texture->height() == 0) return Rect(0, 0, 1, 1);
    float w = static_cast<float>(_texture->width()), h = static_cast<float>(_texture->height());
    return Rect(_rect.x / w, _rect.y / h, _rect.width / w, _rect.height / h);
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    // Must run before the map insertion, which would make every name look known. Replacing a
    // sprite keeps its first position in the order.
    if (!_sprites.count(sprite->name())) _order.push_back(sprite->name());
    _sprites[sprite->name()] = std::move(sprite);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const {
    std::vector<std::shared_ptr<Sprite>> out;
    for (auto& n : _order) out.push_back(_sprites.at(n));
    return out;
}

float Material::GetFloat(const std::string& p) const {
    auto it = _floats.find(p);
    return it == _floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& p) const {
    auto it = _colors.find(p);
    return it == _colors.end() ? Color::white() : it->second;
}

namespace ui {

// ---------------------------------------------------------------- graphic

float Graphic::EffectiveAlpha() const { return _color.a * _rendererAlpha * GroupAlpha(gameObject()); }

bool Graphic::HitTest(Vector2 p) const { return rectTransform()->ContainsScreenPoint(p); }

RectTransform* Graphic::rectTransform() const {
    // The cached raw pointer is reused only while the component generation is unchanged; otherwise
    // the rect is looked up again.
    if (!_rect || _rectGeneration != RectTransform::ComponentGeneration()) {
        _rect = RequireRect(gameObject());
        _rectGeneration = RectTransform::ComponentGeneration();
    }
    return _rect;
}

void Graphic::OnEnable() { UISystem::Current().AddGraphic(this); }

void Graphic::OnDisable() {
    // Find can return null, so disabling does nothing when there is no UI system to leave.
    if (auto* s = UISystem::Find()) s->RemoveGraphic(this);
}

// ---------------------------------------------------------------- image

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == _sprite) return;
    _sprite = std::move(s);
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->MarkLayoutForRebuild();  // its preferred size
}

void Image::SetFillAmount(float f) { _fillAmount = std::clamp(f, 0.0f, 1.0f); }

Vector2 Image::PreferredSize() const {
    if (!_sprite) return Vector2(0);
    // A 200 x 100 sprite at 200 pixels per unit prefers 100 x 50.
    return _sprite->rect().size() * (100.0f / _sprite->pixelsPerUnit());
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    RectTransform* rt = rectTransform();
    // Bringing the anchors together first makes the size delta the whole size rather than an
    // addition to a stretched span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(PreferredSize());
}

}  // namespace ui
}  // namespace engine
