/*
 * Shows the settings record in the panel's controls and connects their change events to the
 * panel's handlers. Construct sets the slider ranges, fills in the values and only then starts
 * listening, so the setup itself is not taken for a player's change. Listen adds and removes the
 * same set of handlers, and any control that is absent is skipped.
 */
#include "framework/settings/SettingsPanel.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI {

namespace {
void Range(engine::ui::Slider* slider, float min, float max, bool wholeNumbers) {
    if (!slider) return;
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetWholeNumbers(wholeNumbers);
}
}  // namespace

void SettingsPanel::Construct(std::shared_ptr<GameSettingsController> gameSettingsController) {
    // A repeated Construct drops the old listeners first; otherwise each control would call its
    // handler twice, and setting the ranges could reach the handlers.
    if (_listening) Listen(false);
    _gameSettingsController = std::move(gameSettingsController);
    Range(_soundSlider.Get(), LEVEL_MIN, LEVEL_MAX, false);
    Range(_musicSlider.Get(), LEVEL_MIN, LEVEL_MAX, false);
    Range(_resolutionSlider.Get(), STEP_SLIDER_MIN, STEP_SLIDER_MAX, true);
    Range(_fpsLimitSlider.Get(), STEP_SLIDER_MIN, STEP_SLIDER_MAX, true);
    Range(_sensitivitySlider.Get(), SENSITIVITY_MIN, SENSITIVITY_MAX, false);
    // The values follow the ranges so that they are fitted to the new limits and not to the
    // sliders' earlier ones.
    RefreshView();
    // Without a controller the ranges are still set, but no values are shown and no control is
    // listened to.
    if (_gameSettingsController) Listen(true);
}

// The values are shown without notifying, so that opening the panel never writes a
// clamped value (a stored resolution step of 5 shown as 2) back into the record.
void SettingsPanel::RefreshView() {
    if (!_gameSettingsController) return;
    const GameSettingsData& d = *_gameSettingsController->Data();
    if (auto* s = _soundSlider.Get()) s->SetValueWithoutNotify(d.Sound);
    if (auto* s = _musicSlider.Get()) s->SetValueWithoutNotify(d.Music);
    if (auto* t = _hapticToggle.Get()) t->SetIsOnWithoutNotify(d.Haptic);
    if (auto* t = _shadowsToggle.Get()) t->SetIsOnWithoutNotify(d.Shadows);
    if (auto* s = _resolutionSlider.Get()) s->SetValueWithoutNotify(static_cast<float>(d.Resolution));
    // The record holds a frame rate while this slider works in steps, so the rate is converted
    // first; the resolution is already stored as a step.
    if (auto* s = _fpsLimitSlider.Get()) s->SetValueWithoutNotify(static_cast<float>(GetSliderValueFromFps(d.FpsLimit)));
    if (auto* s = _sensitivitySlider.Get()) s->SetValueWithoutNotify(d.Sensitivity);
}

void SettingsPanel::TogglePanel(bool value) {
    UIPanel::TogglePanel(value);
    // Runs on closing as well as opening, and picks up any change made to the record since the
    // controls were last filled.
    RefreshView();
}

// The haptic toggle has no listener: switching it changes nothing.
void SettingsPanel::Listen(bool on) {
    // Generic parameters let the sliders, the toggle and their different handlers share one
    // routine for both adding and removing.
    auto wire = [on, this](auto* control, auto method) {
        if (!control) return;
        if (on)
            control->onValueChanged.AddListener(this, method);
        else
            control->onValueChanged.RemoveListener(this, method);
    };
    wire(_musicSlider.Get(), &SettingsPanel::OnMusicSliderChanged);
    wire(_soundSlider.Get(), &SettingsPanel::OnSoundSliderChanged);
    wire(_shadowsToggle.Get(), &SettingsPanel::OnShadowsToggleChanged);
    wire(_fpsLimitSlider.Get(), &SettingsPanel::OnFpsSliderChanged);
    wire(_sensitivitySlider.Get(), &SettingsPanel::OnSensitivitySliderChanged);
    wire(_resolutionSlider.Get(), &SettingsPanel::OnResolutionSliderChanged);
    if (auto* close = _closeButton.Get()) {
        if (on)
            close->onClick.AddListener(this, &SettingsPanel::OnCloseClicked);
        else
            close->onClick.RemoveListener(this, &SettingsPanel::OnCloseClicked);
    }
    _listening = on;
}

// Controls placed outside the panel may outlive it.
void SettingsPanel::OnDestroy() {
    // A panel that was never given a controller has no listeners, so the flag skips the removal.
    if (_listening) Listen(false);
    UIPanel::OnDestroy();
}

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI
