#pragma once
#include <memory>

#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Sprite.h"

// A toggle drawn as a switch: the handle slides to the right end when on and to the
// left end when off, with its own sprite and caption for each state.
class SliderToggle : public engine::Component {
public:
    engine::Handle<engine::ui::Toggle> _toggle;
    engine::Handle<engine::ui::Image> _handleImage;
    float _handlePadding = 0;
    std::shared_ptr<engine::Sprite> _activeSprite, _disabledSprite;
    engine::Handle<engine::GameObject> _activeText, _disabledText;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Redraw(bool on);
};

// Shows one sprite while its toggle is on and another while it is off.
class ToggleImageButton : public Gameplay::UI::UIComponentBase {
public:
    std::shared_ptr<engine::Sprite> _activeSprite, _disabledSprite;
    engine::Handle<engine::ui::Image> _image;
    engine::Handle<engine::ui::Toggle> _toggle;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnToggleChanged(bool on);
};

// Placed on debug objects of the scene; it does nothing.
class EditorCheat : public engine::Component {};
