#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/Color.h"
#include "platform/engine/ui/Rect.h"

namespace engine {

// RGBA8 pixels, row 0 at the bottom. version() changes on Apply so a renderer knows to re-upload.
class Texture2D {
public:
    Texture2D(std::string name, int width, int height);
    const std::string& name() const { return _name; }
    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    std::vector<std::uint8_t>& pixels() { return _pixels; }
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Apply() { ++_version; }
    unsigned version() const { return _version; }

private:
    std::string _name;
    int _width, _height;
    std::vector<std::uint8_t> _pixels;
    unsigned _version = 1;
};

// A region of a texture.
class Sprite {
public:
    static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture2D> texture, Rect pixelRect,
                                          Vector2 pivot = Vector2(0.5f), float pixelsPerUnit = 100);
    const std::string& name() const { return _name; }
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    Rect rect() const { return _rect; }
    Vector2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _ppu; }
    // Texture coordinates of the rect (0..1).
    Rect uv() const;

private:
    std::string _name;
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f};
    float _ppu = 100;
};

// Sprites by name, usually packed into one texture.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    void Add(std::shared_ptr<Sprite> sprite);
    // Null for an unknown name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    int spriteCount() const { return static_cast<int>(_sprites.size()); }
    std::vector<std::shared_ptr<Sprite>> GetSprites() const;

private:
    std::string _name;
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
    std::vector<std::string> _order;
};

// Shader name and named float/colour properties. Copying makes an instance.
class Material {
public:
    explicit Material(std::string shader = "UI/Default", std::string name = "") : _shader(std::move(shader)), _name(std::move(name)) {}
    const std::string& shader() const { return _shader; }
    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }
    bool HasProperty(const std::string& p) const { return _floats.count(p) || _colors.count(p); }
    void SetFloat(const std::string& p, float v) {
        _floats[p] = v;
        ++_version;
    }
    float GetFloat(const std::string& p) const;  // 0 when absent
    void SetColor(const std::string& p, const Color& c) {
        _colors[p] = c;
        ++_version;
    }
    Color GetColor(const std::string& p) const;  // white when absent
    const std::map<std::string, float>& floats() const { return _floats; }
    // The main texture (none by default); 3D renderers draw it under the colour.
    const std::shared_ptr<Texture2D>& mainTexture() const { return _mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture2D> t) {
        _mainTexture = std::move(t);
        ++_version;
    }
    // Bumped at every change of a property or the texture.
    std::uint64_t version() const { return _version; }

    // "GrayScaleMaterial": shader "UI/GrayScale"; its "_EffectAmount" is the colour
    // saturation, 1 = full colour, 0 = grey.
    static constexpr const char* GRAYSCALE_PATH = "GrayScaleMaterial";

private:
    std::string _shader;
    std::string _name;
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::shared_ptr<Texture2D> _mainTexture;
    std::uint64_t _version = 1;
};

}  // namespace engine
