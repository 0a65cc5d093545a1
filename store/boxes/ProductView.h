#pragma once
#include <memory>

#include "framework/audio/IAudioService.h"
#include "framework/injection/InjectAttribute.h"
#include "framework/input/Selection.h"
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "store/catalogue/ProductInfo.h"
#include "store/interaction/IInteractable.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

// One product item in the world: in a box, on a shelf, in a customer's bag or on the
// checkout counter, where the player scans it by tapping it.
class ProductView : public engine::Component,
                    public KorvelInjector::InjectAttribute<ProductView>,
                    public Gameplay::UI::SelectionModule::Scripts::Runtime::ISelectable {
public:
    using ProductInfo = LumaroSimulator::ShopModule::Scripts::Runtime::ProductInfo;
    using IAudioService = Gameplay::AudioModule::IAudioService;

    void Construct(std::shared_ptr<IAudioService> audioService);
    void Initialize(const ProductInfo* productInfo, std::shared_ptr<IAudioService> audioService);

    // Set by the checkout line while the item lies on the counter.
    void SetIsOnTable(bool isOnTable) { _isOnTable = isOnTable; }
    bool IsSelectable() const override { return _isOnTable; }
    // Scans the item: it flies off the counter and is deactivated; IsCollected is raised at once.
    void Select() override;

    // Jumps to the local pose while scaling and turning, then plays the place sound.
    void PlayPlaceAnimation(engine::Vector3 localPosition, engine::Vector3 scale, engine::Vector3 rotation);
    bool IsPlaceAnimationPlaying() const { return _currentSequence.IsActive(); }

    void SetGrippableLayer();
    void SetDefaultLayer();

    InteractionModule::InteractionType GetInteractionType() const { return InteractionModule::InteractionType::DefaultClick; }

    engine::BoxCollider* Collider() const { return _collider; }
    const ProductInfo* GetProductInfo() const { return _productInfo; }

    engine::Event<ProductView*> IsCollected;

    // Template wiring.
    void SetCollider(engine::BoxCollider* collider) { _collider = collider; }

    void OnDestroy() override;

private:
    engine::BoxCollider* _collider = nullptr;
    const ProductInfo* _productInfo = nullptr;
    bool _isOnTable = false;
    tween::Sequence _currentSequence;
    tween::Tween _collectTween;
    std::shared_ptr<IAudioService> _audioService;
};

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
