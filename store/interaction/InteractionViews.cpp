/*
 * Tints the crosshair image with the given colour and turns it back to white; without an image
 * both do nothing.
 */
#include "store/interaction/InteractionViews.h"


namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

void CrossHairView::Highlight(engine::Color colour) {
    if (auto* image = _image.Get()) image->SetColor(colour);
}

void CrossHairView::CloseHighlight() {
    if (auto* image = _image.Get()) image->SetColor(engine::Color::white());
}

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
