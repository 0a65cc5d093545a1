/*
 * Rebuilds a text's mesh and then moves and turns the four vertices of each visible glyph so that
 * the line follows a curve. CurveText does the work; enabling, Reset and the static text-changed
 * event lead to it. Vertices are edited in place, so a pass starts from a rebuilt mesh, or the
 * bends would add up.
 */
#include "framework/ui/CurvedText.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace Gameplay::Utility {

engine::AnimationCurve CurvedText::DefaultCurve() {
    // An arch: 0 at both ends and 0.25 in the middle, which the default scaling of 100 turns into
    // a lift of 25 units.
    return engine::AnimationCurve({engine::Keyframe(0, 0, 0, 30, 0, 0.01f), engine::Keyframe(0.5f, 0.25f, 0, 0),
                                   engine::Keyframe(1, 0, -30, 0, 0.01f, 0)});
}

void CurvedText::Awake() {
    if (!text.Get()) text = gameObject()->GetComponent<engine::ui::Text>();
}

void CurvedText::OnEnable() {
    CurveText();
    engine::ui::Text::onTextChanged().Subscribe(this, &CurvedText::OnTextChanged);
}

void CurvedText::OnDisable() {
    // Unsubscribing comes first, or a change reported by the rebuild would bend the text again.
    engine::ui::Text::onTextChanged().Unsubscribe(this, &CurvedText::OnTextChanged);
    if (engine::ui::Text* t = text.Get()) t->ForceMeshUpdate();
}

void CurvedText::Reset() {
    vertexCurve = DefaultCurve();
    vertexCurve.preWrapMode = engine::WrapMode::Once;
    vertexCurve.postWrapMode = engine::WrapMode::Once;
    CurveText();
}

void CurvedText::OnTextChanged(engine::ui::Text* changed) {
    if (changed && changed == text.Get() && !_isForceUpdatingMesh) CurveText();
}

void CurvedText::CurveText() {
    engine::ui::Text* t = text.Get();
    if (!t) return;
    // While set, OnTextChanged ignores changes raised by the rebuild below, which would otherwise
    // re-enter this method.
    _isForceUpdatingMesh = true;
    t->SetMeshDirty();
    t->ForceMeshUpdate();
    const std::vector<engine::ui::GlyphInfo>& glyphs = t->glyphs();
    if (glyphs.empty()) {
        // Left set, the flag would shut out later text changes.
        _isForceUpdatingMesh = false;
        return;
    }
    engine::Rect bounds = t->textBounds();
    const float x0 = bounds.xMin();
    const float w = bounds.xMax() - bounds.xMin();
    std::vector<engine::Vector3>& vertices = t->vertices();
    constexpr float STEP = 0.0001f;
    for (const engine::ui::GlyphInfo& g : glyphs) {
        if (!g.isVisible) continue;
        const auto i = static_cast<std::size_t>(g.vertexIndex);
        // The pivot lies on the baseline, halfway between the opposite corners i and i + 2.
        const engine::Vector3 mid((vertices[i].x + vertices[i + 2].x) / 2, g.baseline.y, 0);
        const float tt = (mid.x - x0) / w;
        const float y0 = vertexCurve.Evaluate(tt) * yCurveScaling;
        const float y1 = vertexCurve.Evaluate(tt + STEP) * yCurveScaling;
        engine::Vector3 tangent(x0 + w * (tt + STEP) - mid.x, y1 - y0, 0);
        const float length = glm::length(tangent);
        tangent = length > 0.00001f ? tangent / length : engine::Vector3(0);
        float angle = glm::degrees(std::acos(std::clamp(tangent.x, -1.0f, 1.0f)));
        // acos drops the sign of the slope. A tangent of (0.707, -0.707) gives 45, corrected here
        // to 315, a downward turn; a level one gives 360, no turn.
        if (!(tangent.y > 0)) angle = 360 - angle;
        // Applied right to left: the glyph turns about its pivot first and is lifted afterwards.
        const engine::Matrix4 m = glm::translate(engine::Matrix4(1), engine::Vector3(0, y0, 0)) *
                                  glm::rotate(engine::Matrix4(1), glm::radians(angle), engine::Vector3(0, 0, 1));
        for (std::size_t k = 0; k < 4; ++k) {
            const engine::Vector3 p = vertices[i + k] - mid;
            vertices[i + k] = engine::Vector3(m * engine::Vector4(p, 1)) + mid;
        }
    }
    t->UpdateVertexData();
    _isForceUpdatingMesh = false;
}

}  // namespace Gameplay::Utility
