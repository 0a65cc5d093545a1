#pragma once
#include <memory>
#include <string>

#include "framework/audio/AudioController.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/FileSerializationController.h"
#include "framework/settings/GameSettingsData.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/boot/SplashFinishedSignal.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime {

// Applies the settings to the engine and the mixer and writes the settings file each
// time it applies: once when created, again when the splash has finished, and after
// every change.
class GameSettingsController {
public:
    using FileSerializationController = BaseProject::SerializationModule::FileSerializationController;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using SplashFinishedSignal = LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<FileSerializationController>, std::shared_ptr<Gameplay::AudioModule::AudioController>,
                                        std::shared_ptr<GameSettingsData>, std::shared_ptr<SignalTransceiver>>;

    GameSettingsController(std::shared_ptr<FileSerializationController> fileSerializationController, std::shared_ptr<Gameplay::AudioModule::AudioController> audioController,
                           std::shared_ptr<GameSettingsData> data, std::shared_ptr<SignalTransceiver> signalTransceiver);

    // The persistent data folder + "/SettingsData"; follows the current engine's folder.
    static std::string SETTINGS_SAVE_PATH();

    const std::shared_ptr<GameSettingsData>& Data() const { return _data; }

    void ApplySettings();
    void OnSplashFinished(SplashFinishedSignal signal);
    float GetRenderScale() const;

    void SetMusicValue(float normalizedValue);
    void SetSFXValue(float normalizedValue);
    void SetFpsLimit(int limit);
    void SetShadows(bool shadows);
    void SetSensitivity(float value);
    void SetResolution(int resolution);

private:
    std::shared_ptr<FileSerializationController> _fileSerializationController;
    std::shared_ptr<Gameplay::AudioModule::AudioController> _audioController;
    std::shared_ptr<GameSettingsData> _data;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
};

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime
