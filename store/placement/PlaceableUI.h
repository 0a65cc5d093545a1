#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "store/placement/PlacementController.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

// The placement panel: Place, Cancel, Sell and the two quarter turns, shown from the
// start of a placement to its end.
class PlaceableUI : public engine::Component, public KorvelInjector::InjectAttribute<PlaceableUI> {
public:
    void Construct(std::shared_ptr<PlacementController> placementController);
    void Start() override;
    void OnDestroy() override;

    void Place();
    void Cancel();
    void Sell();
    void TurnRight();
    void TurnLeft();

private:
    void OnPlacementStarted(IPlaceable* placeable);
    void OnPlacementFinished(IPlaceable* placeable);

    std::shared_ptr<PlacementController> _placementController;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
