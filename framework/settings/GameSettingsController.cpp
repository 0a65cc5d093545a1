/*
 * Keeps the camera, render settings, audio levels and settings file in step with one shared
 * record. Each setter stores its value in the record and then runs ApplySettings, which pushes the
 * whole record out again and rewrites the file. The same full pass runs at construction and once
 * more on the splash signal.
 */
#include "framework/settings/GameSettingsController.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"
#include "platform/engine/camera/Camera.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime {

GameSettingsController::GameSettingsController(std::shared_ptr<FileSerializationController> fileSerializationController,
                                               std::shared_ptr<Gameplay::AudioModule::AudioController> audioController, std::shared_ptr<GameSettingsData> data,
                                               std::shared_ptr<SignalTransceiver> signalTransceiver)
    : _fileSerializationController(std::move(fileSerializationController)),
      _audioController(std::move(audioController)),
      _data(std::move(data)),
      _signalTransceiver(std::move(signalTransceiver)) {
    // This first pass also writes the file, so a run that began with default settings has them on
    // disk from the start.
    ApplySettings();
    _signalTransceiver->Subscribe<SplashFinishedSignal>(this, &GameSettingsController::OnSplashFinished);
}

std::string GameSettingsController::SETTINGS_SAVE_PATH() { return engine::Storage::PersistentDataPath() + "/SettingsData"; }

void GameSettingsController::ApplySettings() {
    // No main camera yet (the settings are first applied while the project container
    // completes): nothing to set; the next application reaches it.
    if (engine::Camera* camera = engine::Camera::main()) camera->SetDrawsShadows(_data->Shadows);
    engine::RenderSettings& render = engine::RenderSettings::Current();
    render.SetTargetFrameRate(_data->FpsLimit);
    _audioController->SetMusicLevel(_data->Music);
    _audioController->SetSFXLevel(_data->Sound);
    render.SetRenderScale(GetRenderScale());
    // Read-only or full storage: play goes on with the settings in memory.
    try {
        // The write comes last, so when it throws, the engine and the audio levels already have
        // the new values.
        _fileSerializationController->SerializeToFile(BaseProject::SerializationModule::SerializationType::JSON, _data, SETTINGS_SAVE_PATH());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The settings could not be saved (") + e.what() + "); they apply until the game closes");
    }
}

void GameSettingsController::OnSplashFinished(SplashFinishedSignal /*signal*/) { ApplySettings(); }

// Steps 0 and 1 give 0.65 and 0.85; step 2 and any value out of range, such as 5 or -1, give the
// full scale of 1.0.
float GameSettingsController::GetRenderScale() const {
    switch (_data->Resolution) {
        case 0: return 0.65f;
        case 1: return 0.85f;
        default: return 1.0f;
    }
}

// The level is stored as given, without clamping to 0 to 1, and each call rewrites the settings
// file.
void GameSettingsController::SetMusicValue(float normalizedValue) {
    _data->Music = normalizedValue;
    ApplySettings();
}
void GameSettingsController::SetSFXValue(float normalizedValue) {
    _data->Sound = normalizedValue;
    ApplySettings();
}
void GameSettingsController::SetFpsLimit(int limit) {
    _data->FpsLimit = limit;
    ApplySettings();
}
void GameSettingsController::SetShadows(bool shadows) {
    _data->Shadows = shadows;
    ApplySettings();
}
// ApplySettings passes sensitivity to no output; the call here matters because it saves the new
// value.
void GameSettingsController::SetSensitivity(float value) {
    _data->Sensitivity = value;
    ApplySettings();
}
void GameSettingsController::SetResolution(int resolution) {
    _data->Resolution = resolution;
    ApplySettings();
}

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime
