/*
 * Chooses an outline colour for the focused object and switches the rack's outline on and off.
 * GetColor changes nothing itself; a colour takes effect when it is passed to Highlight.
 */
#include "store/racks/RackHighlightable.h"

#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

engine::Color RackHighlightable::GetColor(InteractionModule::IInteractable* focused) {
    constexpr engine::Color GREEN{0, 1, 0, 1}, RED{1, 0, 0, 1};
    if (dynamic_cast<RackView*>(focused)) return GREEN;
    if (auto* shelf = dynamic_cast<ShelfView*>(focused)) {
        switch (shelf->GetShelfStatus()) {
            case ShelfStatus::EverythingOkay:
            case ShelfStatus::WrongProductId:
            case ShelfStatus::ShelfIsFull: return GREEN;
            default: return RED;
        }
    }
    // Anything that is neither a rack nor a shelf, null included, gets white.
    return engine::Color::white();
}

void RackHighlightable::Highlight(engine::Color color) {
    auto* outline = _outline.Get();
    if (!outline) return;
    outline->SetColor(color);
    outline->SetWidth(OUTLINE_WIDTH);
    // Enabled last, when colour and width are already set.
    outline->SetEnabled(true);
}

void RackHighlightable::CloseHighlight() {
    auto* outline = _outline.Get();
    if (!outline) return;
    outline->SetWidth(0);
    outline->SetEnabled(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
