/*
 * Lets a view fill licence cards by slot number: Capacity gives the slots in a row, and GetItem
 * reaches the card in one of them.
 */
#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "store/licences/LicenseShopUIItem.h"

namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel {

// One row of licence cards ("UI/LicensesRowItem"); its cards start hidden.
class LicensesRowItem : public engine::Component {
public:
    std::vector<engine::Handle<LicenseShopUIItem>> Items;

    int Capacity() const { return static_cast<int>(Items.size()); }
    // Valid for 0 to Capacity() - 1; at() throws std::out_of_range beyond that. An unset handle
    // gives null, so callers test the result.
    LicenseShopUIItem* GetItem(int index) const { return Items.at(static_cast<std::size_t>(index)).Get(); }

    void Awake() override {
        for (auto& item : Items)
            if (auto* card = item.Get()) card->gameObject()->SetActive(false);
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel
