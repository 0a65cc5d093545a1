#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/animation/AnimationCurve.h"
#include "platform/engine/ui/Text.h"

namespace Gameplay::Utility {

// Bends the glyphs of a text along a curve over its width: each glyph rises by
// curve(t) * yCurveScaling and turns with the curve's slope, t running from 0 at
// the text's left edge to 1 at its right edge. Follows every change of the text.
class CurvedText : public engine::Component {
public:
    engine::Handle<engine::ui::Text> text;
    engine::AnimationCurve vertexCurve = DefaultCurve();
    float yCurveScaling = 100;

    static engine::AnimationCurve DefaultCurve();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Editor reset: the default curve, held at its ends, and the text curved again.
    void Reset();

    void CurveText();

private:
    void OnTextChanged(engine::ui::Text* changed);

    bool _isForceUpdatingMesh = false;
};

}  // namespace Gameplay::Utility
