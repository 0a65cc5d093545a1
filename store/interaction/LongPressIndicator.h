/*
 * Shows long-press progress as an image's fill amount, fed by the controller's
 * LongPressUpdateEvent from Construct until OnDestroy.
 */
#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/Graphic.h"
#include "store/interaction/InteractionController.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// The ring that fills while a long press runs.
class LongPressIndicator : public engine::Component, public KorvelInjector::InjectAttribute<LongPressIndicator> {
public:
    // May be called again: the old controller's subscription is dropped before the new one is
    // made. Null leaves the indicator without a source.
    void Construct(std::shared_ptr<InteractionController> interactionController);
    void OnDestroy() override;

    void SetImage(engine::ui::Image* image) { _image = image; }
    engine::ui::Image* Image() const { return _image.Get(); }

private:
    void OnLongPressUpdate(float progress);

    engine::Handle<engine::ui::Image> _image;
    std::shared_ptr<InteractionController> _interactionController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
