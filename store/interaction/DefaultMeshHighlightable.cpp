/*
 * Reuses the outline already on the object, or adds one at the first highlight, and after that
 * switches it on and off.
 */
#include "store/interaction/DefaultMeshHighlightable.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::HighlightModule {

void DefaultMeshHighlightable::Highlight(engine::Color colour) {
    if (!_outline) {
        engine::Outline* existing = gameObject()->GetComponent<engine::Outline>();
        _outline = existing ? existing : gameObject()->AddComponent<engine::Outline>();
    }
    _outline->SetWidth(OUTLINE_WIDTH);
    _outline->SetColor(colour);
    _outline->SetEnabled(true);
}

void DefaultMeshHighlightable::CloseHighlight() {
    // Closing before the first highlight creates no outline just to hide it.
    if (!_outline) return;
    _outline->SetWidth(0);
    _outline->SetEnabled(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::HighlightModule
