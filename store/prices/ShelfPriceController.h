#pragma once
#include "store/catalogue/ShopData.h"
#include "monetization/fronts/AdServices.h"
#include <memory>
#include <utility>
#include <vector>

#include "framework/injection/TypeInfo.h"
#include "framework/persistence/UserData.h"
#include "platform/engine/Handle.h"
#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {
class ShopData;
}
namespace KorvelGames::AdModule::Scripts::Runtime {
class InterstitialAdTrigger;
}

namespace LumaroSimulator::Scripts::Runtime::RackModule {

class ShelfView;
class ShelfPriceView;

// The player's selling prices and the price tags of the shelves: one tag a shelf,
// made from "ShelfPriceView" while the shelf holds products and its rack stands.
class ShelfPriceController {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using ShopData = ShopModule::Scripts::Runtime::ShopData;
    using InterstitialAdTrigger = KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<ShopData>, std::shared_ptr<InterstitialAdTrigger>>;

    static constexpr const char* PRICE_VIEW_PATH = "ShelfPriceView";

    ShelfPriceController(std::shared_ptr<UserData> userData, std::shared_ptr<ShopData> shopData,
                         std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger);

    // The saved price, or else the catalogue's unit cost (0 for an unknown product).
    FloatingValue GetCurrentPrice(int productId) const;
    void TrySpawnShelfPrice(ShelfView* shelf);
    void RemoveShelfPrice(ShelfView* shelf);
    void ChangePrice(int productId, FloatingValue newPrice);
    // The first tag still standing, or none.
    ShelfPriceView* GetAnyPriceView() const;
    ShelfPriceView* GetPriceView(const ShelfView* shelf) const;

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<ShopData> _shopData;
    std::shared_ptr<InterstitialAdTrigger> _interstitialAdTrigger;
    // In the order the tags were made.
    std::vector<std::pair<engine::Handle<ShelfView>, engine::Handle<ShelfPriceView>>> _shelfPriceViews;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
