#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Delegate.h"
#include "store/customers/CustomerProductInfo.h"
#include "store/customers/NpcTargetViewBase.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {
class RackView;
}
namespace LumaroSimulator::Scripts::Runtime::PlacementModule {
class PlacementController;
class IPlaceable;
}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class NpcCustomerView;

// The spot in front of a rack where a customer stands to take products. Each rack
// target gets a visit bit of its own (see UniqueIdForIndex).
class RackNpcTargetView : public NpcTargetViewBase, public KorvelInjector::IConstructInjectable {
public:
    void InjectConstruct(KorvelInjector::KorvelContainer& container) override;
    static engine::Event<RackNpcTargetView*> TargetViewCreated;

    RackNpcTargetView() : NpcTargetViewBase(NpcTargetViewType::Rack) {}

    void Construct(std::shared_ptr<PlacementModule::PlacementController> placementController);

    void SetRackView(RackModule::RackView* rackView);

    bool IsMoving = false;
    std::int32_t UniqueID = 0;

    // 2 to the power `index` as a saturating 32-bit signed value: 2 .. 2^30 for the
    // first thirty targets of a run, 2147483647 up to the 127th, -2147483648 after.
    static std::int32_t UniqueIdForIndex(std::int32_t index);
    static std::int32_t CreatedCount() { return _idPowerIndex; }
    static void ResetForNewRun();

    bool RackHasProducts() const;
    RackModule::RackView* GetRack() const { return _rackView.Get(); }
    bool RackExists() const { return static_cast<bool>(_rackView); }
    CustomerProductInfo OnUserRequestProduct(NpcCustomerView* customer) const;

    void OnPlacementStarted(PlacementModule::IPlaceable* placeable);
    void OnPlacementFinished(PlacementModule::IPlaceable* placeable);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetUniqueId();
    void SubscribePlacement();
    bool IsMyRack(PlacementModule::IPlaceable* placeable) const;

    static std::int32_t _idPowerIndex;
    engine::Handle<RackModule::RackView> _rackView;
    std::shared_ptr<PlacementModule::PlacementController> _placementController;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
