#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Color.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"

namespace engine::ui {

// Anything drawn on a canvas. Registered with the UI system while active and enabled.
class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    void SetAlpha(float a) { _color.a = a; }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }
    const std::shared_ptr<Material>& material() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> m) { _material = std::move(m); }
    // An extra alpha factor (what a toggle uses to hide its checkmark).
    float rendererAlpha() const { return _rendererAlpha; }
    void SetRendererAlpha(float a) { _rendererAlpha = a; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const { return FindCanvas(gameObject()); }
    // Colour alpha times the renderer alpha times the canvas groups' alpha.
    float EffectiveAlpha() const;

    // Preferred size for layout (0 = none).
    virtual Vector2 PreferredSize() const { return Vector2(0); }
    // Whether a pixel point hits this graphic (its rect, headless).
    virtual bool HitTest(Vector2 screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    mutable RectTransform* _rect = nullptr;
    mutable std::uint64_t _rectGeneration = 0;
    Color _color = Color::white();
    bool _raycastTarget = true;
    std::shared_ptr<Material> _material;
    float _rendererAlpha = 1;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> s);
    ImageType type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float f);  // clamped to [0, 1]
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool c) { _fillClockwise = c; }
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool p) { _preserveAspect = p; }
    // sizeDelta = the sprite's pixel size (scaled by 100 / pixelsPerUnit).
    void SetNativeSize();
    Vector2 PreferredSize() const override;

private:
    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace engine::ui
