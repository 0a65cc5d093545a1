#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Color.h"

namespace engine {

// A directional light shining along its transform's forward axis. The renderer uses
// the first active, enabled one.
class Light final : public Component {
public:
    // Kept in the engine's RendererRegistry while live.
    void OnEnable() override;
    void OnDisable() override;
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i < 0 ? 0 : i; }
    bool shadows() const { return _shadows; }
    void SetShadows(bool on) { _shadows = on; }
    float shadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float s);  // clamped to [0, 1]
    Vector3 direction() const;  // world direction the light travels

private:
    Color _color{1, 0.956f, 0.84f, 1};
    float _intensity = 1;
    bool _shadows = true;
    float _shadowStrength = 0.8f;
};

// The background: one colour, or a vertical gradient from the horizon to the zenith.
struct Sky {
    Color top{0.42f, 0.62f, 0.88f, 1};
    Color bottom{0.80f, 0.87f, 0.95f, 1};
    bool gradient = true;

    static Sky Solid(Color c) { return {c, c, false}; }
    static Sky Gradient(Color top, Color bottom) { return {top, bottom, true}; }
    // The sky colour at a view direction's height (y in [-1, 1]).
    Color At(float y) const;
    friend bool operator==(const Sky& a, const Sky& b) { return a.top == b.top && a.bottom == b.bottom && a.gradient == b.gradient; }
};

// Engine service: scene-wide lighting and background.
class LightingSettings {
public:
    explicit LightingSettings(Engine&) {}
    static LightingSettings& Current();

    Color ambientLight() const { return _ambient; }
    void SetAmbientLight(Color c) { _ambient = c; }
    const Sky& sky() const { return _sky; }
    void SetSky(const Sky& s) { _sky = s; }

private:
    Color _ambient{0.38f, 0.40f, 0.45f, 1};
    Sky _sky;
};

// The first active, enabled directional light, or null.
Light* FindMainLight(Engine& engine);

}  // namespace engine
