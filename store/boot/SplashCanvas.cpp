/*
 * Runs the splash as one chain: Start subscribes to policy acceptance, the callback enters
 * PlaySplash, and the end of the tween sequence leads to OnSplashCompleted, which fires the
 * signal. _played lets the chain begin once, and the subscription token and the sequence are kept
 * so that OnDestroy can stop whichever is pending. Callbacks hold handles instead of raw pointers
 * because they may run after the canvas or its parts are gone. Injection has to deliver the signal
 * transceiver before the sequence ends, or no signal goes out.
 */
#include "store/boot/SplashCanvas.h"

#include "framework/persistence/TrackingPermissionTaker.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Targets.h"
#include "store/boot/SplashFinishedSignal.h"

namespace LumaroSimulator::Scripts::Runtime::SplashModule {

namespace {
using PyxMonetization::Scripts::Runtime::PyxMonetizationEntry;

// The kit runs the callback at once when the policy was accepted before.
std::uint64_t SubscribeToPolicyAccepted(std::function<void()> callback) {
    return PyxMonetizationEntry::OnPolicyAcceptedEvent += std::move(callback);
}
void UnsubscribeFromPolicyAccepted(std::uint64_t token) {
    // Zero means that there is no subscription, so a canvas destroyed before Start, or after its
    // token was cleared, removes nothing.
    if (token != 0) PyxMonetizationEntry::OnPolicyAcceptedEvent -= token;
}
}  // namespace

void SplashCanvas::Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver) {
    _signalTransceiver = std::move(signalTransceiver);
}

// If the policy was accepted earlier, PlaySplash runs inside the subscribe call, before the token
// is assigned here. Use _played, not the token, to tell whether the splash has begun.
void SplashCanvas::Start() {
    engine::Handle<SplashCanvas> self(this);
    _policySubscription = SubscribeToPolicyAccepted([self] {
        if (SplashCanvas* splash = self.Get()) splash->PlaySplash();
    });
}

void SplashCanvas::PlaySplash() {
    // A further acceptance event must not build a second sequence over the running one.
    if (_played) return;
    _played = true;
    _policySubscription = 0;  // the kit does not keep a callback once it has run

    _sequence = tween::NewSequence();
    _sequence.SetTarget(gameObject());
    if (engine::ui::RectTransform* slider = _sliderTransform.Get()) {
        engine::Handle<engine::ui::RectTransform> handle(slider);
        // The width is read once, when the splash begins, and becomes the target x. A bar 600 wide
        // moves from its current x to 600 in 7 seconds; resizing it meanwhile does not change the
        // target.
        const float width = slider->rect().width;
        _sequence.Append(tween::AnchorPosXTo([handle] { return handle ? handle->anchoredPosition() : engine::Vector2(0); },
                                             [handle](engine::Vector2 p) {
                                                 if (handle) handle->SetAnchoredPosition(p);
                                             },
                                             width, PROGRESS_DURATION)
                             .SetTarget(slider->gameObject()));
    } else {
        // An empty interval stands in for the missing bar, so the splash still lasts 7 + 0.35 =
        // 7.35 seconds.
        _sequence.AppendInterval(PROGRESS_DURATION);
    }
    if (engine::ui::CanvasGroup* group = _canvasGroup.Get()) {
        engine::Handle<engine::ui::CanvasGroup> handle(group);
        _sequence.Append(tween::FadeTo([handle] { return handle ? handle->alpha() : 0.0f; },
                                       [handle](float a) {
                                           if (handle) handle->SetAlpha(a);
                                       },
                                       0.0f, FADE_DURATION)
                             .SetTarget(group->gameObject()));
    } else {
        _sequence.AppendInterval(FADE_DURATION);
    }
    engine::Handle<SplashCanvas> self(this);
    _sequence.OnComplete([self] {
        if (SplashCanvas* splash = self.Get()) splash->OnSplashCompleted();
    });
}

void SplashCanvas::OnSplashCompleted() {
    // The canvas is hidden before the permission request and the signal, so listeners run with the
    // splash already gone. The request's outcome is not read here.
    gameObject()->SetActive(false);
    KorvelGames::AppTrackingModule::TrackingPermissionTaker::RequestTrackingPermission();
    if (_signalTransceiver) _signalTransceiver->Fire(SplashFinishedSignal{});
}

void SplashCanvas::OnDestroy() {
    UnsubscribeFromPolicyAccepted(_policySubscription);
    _policySubscription = 0;
    // Stops a splash still in progress, which would otherwise go on driving the slider and group.
    if (_sequence) _sequence.Kill();
}

}  // namespace LumaroSimulator::Scripts::Runtime::SplashModule
