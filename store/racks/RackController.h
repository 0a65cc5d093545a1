#pragma once
#include "store/catalogue/ShopData.h"
#include "store/placement/PlacementController.h"
#include <functional>
#include <memory>
#include <vector>

#include "framework/injection/TypeInfo.h"
#include "framework/persistence/UserData.h"
#include "platform/engine/Handle.h"
#include "store/racks/ShelfType.h"
#include "store/racks/UserRackInfo.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {
class ShopData;
}
namespace LumaroSimulator::Scripts::Runtime::PlacementModule {
class PlacementController;
}
namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {
class OrderBoxView;
}

namespace LumaroSimulator::Scripts::Runtime::RackModule {

class RackView;

// Keeps the placed racks and the saved rack list in step, index for index: entry i
// of the rack list and entry i of UserData.userRackInfo.RegisteredRacks are the same
// rack. Builds the two racks of a new game, restores the saved ones, rewrites a
// rack's entry after every change, adds racks bought in the shop when first placed
// and removes sold ones.
class RackController {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using ShopData = ShopModule::Scripts::Runtime::ShopData;
    using PlacementController = PlacementModule::PlacementController;
    using OrderBoxView = OrderDeliveryModule::OrderBoxView;
    using RackInfo = UserRackInfo::RackInfo;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<PlacementController>, std::shared_ptr<ShopData>, std::shared_ptr<UserData>>;

    RackController(std::shared_ptr<PlacementController> placementController, std::shared_ptr<ShopData> shopData,
                   std::shared_ptr<UserData> userData);

    // Creates every saved rack. An entry whose id has no catalogue row or no template
    // is dropped from the save with a warning; saved shelves beyond the rack's own
    // are cut.
    void InitializeRacks();
    // A new rack from "Racks/Rack_{id}"; none when there is no such template.
    RackView* CreateRack(int id);
    // A rack unpacked from a furniture box, placed from scratch.
    void CreateRackToPlace(int id, OrderBoxView* box);
    // Starts moving a placed rack, keeping its rotation.
    void SetRackToPlace(RackView* rack);
    // Writes the rack into the save (appends a rack placed for the first time).
    void UpdateRack(RackView* rack);
    RackInfo GetUserRackInfoByRackView(RackView* rack) const;
    void OnRackSell(RackView* rack);
    // Nothing is paid back for a sold rack.
    void SellRack(const std::function<void(bool)>& sellEvent);
    RackView* GetPlacedRackByType(OrderDeliveryModule::ShelfType type) const;
    RackView* GetFirstRack() const;
    bool HasAnyProduct() const;

    // The placed racks, in save order.
    std::vector<RackView*> RackViews() const;

private:
    int IndexOf(const RackView* rack) const;
    std::vector<RackInfo>& SavedRacks() { return *_userData->userRackInfo.RegisteredRacks; }

    std::shared_ptr<PlacementController> _placementController;
    std::shared_ptr<ShopData> _shopData;
    std::shared_ptr<UserData> _userData;
    std::vector<engine::Handle<RackView>> _rackViews;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
