#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/ui/Graphic.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// The crosshair at the centre of the screen: the focused object's colour, else white.
class CrossHairView : public engine::Component {
public:
    void Highlight(engine::Color colour);
    void CloseHighlight();

    void SetImage(engine::ui::Image* image) { _image = image; }
    engine::ui::Image* Image() const { return _image.Get(); }

private:
    engine::Handle<engine::ui::Image> _image;
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
