#pragma once
#include <cmath>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/settings/GameSettingsController.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Selectable.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI {

// The settings window: shows the settings record on its sliders and toggles and
// hands every change to the settings controller (which applies it and writes the file).
class SettingsPanel : public LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel, public KorvelInjector::InjectAttribute<SettingsPanel> {
public:
    // Slider ranges: sound and music levels, the resolution and frame-rate steps in
    // whole numbers, and the look sensitivity around its default 6.
    static constexpr float LEVEL_MIN = 0.0f, LEVEL_MAX = 1.0f;
    static constexpr float STEP_SLIDER_MIN = 0.0f, STEP_SLIDER_MAX = 2.0f;
    static constexpr float SENSITIVITY_MIN = 1.0f, SENSITIVITY_MAX = 12.0f;

    engine::Handle<engine::ui::Slider> _soundSlider, _musicSlider, _resolutionSlider, _fpsLimitSlider, _sensitivitySlider;
    engine::Handle<engine::ui::Toggle> _hapticToggle, _shadowsToggle;
    engine::Handle<engine::ui::Button> _closeButton;

    // Sets the slider ranges, shows the record, then listens to the controls.
    void Construct(std::shared_ptr<GameSettingsController> gameSettingsController);

    // Shows the record's values; showing them changes nothing.
    void RefreshView();
    // Opens or closes the panel, then shows the record's values.
    void TogglePanel(bool value) override;

    void OnMusicSliderChanged(float value) { _gameSettingsController->SetMusicValue(value); }
    void OnSoundSliderChanged(float value) { _gameSettingsController->SetSFXValue(value); }
    void OnShadowsToggleChanged(bool on) { _gameSettingsController->SetShadows(on); }
    void OnSensitivitySliderChanged(float value) { _gameSettingsController->SetSensitivity(value); }
    void OnFpsSliderChanged(float value) {
        _gameSettingsController->Data()->FpsLimit = GetFPSValueFromSlider(RoundToEven(value));
        _gameSettingsController->ApplySettings();
    }
    void OnResolutionSliderChanged(float value) {
        _gameSettingsController->Data()->Resolution = RoundToEven(value);
        _gameSettingsController->ApplySettings();
    }
    void OnCloseClicked() { TogglePanel(false); }

    static int GetSliderValueFromFps(int fps) { return fps == 30 ? 0 : fps == 60 ? 1 : 2; }
    static int GetFPSValueFromSlider(int sliderValue) { return sliderValue == 0 ? 30 : sliderValue == 1 ? 60 : 120; }
    // To the nearest whole number, halves to the even neighbour (2.5 gives 2).
    static int RoundToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

    void OnDestroy() override;

private:
    void Listen(bool on);

    std::shared_ptr<GameSettingsController> _gameSettingsController;
    bool _listening = false;
};

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI
