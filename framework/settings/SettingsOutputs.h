#pragma once
// Where applied settings land outside the settings module.
//
// The engine's camera and render settings and the game's AudioController are not
// available to this module yet; these two small seams stand in for them and are the
// only places to change when they arrive.
#include <memory>

#include "framework/injection/KorvelContainer.h"
#include "platform/engine/Engine.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime {

// Engine service: the main camera's shadows, the target frame rate and the render
// scale of the 3D view. Without a camera the shadow flag is kept and applied to the
// camera when there is one; nothing fails.
class RenderSettingsPort {
public:
    explicit RenderSettingsPort(engine::Engine& /*engine*/) {}
    static RenderSettingsPort& Current() { return engine::Engine::Current().Service<RenderSettingsPort>(); }

    void SetMainCameraShadows(bool drawShadows) { _mainCameraShadows = drawShadows; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    void SetRenderScale(float scale) { _renderScale = scale; }

    bool MainCameraShadows() const { return _mainCameraShadows; }
    int TargetFrameRate() const { return _targetFrameRate; }
    float RenderScale() const { return _renderScale; }

private:
    bool _mainCameraShadows = true;
    int _targetFrameRate = -1;  // the platform default
    float _renderScale = 1.0f;
};

// The mixer levels as the settings set them (the audio controller's two setters).
class ISettingsAudioLevels {
public:
    virtual ~ISettingsAudioLevels() = default;
    virtual void SetMusicLevel(float level) = 0;
    virtual void SetSFXLevel(float level) = 0;
};

// Sets the game mixer's "music" and "effects" volumes: a level of exactly 0 is
// -80 dB, any other level (level - 1) x 30 dB, not clamped.
class MixerSettingsAudioLevels : public ISettingsAudioLevels {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<ISettingsAudioLevels>;

    static float GetVolumeLevel(float normalizedLevel) { return normalizedLevel == 0.0f ? -80.0f : (normalizedLevel - 1.0f) * 30.0f; }

    void SetMusicLevel(float level) override { SetParameter("music", level); }
    void SetSFXLevel(float level) override { SetParameter("effects", level); }

private:
    static void SetParameter(const char* parameter, float level);
};

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime
