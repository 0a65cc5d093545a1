#pragma once
#include <cmath>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/settings/GameSettingsController.h"
#include "platform/engine/Component.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI {

// The settings window. The slider and toggle handlers below are what the scene's
// controls call; RefreshView gives the values the controls show. Slider ranges: sound
// and music 0 to 1, resolution and frame rate 0 to 2 in whole steps, sensitivity
// SENSITIVITY_MIN to SENSITIVITY_MAX around the default 6.
class SettingsPanel : public engine::Component, public KorvelInjector::InjectAttribute<SettingsPanel> {
public:
    static constexpr float LEVEL_MIN = 0.0f, LEVEL_MAX = 1.0f;
    static constexpr float STEP_SLIDER_MIN = 0.0f, STEP_SLIDER_MAX = 2.0f;
    static constexpr float SENSITIVITY_MIN = 1.0f, SENSITIVITY_MAX = 12.0f;

    // What the controls show.
    struct View {
        float sound = 0, music = 0;
        bool haptic = false, shadows = false;
        float resolution = 0, fpsLimit = 0, sensitivity = 0;
    };

    void Construct(std::shared_ptr<GameSettingsController> gameSettingsController) {
        _gameSettingsController = std::move(gameSettingsController);
        RefreshView();
    }

    void RefreshView() {
        if (!_gameSettingsController) return;
        const GameSettingsData& d = *_gameSettingsController->Data();
        _view = View{d.Sound, d.Music, d.Haptic, d.Shadows, static_cast<float>(d.Resolution), static_cast<float>(GetSliderValueFromFps(d.FpsLimit)),
                     d.Sensitivity};
    }
    const View& CurrentView() const { return _view; }

    // Opening or closing refreshes the shown values.
    void TogglePanel(bool value) {
        Show(value);
        RefreshView();
    }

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
    // The haptic toggle has no effect.
    void OnHapticToggleChanged(bool /*on*/) {}
    void OnCloseClicked() { TogglePanel(false); }

    static int GetSliderValueFromFps(int fps) { return fps == 30 ? 0 : fps == 60 ? 1 : 2; }
    static int GetFPSValueFromSlider(int sliderValue) { return sliderValue == 0 ? 30 : sliderValue == 1 ? 60 : 120; }
    // To the nearest whole number, halves to the even neighbour (2.5 gives 2).
    static int RoundToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

private:
    void Show(bool value);

    std::shared_ptr<GameSettingsController> _gameSettingsController;
    View _view;
};

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI
