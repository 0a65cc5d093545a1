#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/persistence/UserData.h"
#include "platform/engine/ui/Sprite.h"
#include "store/badges/BadgeController.h"
#include "store/catalogue/ShopData.h"
#include "store/economy/CurrencyController.h"

namespace LumaroSimulator::Scripts::Runtime::LicenseModule {

// Owned product licences (licenceData.PurchasedLicenseIds, in the order bought). Licence
// 1 is owned from the start; the others are bought with money once the shop level allows.
class ShopLicenceController {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using CurrencyController = LumaroSimulator::CurrencyModule::CurrencyController;
    using BadgeController = BadgeModule::BadgeController;
    using LicenseInfo = ShopModule::Scripts::Runtime::ShopData::LicenseInfo;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<CurrencyController>, std::shared_ptr<BadgeController>>;

    static constexpr const char* LICENSE_ATLAS = "SpriteAtlases/Licenses_SpriteAtlas";

    ShopLicenceController(std::shared_ptr<UserData> userData, std::shared_ptr<CurrencyController> currencyController,
                          std::shared_ptr<BadgeController> badgeController);

    // Pays the price (with the money warning when short) and takes the licence. A
    // licence already owned is refused without a charge, so a second tap costs nothing.
    bool TryPurchaseLicense(const LicenseInfo& info);
    // Points the product badges at the new goods and takes the licence.
    void PurchaseLicence(std::int32_t licenceId);

    bool IsLicencePurchased(std::int32_t licenceId) const;
    bool IsLicencePurchased(const LicenseInfo& info) const { return IsLicencePurchased(info.id); }
    bool IsLicenseUnlocked(const LicenseInfo& info) const;
    // "Licence {id}", or "Licence {id} Grey"; null when the atlas has no such picture.
    std::shared_ptr<engine::Sprite> GetLicenseSprite(const LicenseInfo& info, bool isGrayScale) const;

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<CurrencyController> _currencyController;
    std::shared_ptr<BadgeController> _badgeController;
    std::shared_ptr<engine::SpriteAtlas> _licenseSpriteAtlas;
};

}  // namespace LumaroSimulator::Scripts::Runtime::LicenseModule
