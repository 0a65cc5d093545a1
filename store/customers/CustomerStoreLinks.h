#pragma once
#include <cstdint>

#include "platform/engine/Handle.h"

#include "store/customers/CustomerProductInfo.h"
#include "store/economy/FloatingValue.h"

namespace engine {
class GameObject;
}
namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {
class ProductAssetProvider;
}
namespace LumaroSimulator::Scripts::Runtime::RackModule {
class RackController;
class RackView;
class ShelfPriceController;
}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {
class LevelUpController;
}
namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller {
class CheckoutScreenController;
}
namespace LumaroSimulator::Scripts::Runtime::PlayerModule {
class PlayerSelectionController;
}

// The few calls the customers make into the racks, products, prices, levels and the
// register, gathered in one place.
namespace LumaroSimulator::Scripts::Runtime::ObserverModule {
class SignalTransceiver;
}
namespace LumaroSimulator::Scripts::Runtime::PlacementModule {
class PlacementController;
class IPlaceable;
}  // namespace LumaroSimulator::Scripts::Runtime::PlacementModule
namespace LumaroSimulator::Scripts::Runtime::CustomerModule {
class NpcCustomerView;
class CustomerShoppingController;
class CustomerActionController;
class RackNpcTargetView;
}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule

namespace LumaroSimulator::Scripts::Runtime::CustomerModule::Links {


using ProductView = OrderDeliveryModule::ProductView;

engine::GameObject* ObjectOf(ProductView* product);
ProductViewHandle HandleOf(ProductView* product);
// The catalogue id of a product, or 0 when it has no catalogue row.
std::int32_t ProductIdOf(ProductView* product);
void SetIsOnTable(ProductView* product, bool isOnTable);
// Adds or removes the shopping controller's scan handler on the product's collected event.
void SubscribeCollected(ProductView* product, CustomerShoppingController* shopping, bool subscribe);
// Spawns a product from its template; null when the id has no catalogue row or template.
ProductView* SpawnProductView(OrderDeliveryModule::ProductAssetProvider* provider, std::int32_t productId);

engine::Handle<RackModule::RackView> RackHandle(RackModule::RackView* rack);
bool HasAnyProduct(RackModule::RackController* racks);
bool RackHasProducts(RackModule::RackView* rack);
CustomerProductInfo RequestProducts(RackModule::RackView* rack, NpcCustomerView* customer);

// The current shelf price of a product id, in cents (0 when it cannot be priced).
std::int32_t CurrentPrice(RackModule::ShelfPriceController* prices, std::int32_t productId);
void AddXP(LevelUpModule::LevelUpController* levels, int amount);
void ShowProductTotal(PayMentModule::Controller::CheckoutScreenController* screen, LumaroSimulator::Scripts::FloatingValue total);
void GiveMoney(PayMentModule::Controller::CheckoutScreenController* screen, LumaroSimulator::Scripts::FloatingValue amount, bool isCash);
// The rack target follows the placement of its rack.
void SubscribePlacement(PlacementModule::PlacementController* placement, RackNpcTargetView* target, bool subscribe);
bool IsThisRack(PlacementModule::IPlaceable* placeable, RackModule::RackView* rack);
bool PlayerHoldsSomething(PlayerModule::PlayerSelectionController* selection);
// The end of a sale, heard on the bus.
void SubscribeCustomerGoAway(ObserverModule::SignalTransceiver* bus, CustomerActionController* actions, bool subscribe);

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule::Links
