#pragma once
#include <memory>
#include <vector>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "store/placement/IPlaceable.h"
#include "store/placement/PlacementController.h"

namespace LumaroSimulator::Scripts::Runtime::PlacementModule {

// Shows every registered no-placement area while a restricted object (one that does
// not ignore the layer "RestrictedArea") is being placed, and hides them all when
// any placement ends.
class RestrictedAreaController : public KorvelInjector::IDisposable {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<PlacementController>>::Answers<KorvelInjector::IDisposable>;

    explicit RestrictedAreaController(std::shared_ptr<PlacementController> placementController);

    // Appends (no duplicate check).
    void Register(IRestrictedArea* area) { _restrictedAreas.push_back(area); }
    // Removes its first occurrence.
    void Remove(IRestrictedArea* area);
    void Dispose() override;

    const std::vector<IRestrictedArea*>& Areas() const { return _restrictedAreas; }

private:
    void OnPlacementStarted(IPlaceable* placeable);
    void OnPlacementFinished(IPlaceable* placeable);

    std::vector<IRestrictedArea*> _restrictedAreas;
    std::shared_ptr<PlacementController> _placementController;
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
