/*
 * Ties a rack to the spot where customers stand and gives that spot an identity for visit marks.
 * Awake assigns the id and Start announces the target through a static event. Placement events
 * from the controller switch IsMoving while this rack is being relocated. Product questions are
 * passed to the rack through Links, with an empty answer when there is no rack. The id counter and
 * the event are static, so they are reset between engine runs.
 */
#include "store/customers/RackNpcTargetView.h"

#include <limits>

#include "platform/engine/Engine.h"
#include "store/customers/CustomerStoreLinks.h"
#include "store/placement/PlacementController.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void RackNpcTargetView::InjectConstruct(KorvelInjector::KorvelContainer& container) {
    KorvelInjector::detail::InvokeConstruct<RackNpcTargetView>(*this, container, &RackNpcTargetView::Construct);
}

engine::Event<RackNpcTargetView*> RackNpcTargetView::TargetViewCreated;
std::int32_t RackNpcTargetView::_idPowerIndex = 0;

namespace {
// Identities and listeners belong to one run of the engine.
const bool g_resetRegistered = [] {
    engine::Engine::RegisterStaticReset([] { RackNpcTargetView::ResetForNewRun(); });
    return true;
}();
}  // namespace

// Drops the listeners as well as the counter, so anyone interested in TargetViewCreated must
// subscribe again in the new run.
void RackNpcTargetView::ResetForNewRun() {
    _idPowerIndex = 0;
    TargetViewCreated.Clear();
}

// Shifts an unsigned 1, and stops at index 30 because bit 31 is the sign bit. Index 3 gives 8 and
// index 30 gives 1073741824. Past 30 targets share an id, so visit marks can no longer tell them
// apart.
std::int32_t RackNpcTargetView::UniqueIdForIndex(std::int32_t index) {
    if (index < 0) return 0;
    if (index <= 30) return static_cast<std::int32_t>(std::uint32_t{1} << index);
    if (index <= 127) return std::numeric_limits<std::int32_t>::max();
    return std::numeric_limits<std::int32_t>::min();
}

void RackNpcTargetView::SetRackView(RackModule::RackView* rackView) { _rackView = Links::RackHandle(rackView); }

// Leaves the old controller before the pointer is replaced, otherwise that controller would keep a
// listener nobody removes. Construct and Awake both try to subscribe, so either may come first.
void RackNpcTargetView::Construct(std::shared_ptr<PlacementModule::PlacementController> placementController) {
    if (_placementController && _subscribed) Links::SubscribePlacement(_placementController.get(), this, false);
    _subscribed = false;
    _placementController = std::move(placementController);
    SubscribePlacement();
}

void RackNpcTargetView::Awake() {
    SetUniqueId();
    SubscribePlacement();
}

void RackNpcTargetView::SetUniqueId() {
    // Counts up before use, so the first target of a run gets index 1 and id 2. The test keeps the
    // counter from overflowing a signed integer.
    if (_idPowerIndex < std::numeric_limits<std::int32_t>::max()) ++_idPowerIndex;
    UniqueID = UniqueIdForIndex(_idPowerIndex);
}

// Can be called repeatedly: the flag prevents a double subscription, and without a controller it
// waits for a later call.
void RackNpcTargetView::SubscribePlacement() {
    if (_subscribed || !_placementController) return;
    Links::SubscribePlacement(_placementController.get(), this, true);
    _subscribed = true;
}

// Relies on Awake having run, since a listener reading UniqueID would otherwise find 0.
void RackNpcTargetView::Start() { TargetViewCreated.Invoke(this); }

void RackNpcTargetView::OnDestroy() {
    if (_subscribed && _placementController) Links::SubscribePlacement(_placementController.get(), this, false);
    _subscribed = false;
}

bool RackNpcTargetView::RackHasProducts() const { return _rackView && Links::RackHasProducts(_rackView.Get()); }

// A missing rack yields a default-constructed result instead of a null or an error.
CustomerProductInfo RackNpcTargetView::OnUserRequestProduct(NpcCustomerView* customer) const {
    if (!_rackView) return {};
    return Links::RequestProducts(_rackView.Get(), customer);
}

bool RackNpcTargetView::IsMyRack(PlacementModule::IPlaceable* placeable) const {
    return _rackView && Links::IsThisRack(placeable, _rackView.Get());
}

// Placement events concern any placeable, so the rack is compared first and other objects leave
// IsMoving unchanged.
void RackNpcTargetView::OnPlacementStarted(PlacementModule::IPlaceable* placeable) {
    if (IsMyRack(placeable)) IsMoving = true;
}

void RackNpcTargetView::OnPlacementFinished(PlacementModule::IPlaceable* placeable) {
    if (IsMyRack(placeable)) IsMoving = false;
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
