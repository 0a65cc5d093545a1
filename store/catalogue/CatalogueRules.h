#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "store/catalogue/ShopData.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

// The rules the shipped catalogue must meet for the store to work: what each row must
// hold, and what the whole catalogue must offer a new game. The loader leaves a row
// that breaks a row rule out; the data test checks both kinds.
struct CatalogueRules {
    static constexpr std::int32_t NEW_GAME_MONEY = 4000;
    static constexpr std::int32_t FIRST_PRODUCT_ID = 1;
    static constexpr std::int32_t FIRST_BOX_TYPE = 1;
    static constexpr std::int32_t FIRST_BOX_COUNT = 10;  // products in the starting box
    static constexpr std::int32_t LICENCE_COUNT = 4;
    // A customer carries at most 24 products priced at most 1.3 x the market price;
    // the card keypad takes at most 9999.99.
    static constexpr std::int64_t MAX_PRODUCTS_PER_CUSTOMER = 24;
    static constexpr std::int64_t CARD_KEYPAD_MAX_CENTS = 999999;
    static constexpr std::int32_t PRICE_SLIDER_MIN_CENTS = 10;

    // The broken rules of one row, each as a short sentence; empty when the row is sound.
    static std::vector<std::string> CheckRow(const ProductInfo& row);
    // The broken rules of the catalogue as a whole (rows are taken as they are).
    static std::vector<std::string> CheckCatalogue(const ShopData& shopData);
    // The templates and sprites the rows need that are not registered, one line each.
    static std::vector<std::string> MissingContent(const ShopData& shopData);

    static bool IsRackId(std::int32_t id) { return id >= 23 && id <= 25; }
};

// Reads the catalogue text: a JSON array of rows. A row that does not read or breaks a
// row rule is logged with its id and rule and left out, as is a row repeating an
// earlier id; text that is not a JSON array logs an error and gives no rows.
ShopData ReadCatalogue(const std::string& text);

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
