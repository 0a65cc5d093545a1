#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/rendering/Outline.h"
#include "platform/engine/ui/Color.h"
#include "store/interaction/IHighlightable.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// The outline of a rack, coloured by what is focused on it: the rack itself green,
// a shelf green or red by its answer to the held box.
class RackHighlightable : public engine::Component, public HighlightModule::IInteractableHighlight {
public:
    static constexpr float OUTLINE_WIDTH = 10;

    engine::Color GetColor(InteractionModule::IInteractable* focused) override;
    void Highlight(engine::Color color) override;
    void CloseHighlight() override;

    void SetOutline(engine::Outline* outline) { _outline = outline; }
    engine::Outline* GetOutline() const { return _outline.Get(); }

private:
    engine::Handle<engine::Outline> _outline;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
