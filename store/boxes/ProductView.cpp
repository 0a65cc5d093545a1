/*
 * Runs one product item's scanning flight, its placing animation and its layer changes. Initialize
 * supplies the row and the audio service, and SetIsOnTable must be true before Select does
 * anything. The two tweens are kept as members so that OnDestroy can stop them.
 */
#include "store/boxes/ProductView.h"

#include "framework/audio/AudioLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/tween/Targets.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

using Gameplay::AudioModule::AudioLibrary;

void ProductView::Construct(std::shared_ptr<IAudioService> audioService) { _audioService = std::move(audioService); }

void ProductView::Initialize(const ProductInfo* productInfo, std::shared_ptr<IAudioService> audioService) {
    _productInfo = productInfo;
    _audioService = std::move(audioService);
}

void ProductView::Select() {
    if (!_isOnTable) return;
    // Cleared before the event is raised, so a second tap during the flight does nothing and the
    // item is not counted twice.
    _isOnTable = false;
    engine::Transform& t = transform();
    engine::Vector3 target = t.position() + 5.0f * t.forward() - 3.0f * t.right() + 2.0f * t.up();
    engine::GameObject* self = gameObject();
    _collectTween = tween::MoveTo(self, target, 1.0f).SetEase(tween::Ease::OutQuad).OnComplete([self] { self->SetActive(false); });
    // Listeners run while the item is still active; it is switched off a second later, when the
    // tween ends.
    IsCollected.Invoke(this);
}

void ProductView::PlayPlaceAnimation(engine::Vector3 localPosition, engine::Vector3 scale, engine::Vector3 rotation) {
    // A running placement is stopped first, or two sequences would pull the same transform to
    // different poses.
    if (_currentSequence.IsActive()) _currentSequence.Kill();
    engine::GameObject* self = gameObject();
    tween::Sequence sequence = tween::NewSequence();
    // Jump, scaling and turning run side by side for half a second.
    sequence.Append(tween::LocalJumpTo(self, localPosition, 0.6f, 1, 0.5f))
        .Join(tween::ScaleTo(self, scale, 0.5f))
        .Join(tween::LocalRotateTo(self, rotation, 0.5f))
        .SetTarget(self)
        .OnComplete([this] {
            if (_audioService) _audioService->PlayEffect(AudioLibrary::PLACE_PRODUCT, 1.0f, engine::Random::Range(0.95f, 1.05f), false);
        });
    _currentSequence = sequence;
}

void ProductView::SetGrippableLayer() { gameObject()->SetLayerRecursively(engine::LayerMask::NameToLayer("Grippable")); }

void ProductView::SetDefaultLayer() { gameObject()->SetLayerRecursively(engine::LayerMask::NameToLayer("ProductView")); }

// The callbacks hold raw pointers to this view and its object, so neither tween may outlive them.
void ProductView::OnDestroy() {
    if (_currentSequence.IsActive()) _currentSequence.Kill();
    if (_collectTween.IsActive()) _collectTween.Kill();
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
