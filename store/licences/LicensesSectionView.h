#pragma once
#include <memory>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Selectable.h"
#include "store/badges/BadgeController.h"
#include "store/catalogue/ShopData.h"
#include "store/licences/LicensesRowItem.h"
#include "store/shop/ShopPanelSectionView.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The shop's licence section: one card per licence, laid out in rows of the row
// template's capacity. Built once, when the section is first shown.
class LicensesSectionView : public ShopPanelSectionView, public KorvelInjector::InjectAttribute<LicensesSectionView> {
public:
    using BadgeController = LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeController;
    using LicensesRowItem = LumaroSimulator::Scripts::Runtime::UI::ShopPanel::LicensesRowItem;
    using LicenseShopUIItem = LumaroSimulator::Scripts::Runtime::UI::ShopPanel::LicenseShopUIItem;
    static constexpr const char* ROW_TEMPLATE = "UI/LicensesRowItem";

    // The licences on sale while the catalogue lists none.
    static const std::vector<ShopData::LicenseInfo>& mockLicenses();

    engine::Handle<engine::ui::Button> _licensesSectionButton;
    engine::Handle<engine::GameObject> _rowRoot;

    void Construct(std::shared_ptr<ShopData> shopData, std::shared_ptr<BadgeController> badgeController);
    void Awake() override;
    void OnDestroy() override;

    void OnLicenseTabSelected();
    void DisplayTab(ShopPanelTab tab) override;
    // Card index % capacity of cached row index / capacity.
    LicenseShopUIItem* GetLicenseItem(int index) const;
    const std::vector<engine::Handle<LicensesRowItem>>& CachedRows() const { return _cachedRows; }

private:
    std::shared_ptr<ShopData> _shopData;
    std::shared_ptr<BadgeController> _badgeController;
    const LicensesRowItem* _rowTemplate = nullptr;
    std::vector<engine::Handle<LicensesRowItem>> _cachedRows;
    bool _listening = false;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
