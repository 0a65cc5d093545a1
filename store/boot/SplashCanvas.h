#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/tween/Tween.h"

namespace LumaroSimulator::Scripts::Runtime::SplashModule {

// The splash screen's canvas: holds the game until the privacy policy is accepted,
// then slides its progress bar, fades out, hides itself and announces the start of
// play with SplashFinishedSignal. It plays once.
class SplashCanvas : public engine::Component, public KorvelInjector::InjectAttribute<SplashCanvas> {
public:
    static constexpr float PROGRESS_DURATION = 7.0f;
    static constexpr float FADE_DURATION = 0.35f;

    void Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver);

    // Scene references: the moving part of the progress bar and the group that fades the splash.
    void SetSliderTransform(engine::ui::RectTransform* slider) { _sliderTransform = slider; }
    engine::ui::RectTransform* SliderTransform() const { return _sliderTransform.Get(); }
    void SetCanvasGroup(engine::ui::CanvasGroup* group) { _canvasGroup = group; }
    engine::ui::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }

    // True once the splash routine has begun.
    bool HasStarted() const { return _played; }

    void Start() override;
    void OnDestroy() override;

private:
    void PlaySplash();
    void OnSplashCompleted();

    engine::Handle<engine::ui::RectTransform> _sliderTransform;
    engine::Handle<engine::ui::CanvasGroup> _canvasGroup;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    tween::Sequence _sequence;
    std::uint64_t _policySubscription = 0;
    bool _played = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::SplashModule
