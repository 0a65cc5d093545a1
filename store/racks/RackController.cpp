/*
 * Works on two parallel lists, the live racks and their saved records, so an insertion or removal
 * in one must happen at the same index in the other. InitializeRacks fills the live list from the
 * save and is meant to run once, as it appends without clearing. Later racks come from
 * CreateRackToPlace, go to the placement controller and join both lists only when UpdateRack
 * receives them. OnRackSell takes a rack out of both.
 */
#include "store/racks/RackController.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "store/boxes/OrderBoxView.h"
#include "store/catalogue/ShopData.h"
#include "store/placement/PlacementController.h"
#include "store/racks/RackConfig.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

namespace {
std::string RackTemplatePath(int id) { return "Racks/Rack_" + std::to_string(id); }

// Builds a save record from the live rack, with shelves in the rack's own order. A rack without
// product info gets id 0. The shelf list is created even if the rack has no shelves, so it is
// empty rather than absent.
UserRackInfo::RackInfo RecordOf(RackView& rack) {
    UserRackInfo::RackInfo info;
    info.id = rack.GetProductInfo() ? rack.GetProductInfo()->id : 0;
    info.userTransformInfo = KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo(rack.transform());
    info.Shelves.emplace();
    for (ShelfView* shelf : rack.Shelves()) info.Shelves->push_back({shelf->ProductCount(), shelf->ProductId()});
    return info;
}
}  // namespace

RackController::RackController(std::shared_ptr<PlacementController> placementController, std::shared_ptr<ShopData> shopData,
                               std::shared_ptr<UserData> userData)
    : _placementController(std::move(placementController)), _shopData(std::move(shopData)), _userData(std::move(userData)) {
    // Only an absent list is filled. An empty one is left alone, so a player who has sold every
    // rack does not get the first two back. SavedRacks() relies on the list existing from here on.
    if (!_userData->userRackInfo.RegisteredRacks)
        _userData->userRackInfo.RegisteredRacks = std::vector<RackInfo>{RackConfig::GetInitialRack(), RackConfig::GetSecondRack()};
}

void RackController::InitializeRacks() {
    auto& saved = SavedRacks();
    for (std::size_t i = 0; i < saved.size();) {
        RackInfo& entry = saved[i];
        // Tested before CreateRack, which returns null when there is no template, while the loop
        // uses its result at once.
        if (!_shopData->GetProductInfoById(entry.id) || !engine::Resources::HasTemplate(RackTemplatePath(entry.id))) {
            engine::Log::Warning("RackController: saved rack " + std::to_string(i) + " has id " + std::to_string(entry.id) +
                                 ", which has no catalogue row or template; it is dropped");
            saved.erase(saved.begin() + static_cast<std::ptrdiff_t>(i));
            // The index is not advanced because the next entry has moved into this place. With ids
            // 23, 99, 24 and 99 unknown, 24 moves to index 1 and its rack becomes the second in
            // _rackViews, so both lists still match.
            continue;
        }
        RackView* rack = CreateRack(entry.id);
        std::size_t shelfCount = rack->Shelves().size();
        if (entry.Shelves && entry.Shelves->size() > shelfCount) {
            engine::Log::Warning("RackController: saved rack " + std::to_string(i) + " lists " + std::to_string(entry.Shelves->size()) +
                                 " shelves, the rack has " + std::to_string(shelfCount) + "; the rest are dropped");
            entry.Shelves->resize(shelfCount);
        }
        // Registered before Initialize, so an UpdateRack for this rack from that point on finds
        // its entry instead of appending a second one.
        _rackViews.emplace_back(rack);
        rack->Initialize(entry);
        ++i;
    }
}

// Only builds the rack and attaches its catalogue row; adding it to the lists is left to the
// caller. A template without a RackView throws instead of returning null.
RackView* RackController::CreateRack(int id) {
    engine::GameObject* prototype = engine::Resources::LoadTemplate(RackTemplatePath(id));
    if (!prototype) return nullptr;
    engine::GameObject* object = engine::Engine::Current().Instantiate(prototype);
    auto* rack = object->GetComponent<RackView>();
    if (!rack) throw std::logic_error("RackController: template " + RackTemplatePath(id) + " has no rack");
    rack->SetProductInfo(_shopData->GetProductInfoById(id));
    return rack;
}

void RackController::CreateRackToPlace(int id, OrderBoxView* box) {
    RackView* rack = CreateRack(id);
    if (!rack) {
        // The box must not stay hidden with nothing to place: it goes back to the hand.
        engine::Log::Warning("RackController: no rack template for id " + std::to_string(id));
        if (box) box->OnRackCanceled();
        return;
    }
    // The box is attached before placement starts, so it is already known to the rack when the
    // placement controller receives it.
    rack->SetBox(box);
    _placementController->StartPlace(rack, engine::math::Identity());
}

void RackController::SetRackToPlace(RackView* rack) {
    // A rack that is moved no longer belongs to a box, so any link left from unpacking is dropped.
    rack->SetBox(nullptr);
    _placementController->StartPlace(rack, rack->transform().rotation());
}

// A null rack gives -1. Without that test it would match the first handle whose object is gone.
int RackController::IndexOf(const RackView* rack) const {
    for (std::size_t i = 0; i < _rackViews.size(); ++i)
        if (_rackViews[i].Get() == rack && rack) return static_cast<int>(i);
    return -1;
}

void RackController::UpdateRack(RackView* rack) {
    int index = IndexOf(rack);
    auto& saved = SavedRacks();
    if (index < 0) {
        _rackViews.emplace_back(rack);
        // A rack that is not yet known is appended to both lists, which gives it the same index in
        // each. The rack must not be null here.
        saved.push_back(GetUserRackInfoByRackView(rack));
        return;
    }
    // One shelf record for every shelf the rack has: a longer saved list would be
    // read past the rack's shelves, a shorter one would lose the shelves it leaves out.
    RackInfo& entry = saved[static_cast<std::size_t>(index)];
    RackInfo fresh = RecordOf(*rack);
    // Only the transform and the shelves are copied; the entry keeps its saved id.
    entry.userTransformInfo = fresh.userTransformInfo;
    entry.Shelves = std::move(fresh.Shelves);
}

UserRackInfo::RackInfo RackController::GetUserRackInfoByRackView(RackView* rack) const { return RecordOf(*rack); }

void RackController::OnRackSell(RackView* rack) {
    int index = IndexOf(rack);
    // A rack that was never placed, or was already removed, is ignored. The rack object itself is
    // not destroyed here.
    if (index < 0) return;
    _rackViews.erase(_rackViews.begin() + index);
    auto& saved = SavedRacks();
    if (static_cast<std::size_t>(index) < saved.size()) saved.erase(saved.begin() + index);
}

void RackController::SellRack(const std::function<void(bool)>& sellEvent) {
    if (sellEvent) sellEvent(true);
}

RackView* RackController::GetPlacedRackByType(OrderDeliveryModule::ShelfType type) const {
    for (const auto& handle : _rackViews) {
        RackView* rack = handle.Get();
        if (rack && rack->GetProductInfo() && rack->GetProductInfo()->shelfTypeId == type) return rack;
    }
    return nullptr;
}

// Null when there are no racks, and also when the first handle is empty; later racks are not
// tried.
RackView* RackController::GetFirstRack() const { return _rackViews.empty() ? nullptr : _rackViews.front().Get(); }

bool RackController::HasAnyProduct() const {
    for (const auto& handle : _rackViews)
        if (RackView* rack = handle.Get(); rack && rack->HasAnyProduct()) return true;
    return false;
}

// Empty handles are left out, so a position in the result can be lower than the rack's index in
// the save.
std::vector<RackView*> RackController::RackViews() const {
    std::vector<RackView*> out;
    for (const auto& handle : _rackViews)
        if (RackView* rack = handle.Get()) out.push_back(rack);
    return out;
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
