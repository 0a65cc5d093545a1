/*
 * Keeps sprites, captions and a sliding handle in step with a toggle. Both widgets listen to the
 * toggle's value event from Awake until OnDestroy and draw the starting state themselves, since
 * the event tells only of changes. Unassigned references are skipped.
 */
#include "framework/ui/ToggleWidgets.h"

#include "platform/engine/ui/RectTransform.h"

void SliderToggle::Awake() {
    if (engine::ui::Toggle* toggle = _toggle.Get()) {
        toggle->onValueChanged.AddListener(this, &SliderToggle::Redraw);
        Redraw(toggle->isOn());
    }
}

void SliderToggle::OnEnable() {
    // Brings the look up to date with the toggle's current value each time the widget is shown
    // again.
    if (engine::ui::Toggle* toggle = _toggle.Get()) Redraw(toggle->isOn());
}

// The toggle may outlive this component; its listener must not.
void SliderToggle::OnDestroy() {
    if (engine::ui::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(this, &SliderToggle::Redraw);
}

void SliderToggle::Redraw(bool on) {
    if (engine::ui::Image* handle = _handleImage.Get()) {
        handle->SetSprite(on ? _activeSprite : _disabledSprite);
        engine::ui::RectTransform* rect = handle->rectTransform();
        // Both anchors sit on one end, and the padding points inwards from it: with a padding of 4
        // the handle is at -4 from the right end when on and at +4 from the left end when off.
        engine::Vector2 anchor = on ? engine::Vector2(1, 0.5f) : engine::Vector2(0, 0.5f);
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition(engine::Vector2(on ? -_handlePadding : _handlePadding, 0));
    }
    if (engine::GameObject* text = _activeText.Get()) text->SetActive(on);
    if (engine::GameObject* text = _disabledText.Get()) text->SetActive(!on);
}

void ToggleImageButton::Awake() {
    if (engine::ui::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.AddListener(this, &ToggleImageButton::OnToggleChanged);
}

void ToggleImageButton::Start() {
    // Draws the initial sprite, as no change may have been reported yet.
    if (engine::ui::Toggle* toggle = _toggle.Get()) OnToggleChanged(toggle->isOn());
}

void ToggleImageButton::OnDestroy() {
    if (engine::ui::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(this, &ToggleImageButton::OnToggleChanged);
}

void ToggleImageButton::OnToggleChanged(bool on) {
    if (engine::ui::Image* image = _image.Get()) image->SetSprite(on ? _activeSprite : _disabledSprite);
}
