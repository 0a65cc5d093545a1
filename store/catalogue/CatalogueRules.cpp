/*
 * Reads the shop's catalogue from JSON and checks it at two levels. ReadCatalogue parses each row
 * and passes it through CheckRow; a row that breaks a rule is logged as an error and left out. The
 * surviving rows then go through CheckCatalogue, whose findings are only warnings. MissingContent
 * is a separate check that compares the rows with the templates and sprites they refer to. The
 * checkers return lists of texts, and an empty list means nothing was found.
 */
#include "store/catalogue/CatalogueRules.h"

#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Sprite.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

namespace {

bool IsShelfType(ShelfType t) { return t == ShelfType::Hygiene || t == ShelfType::MakeUp || t == ShelfType::Tools; }
std::string Id(const ProductInfo& row) { return "id " + std::to_string(row.id); }

}  // namespace

// Gathers every broken rule instead of stopping at the first, so one run shows all that is wrong
// with a row. A row of unknown orderType gets only the common checks.
std::vector<std::string> CatalogueRules::CheckRow(const ProductInfo& row) {
    std::vector<std::string> broken;
    auto rule = [&](bool holds, const std::string& text) {
        if (!holds) broken.push_back(text);
    };
    const bool rack = row.orderType == OrderType::Furniture;
    rule(row.orderType == OrderType::Product || rack, "orderType must be 1 (goods) or 2 (rack)");
    rule(IsShelfType(row.shelfTypeId), "shelfTypeId must be 23, 24 or 25");
    rule(row.licence >= 1 && row.licence <= LICENCE_COUNT, "licence must be 1 to 4");
    rule(row.boxType >= 1, "boxType must be 1 or more");
    rule(!row.name.empty(), "name must not be empty");
    rule(row.unitCost > 0, "unitCost must be above 0");
    if (rack) {
        rule(IsRackId(row.id), "a rack's id must be 23, 24 or 25");
        rule(static_cast<std::int32_t>(row.shelfTypeId) == row.id, "a rack's shelfTypeId must equal its id");
        rule(row.countInBox == 1, "a rack's countInBox must be 1");
    } else if (row.orderType == OrderType::Product) {
        rule(row.id > 0 && !IsRackId(row.id), "a good's id must be above 0 and not 23, 24 or 25");
        rule(row.countInBox >= 2 && row.countInBox % 2 == 0, "countInBox must be even and at least 2");
        // Widening the first factor makes the product 64-bit; in 32 bits a huge grid could wrap
        // round.
        const std::int64_t grid = static_cast<std::int64_t>(row.widthInBox) * row.depthInBox * row.heightInBox;
        // Each side is tested on its own because two negative sides would cancel out: -2 x -3 x 2
        // is also 12.
        rule(row.widthInBox > 0 && row.depthInBox > 0 && row.heightInBox > 0 && grid == row.countInBox,
             "widthInBox x depthInBox x heightInBox must equal countInBox");
        rule(row.marketPrice > row.unitCost, "marketPrice must be above unitCost");
        // Uses 13 and 10 in place of 1.3 to stay in whole numbers. For the 10 cents in the
        // message, a price of 8 passes (104 against 100) and 7 fails (91).
        rule(static_cast<std::int64_t>(row.marketPrice) * 13 >= PRICE_SLIDER_MIN_CENTS * 10, "1.3 x marketPrice must be at least 10 cents");
        // With the message's figures, the highest price that passes is 32051 cents: 32051 x 13 x
        // 24 = 9999912, against a limit of 9999990.
        rule(static_cast<std::int64_t>(row.marketPrice) * 13 * MAX_PRODUCTS_PER_CUSTOMER <= CARD_KEYPAD_MAX_CENTS * 10,
             "24 products at 1.3 x marketPrice must stay within the card keypad's 9999.99");
    }
    return broken;
}

std::vector<std::string> CatalogueRules::CheckCatalogue(const ShopData& shopData) {
    std::vector<std::string> broken;
    const auto& rows = shopData.productsByLicense;

    std::set<std::int32_t> seen;
    for (const ProductInfo& row : rows)
        if (!seen.insert(row.id).second) broken.push_back(Id(row) + ": the id is used by an earlier row");

    for (std::int32_t rackId = 23; rackId <= 25; ++rackId) {
        const ProductInfo* rack = shopData.GetProductInfoById(rackId);
        // A row that has a rack's id but is not furniture counts as missing too.
        if (!rack || rack->orderType != OrderType::Furniture) broken.push_back("the rack row " + std::to_string(rackId) + " is missing");
    }

    const ProductInfo* first = shopData.GetProductInfoById(FIRST_PRODUCT_ID);
    if (!first) {
        broken.push_back("product 1 is missing");
    } else {
        const std::int64_t grid = static_cast<std::int64_t>(first->widthInBox) * first->depthInBox * first->heightInBox;
        if (first->orderType != OrderType::Product || first->licence != 1 ||
            (first->shelfTypeId != ShelfType::Hygiene && first->shelfTypeId != ShelfType::MakeUp) || first->boxType != FIRST_BOX_TYPE ||
            grid < FIRST_BOX_COUNT)
            broken.push_back("product 1 must be a licence-1 Hygiene or MakeUp good in box type 1 holding at least 10");
    }

    // One pass over the goods collects the three facts tested below; racks are skipped, so a
    // licence that unlocks only a rack still counts as having no goods.
    int licenceOneGoods = 0;
    bool affordable = false;
    std::set<std::int32_t> licencesWithGoods;
    for (const ProductInfo& row : rows) {
        if (row.orderType != OrderType::Product) continue;
        licencesWithGoods.insert(row.licence);
        if (row.licence != 1) continue;
        ++licenceOneGoods;
        // Goods are priced by the full box: 10 pieces at 300 cents cost 3000 and fit the 40.00,
        // while 12 at 350 cost 4200 and do not.
        if (static_cast<std::int64_t>(row.countInBox) * row.unitCost <= NEW_GAME_MONEY) affordable = true;
    }
    if (licenceOneGoods < 2) broken.push_back("at least two licence-1 goods are needed");
    if (!affordable) broken.push_back("no licence-1 box is affordable with the new game's 40.00");
    for (std::int32_t licence = 1; licence <= LICENCE_COUNT; ++licence)
        if (!licencesWithGoods.count(licence)) broken.push_back("licence " + std::to_string(licence) + " has no goods");
    return broken;
}

std::vector<std::string> CatalogueRules::MissingContent(const ShopData& shopData) {
    std::vector<std::string> missing;
    // Loaded once for all rows. If the atlas itself is absent, both sprites of every row are
    // reported.
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>("SpriteAtlases/Products_SpriteAtlas");
    for (const ProductInfo& row : shopData.productsByLicense) {
        const std::string own = row.orderType == OrderType::Furniture ? "Racks/Rack_" + std::to_string(row.id)
                                                                       : "Products/Product_" + std::to_string(row.id);
        // Rows may share a box template, so one missing box can be listed several times, each time
        // under a different row's id.
        for (const std::string& path : {own, "Boxes/OrderBox_" + std::to_string(row.boxType)})
            if (!engine::Resources::HasTemplate(path)) missing.push_back(Id(row) + ": template \"" + path + "\"");
        for (const std::string& sprite : {"Product_" + std::to_string(row.id), "ShelfIcon_" + std::to_string(static_cast<int>(row.shelfTypeId))})
            if (!atlas || !atlas->GetSprite(sprite)) missing.push_back(Id(row) + ": sprite \"" + sprite + "\"");
    }
    return missing;
}

ShopData ReadCatalogue(const std::string& text) {
    using KorvelGames::BaseProject::SerializationModule::JsonValue;
    ShopData shopData;
    // The false turns off parse exceptions, so malformed text comes back as a discarded value and
    // is handled below with an empty shop.
    const JsonValue tree = JsonValue::parse(text, nullptr, false);
    if (tree.is_discarded() || !tree.is_array()) {
        engine::Log::Error("ShopData: the catalogue is not a JSON array of rows; the shop starts empty");
        return shopData;
    }
    std::set<std::int32_t> ids;
    for (std::size_t index = 0; index < tree.size(); ++index) {
        ProductInfo row;
        // The try block wraps a single row, so a row that cannot be converted costs only itself.
        try {
            KorvelGames::BaseProject::SerializationModule::FromJson(tree[index], row);
        } catch (const std::exception& e) {
            engine::Log::Error("ShopData: row " + std::to_string(index) + " left out: " + e.what());
            continue;
        }
        std::vector<std::string> broken = CatalogueRules::CheckRow(row);
        // The id is recorded even if the row broke a rule, so a later row with the same id is left
        // out as well, however sound it is. A row that failed conversion never gets this far and
        // claims no id.
        if (!ids.insert(row.id).second) broken.push_back("the id is used by an earlier row");
        if (!broken.empty()) {
            for (const std::string& rule : broken) engine::Log::Error("ShopData: row " + Id(row) + " left out: " + rule);
            continue;
        }
        shopData.productsByLicense.push_back(std::move(row));
    }
    // Runs on the kept rows only, so a rack rejected above is reported here again as missing. The
    // shop is returned either way.
    for (const std::string& rule : CatalogueRules::CheckCatalogue(shopData)) engine::Log::Warning("ShopData: " + rule);
    return shopData;
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
