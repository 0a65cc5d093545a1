/*
 * Fills one licence card and matches its look to the shop's state. Refresh asks the controller
 * about the licence and chooses one of three modes, and each mode shows a single button and a
 * coloured or grey picture. It runs on Initialize, when the card is enabled and after a successful
 * purchase.
 */
#include "store/licences/LicenseShopUIItem.h"

#include <string>

#include "framework/util/ImageHelper.h"
#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel {

void LicenseShopUIItem::Construct(std::shared_ptr<ShopLicenceController> shopLicenceController) {
    _shopLicenceController = std::move(shopLicenceController);
}

// Can be called again to give the card another licence. The click listener is added only the first
// time; a second one would try the purchase twice per click.
void LicenseShopUIItem::Initialize(const LicenseInfo& info) {
    gameObject()->SetActive(true);
    _licenseInfo = info;
    Refresh();
    if (auto* button = _purchaseButton.Get(); button && !_listening) {
        button->onClick.AddListener(this, &LicenseShopUIItem::OnClickedPurchase);
        _listening = true;
    }
}

void LicenseShopUIItem::Refresh() {
    if (!_licenseInfo || !_shopLicenceController) return;
    if (auto* t = _nameText.Get()) t->SetText(_licenseInfo->name);
    // The price is held in cents and the division drops the remainder: 1250 shows as "$12".
    if (auto* t = _priceText.Get()) t->SetText("$" + std::to_string(_licenseInfo->price / 100));
    // Ownership is asked first, so an owned licence shows as owned whatever the shop level is.
    if (_shopLicenceController->IsLicencePurchased(*_licenseInfo)) SetPurchasedMode();
    else if (_shopLicenceController->IsLicenseUnlocked(*_licenseInfo)) SetUnlockedMode();
    else SetLockedMode();
}

void LicenseShopUIItem::OnEnable() {
    if (_licenseInfo) Refresh();
}

void LicenseShopUIItem::OnDestroy() {
    if (auto* button = _purchaseButton.Get(); button && _listening) button->onClick.RemoveListener(this, &LicenseShopUIItem::OnClickedPurchase);
    _listening = false;
}

void LicenseShopUIItem::OnClickedPurchase() {
    if (!_licenseInfo || !_shopLicenceController) return;
    // A refused purchase leaves the card as it was.
    if (_shopLicenceController->TryPurchaseLicense(*_licenseInfo)) Refresh();
}

void LicenseShopUIItem::SetPurchasedMode() {
    ShowOnly(_ownedButton.Get());
    SetPicture(false);
}

void LicenseShopUIItem::SetUnlockedMode() {
    ShowOnly(_purchaseButton.Get());
    SetPicture(false);
}

void LicenseShopUIItem::SetLockedMode() {
    ShowOnly(_lockedButton.Get());
    if (auto* t = _lockedButtonText.Get()) t->SetText("SHOP LVL " + std::to_string(_licenseInfo->requiredLevel));
    SetPicture(true);
}

// Compares pointers, so a null `shown` hides all the buttons.
void LicenseShopUIItem::ShowOnly(KorvelGames::BaseProject::UI::BaseButtonUI* shown) {
    for (auto* button : {_ownedButton.Get(), _purchaseButton.Get(), _lockedButton.Get()})
        if (button) button->gameObject()->SetActive(button == shown);
}

// Needs the licence and the controller to be set; Refresh checks both before it chooses a mode.
void LicenseShopUIItem::SetPicture(bool isGrayScale) {
    auto* image = _image.Get();
    if (!image) return;
    image->SetSprite(_shopLicenceController->GetLicenseSprite(*_licenseInfo, isGrayScale));
    LumaroSimulator::Scripts::Runtime::Utility::ImageHelper::FixToBiggestSize(image, PICTURE_SIZE);
}

}  // namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel
