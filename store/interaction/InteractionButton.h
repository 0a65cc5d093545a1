#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// The on-screen use button. A press raises OnPointerDownEvent, every frame while
// pressed raises OnHoldingEvent, and the release (wherever the pointer is) raises
// OnClickedEvent. Its highlight ring takes the focused object's colour.
class InteractionButton : public engine::Component, public engine::ui::IPointerDownHandler, public engine::ui::IPointerUpHandler {
public:
    engine::Event<> OnClickedEvent;
    engine::Event<> OnHoldingEvent;
    engine::Event<> OnPointerDownEvent;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    // Raises OnClickedEvent (for a scene control).
    void OnClick();
    void Update() override;
    void OnDisable() override;

    void Highlight(engine::Color colour);
    void CloseHighlight();
    engine::Vector3 GetTutorialPosition() const;

    bool IsPressing() const { return _isPressing; }

    // Scene references.
    void SetHighlightImage(engine::ui::Image* image) { _highlightImage = image; }
    engine::ui::Image* HighlightImage() const { return _highlightImage.Get(); }
    void SetTutorialPosition(engine::GameObject* point) { _tutorialPosition = point; }

private:
    engine::Handle<engine::ui::Image> _highlightImage;
    engine::Handle<engine::GameObject> _tutorialPosition;
    bool _isPressing = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
