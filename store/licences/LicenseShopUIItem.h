/*
 * Declares the licence card, which is set up in steps: the card builder fills the handles,
 * Construct brings the controller and Initialize the licence. Refresh changes nothing until both
 * the controller and the licence are there.
 */
#pragma once
#include <memory>
#include <optional>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/ButtonWidgets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Text.h"
#include "store/licences/ShopLicenceController.h"

namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel {

// One licence card: picture, name, whole-dollar price and one of three buttons
// (owned, buy, or locked until the shop level).
class LicenseShopUIItem : public engine::Component, public KorvelInjector::InjectAttribute<LicenseShopUIItem> {
public:
    using ShopLicenceController = LicenseModule::ShopLicenceController;
    using LicenseInfo = ShopLicenceController::LicenseInfo;
    // The size the picture is fitted to, equal to the width of the picture box in the card
    // builder.
    static constexpr float PICTURE_SIZE = 175;

    // The handles are public because the builder sets them from outside; the card's methods check
    // each one for null before use.
    engine::Handle<engine::ui::Image> _image;
    engine::Handle<engine::ui::Text> _nameText;
    engine::Handle<engine::ui::Text> _priceText;
    engine::Handle<engine::ui::Text> _lockedButtonText;
    engine::Handle<KorvelGames::BaseProject::UI::BaseButtonUI> _ownedButton;
    engine::Handle<KorvelGames::BaseProject::UI::BaseButtonUI> _purchaseButton;
    engine::Handle<KorvelGames::BaseProject::UI::BaseButtonUI> _lockedButton;

    void Construct(std::shared_ptr<ShopLicenceController> shopLicenceController);
    void Initialize(const LicenseInfo& info);
    void Refresh();
    void OnClickedPurchase();
    // The three modes change only what the card shows, never who owns the licence.
    void SetPurchasedMode();
    void SetUnlockedMode();
    void SetLockedMode();
    // Returned even while the button is hidden, and null if the handle is empty.
    KorvelGames::BaseProject::UI::BaseButtonUI* GetButtonForTutorial() const { return _purchaseButton.Get(); }
    // Empty until the first Initialize.
    const std::optional<LicenseInfo>& Info() const { return _licenseInfo; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowOnly(KorvelGames::BaseProject::UI::BaseButtonUI* shown);
    void SetPicture(bool isGrayScale);

    std::shared_ptr<ShopLicenceController> _shopLicenceController;
    std::optional<LicenseInfo> _licenseInfo;
    // True while OnClickedPurchase is attached to the purchase button.
    bool _listening = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel
