#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/rendering/Outline.h"
#include "store/interaction/IHighlightable.h"

namespace LumaroSimulator::Scripts::Runtime::HighlightModule {

// Outlines its object's meshes while focused, in its own colour (green unless set).
class DefaultMeshHighlightable : public engine::Component, public IColoredHighlightable {
public:
    static constexpr float OUTLINE_WIDTH = 10.0f;

    void Highlight(engine::Color colour) override;
    void CloseHighlight() override;
    engine::Color HighlightColor() const override { return _highlightColor; }
    void SetHighlightColor(engine::Color colour) { _highlightColor = colour; }

    // The outline effect, made at the first highlight.
    engine::Outline* Outline() const { return _outline.Get(); }

private:
    engine::Color _highlightColor{0, 1, 0, 1};
    engine::Handle<engine::Outline> _outline;
};

}  // namespace LumaroSimulator::Scripts::Runtime::HighlightModule
