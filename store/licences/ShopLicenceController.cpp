/*
 * Decides whether a licence is owned, unlocked or payable, and records purchases in the user's
 * saved data. TryPurchaseLicense checks ownership, then charges, then hands over to
 * PurchaseLicence, which raises the badges and stores the id. Ownership is read from that same id
 * list, so a purchase counts at once.
 */
#include "store/licences/ShopLicenceController.h"

#include <algorithm>

#include "platform/engine/Resources.h"

namespace LumaroSimulator::Scripts::Runtime::LicenseModule {

using BadgeModule::BadgeId;

ShopLicenceController::ShopLicenceController(std::shared_ptr<UserData> userData, std::shared_ptr<CurrencyController> currencyController,
                                             std::shared_ptr<BadgeController> badgeController)
    : _userData(std::move(userData)), _currencyController(std::move(currencyController)), _badgeController(std::move(badgeController)) {
    // Only a missing list is filled; an existing one is kept, even if empty. The other methods
    // dereference the list unchecked and rely on this.
    if (!_userData->licenceData.PurchasedLicenseIds) _userData->licenceData.PurchasedLicenseIds = std::vector<std::int32_t>{1};
    _licenseSpriteAtlas = engine::Resources::Load<engine::SpriteAtlas>(LICENSE_ATLAS);
}

// The shop level is not tested here; IsLicenseUnlocked answers that separately. When the payment
// is refused, neither the badges nor the id list change.
bool ShopLicenceController::TryPurchaseLicense(const LicenseInfo& info) {
    if (IsLicencePurchased(info)) return false;
    if (!_currencyController->TryPurchaseWithMoney(info.price, true)) return false;
    PurchaseLicence(info.id);
    return true;
}

// Neither charges nor looks for duplicates: a second call with the same id appends it again.
void ShopLicenceController::PurchaseLicence(std::int32_t licenceId) {
    _badgeController->TryAddBadge(BadgeId::ProductSection);
    _badgeController->TryAddBadge(BadgeId::ProductTab);
    _userData->licenceData.PurchasedLicenseIds->push_back(licenceId);
}

bool ShopLicenceController::IsLicencePurchased(std::int32_t licenceId) const {
    const auto& ids = *_userData->licenceData.PurchasedLicenseIds;
    return std::find(ids.begin(), ids.end(), licenceId) != ids.end();
}

// The bound is inclusive: shop level 2 unlocks a licence that requires level 2.
bool ShopLicenceController::IsLicenseUnlocked(const LicenseInfo& info) const { return _userData->ShopLevel >= info.requiredLevel; }

// Id 3 asks for "Licence 3", or "Licence 3 Grey" in greyscale. Also null when the atlas itself did
// not load.
std::shared_ptr<engine::Sprite> ShopLicenceController::GetLicenseSprite(const LicenseInfo& info, bool isGrayScale) const {
    if (!_licenseSpriteAtlas) return nullptr;
    return _licenseSpriteAtlas->GetSprite("Licence " + std::to_string(info.id) + (isGrayScale ? " Grey" : ""));
}

}  // namespace LumaroSimulator::Scripts::Runtime::LicenseModule
