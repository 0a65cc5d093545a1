#pragma once
#include <memory>
#include <optional>
#include <string>

#include "framework/audio/IAudioService.h"
#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/tween/Tween.h"

namespace KorvelGames::BaseProject::UI {

inline constexpr float DOWN_SCALE_MULTIPLIER = 0.95f;
inline constexpr float ANIMATION_DURATION = 0.08f;

// A button whose press shrinks its target to 0.95 of the scale recorded at the
// first press and whose release springs it back; clicks reach listeners as usual.
class BaseButtonUI : public engine::ui::Button {
public:
    bool isAnimatedButton = true;
    engine::Handle<engine::GameObject> targetScaleTransform;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnDestroy() override;

private:
    engine::Vector3 _initialButtonScale{1};
    bool _cachedInitialScale = false;
    tween::Tween _playingAnimation;
};

}  // namespace KorvelGames::BaseProject::UI

// The same press animation for any selectable it watches.
class ButtonAnimationComponent : public engine::Component, public engine::ui::IPointerDownHandler, public engine::ui::IPointerUpHandler {
public:
    engine::Handle<engine::ui::Selectable> _selectable;
    engine::Handle<engine::GameObject> targetScaleTransform;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnDestroy() override;

private:
    std::optional<engine::Vector3> _initialButtonScale;
    tween::Tween _playingAnimation;
};

namespace LumaroSimulator::Scripts::Runtime::UI {

// Plays a click sound through its own audio service when its selectable is interactable.
class ButtonSoundComponent : public engine::Component,
                             public engine::ui::IPointerClickHandler,
                             public KorvelInjector::InjectAttribute<ButtonSoundComponent> {
public:
    engine::Handle<engine::ui::Selectable> _selectable;
    std::string _soundKey = "BUTTON_CLICK";

    void Construct(std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService) { _audioService = std::move(audioService); }
    void OnPointerClick(engine::ui::PointerEventData& e) override;

private:
    std::shared_ptr<Gameplay::AudioModule::IAudioService> _audioService;
};

}  // namespace LumaroSimulator::Scripts::Runtime::UI
