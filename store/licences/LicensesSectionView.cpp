/*
 * Builds the licence cards from the catalogue and clears the section's badge when its tab is
 * opened. Construct supplies the shop data and row template that Awake needs to lay out rows;
 * GetLicenseItem later finds a card with the same index arithmetic. Rows are kept in _cachedRows,
 * so a repeated Awake can fill them again instead of creating new ones. The button listener is
 * tracked by _listening, which pairs the add in Awake with the removal in OnDestroy.
 */
#include "store/licences/LicensesSectionView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

const std::vector<ShopData::LicenseInfo>& LicensesSectionView::mockLicenses() {
    static const std::vector<ShopData::LicenseInfo> table{
        {1, "Licence 1", 0, 0}, {2, "Licence 2", 2000, 2}, {3, "Licence 3", 20000, 4}, {4, "Licence 4", 40000, 6}};
    return table;
}

// Has to run before Awake: without the shop data or the template, Awake wires the button but lays
// out no cards.
void LicensesSectionView::Construct(std::shared_ptr<ShopData> shopData, std::shared_ptr<BadgeController> badgeController) {
    _shopData = std::move(shopData);
    _badgeController = std::move(badgeController);
    _rowTemplate = engine::Resources::LoadTemplate<LicensesRowItem>(ROW_TEMPLATE);
}

void LicensesSectionView::Awake() {
    if (auto* button = _licensesSectionButton.Get(); button && !_listening) {
        button->onClick.AddListener(this, &LicensesSectionView::OnLicenseTabSelected);
        _listening = true;
    }
    if (!_shopData || !_rowTemplate) return;
    // Fills the shared ShopData itself, so its other holders see these licences too. A list that
    // is present but empty is kept and gives no rows.
    if (!_shopData->licenses) _shopData->licenses = mockLicenses();

    // Hide the old rows first; the loop below shows again only those it needs, so a shorter list
    // leaves no stale rows visible.
    for (auto& row : _cachedRows)
        if (auto* r = row.Get()) r->gameObject()->SetActive(false);

    const int capacity = _rowTemplate->Capacity();
    // A template without cards would make the modulo and division below divide by zero.
    if (capacity <= 0) return;
    LicensesRowItem* row = nullptr;
    const auto& licenses = *_shopData->licenses;
    // With a capacity of 3 and four licences, indices 0 to 2 fill row 0 and index 3 opens row 1 at
    // slot 0. Slots 1 and 2 of that row are not initialised. Index 0 has slot 0, so row is set
    // before its first use.
    for (int i = 0; i < static_cast<int>(licenses.size()); ++i) {
        const int slot = i % capacity;
        if (slot == 0) {
            const auto rowIndex = static_cast<std::size_t>(i / capacity);
            if (rowIndex < _cachedRows.size() && _cachedRows[rowIndex]) {
                row = _cachedRows[rowIndex].Get();
                row->gameObject()->SetActive(true);
            } else {
                row = engine::Engine::Current().Instantiate(_rowTemplate, _rowRoot.Get());
                _cachedRows.emplace_back(row);
            }
        }
        if (LicenseShopUIItem* card = row->GetItem(slot)) card->Initialize(licenses[static_cast<std::size_t>(i)]);
    }
}

void LicensesSectionView::OnDestroy() {
    if (auto* button = _licensesSectionButton.Get(); button && _listening)
        button->onClick.RemoveListener(this, &LicensesSectionView::OnLicenseTabSelected);
    _listening = false;
}

void LicensesSectionView::OnLicenseTabSelected() { DisplayTab(ShopPanelTab::License); }

// The tab argument is ignored: whichever tab is passed, the licence badge is the one removed.
void LicensesSectionView::DisplayTab(ShopPanelTab) {
    if (_badgeController) _badgeController->TryRemoveBadge(LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId::LicenseSection);
}

// With a capacity of 3, index 4 is slot 1 of row 1. The index is checked against the rows, not the
// licences, so a spare slot in the last row can return a card that holds no licence.
LicensesSectionView::LicenseShopUIItem* LicensesSectionView::GetLicenseItem(int index) const {
    if (!_rowTemplate || _rowTemplate->Capacity() <= 0 || index < 0) return nullptr;
    const auto rowIndex = static_cast<std::size_t>(index / _rowTemplate->Capacity());
    if (rowIndex >= _cachedRows.size() || !_cachedRows[rowIndex]) return nullptr;
    return _cachedRows[rowIndex]->GetItem(index % _rowTemplate->Capacity());
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
