/*
 * Declares a single floor rectangle and the component that groups several of them behind the
 * IRestrictedArea interface. The controller sees only that interface and switches the whole group,
 * while each view switches its own game object. Views, images and colliders are kept as handles,
 * which the code tests for null before each use.
 */
#pragma once
#include <memory>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "store/placement/IPlaceable.h"
#include "store/placement/RestrictedAreaController.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

// One no-placement rectangle drawn on the floor (a world-space UI rectangle lying
// flat); its box collider covers exactly the drawn rectangle.
class RestrictedAreaView : public engine::Component {
public:
    static constexpr engine::Color GREEN{0, 1, 0, 1};
    static constexpr engine::Color RED{1, 0, 0, 1};

    void Awake() override;
    void Toggle(bool value);
    void SetColor(bool isGreen);

    // Set this and the collider before Awake, which reads both once to size the collider; later
    // changes do not resize it.
    void SetRectTransform(engine::ui::RectTransform* rect) { _rectTransform = rect; }
    // Replaces the whole list; the new images keep their colour until the next SetColor.
    void SetImages(std::vector<engine::ui::Image*> images);
    void SetCollider(engine::BoxCollider* collider) { _collider = collider; }
    engine::BoxCollider* Collider() const { return _collider.Get(); }

private:
    engine::Handle<engine::ui::RectTransform> _rectTransform;
    std::vector<engine::Handle<engine::ui::Image>> _images;
    engine::Handle<engine::BoxCollider> _collider;
};

// The store's fixed no-placement areas: the views among its children.
class StoreRestrictedArea : public engine::Component,
                            public IRestrictedArea,
                            public KorvelInjector::InjectAttribute<StoreRestrictedArea> {
public:
    void Construct(std::shared_ptr<RestrictedAreaController> restrictedAreaController);
    void Awake() override;
    void OnDestroy() override;
    void ToggleRestrictedArea(bool value) override;

    // Empty until Awake has gathered the views.
    const std::vector<engine::Handle<RestrictedAreaView>>& Areas() const { return _areas; }

private:
    std::vector<engine::Handle<RestrictedAreaView>> _areas;
    // Shared ownership keeps the controller alive until OnDestroy has removed this area from it.
    std::shared_ptr<RestrictedAreaController> _restrictedAreaController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
