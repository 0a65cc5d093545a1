/*
 * Checks how catalogue text becomes product rows and which rows are refused. ReadCatalogue parses
 * the JSON, drops a row that is malformed, breaks a rule or repeats an id, and logs an error for
 * it while keeping the rest. CheckRow holds the rules for a single row and returns the text of
 * each one broken. The tests compare those texts word for word, so rewording a rule means changing
 * it here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "store/catalogue/CatalogueRules.h"

using namespace LumaroSimulator::ShopModule::Scripts::Runtime;

namespace {

// A sound goods row; tests break one field at a time.
ProductInfo Good(int id = 1) {
    // The values depend on one another: 3 x 2 x 2 equals the count of 12, and 200 is above the
    // cost of 125. A test that changes one of them may have to adjust its partner, or a second
    // rule breaks as well.
    ProductInfo p;
    p.orderType = OrderType::Product;
    p.shelfTypeId = ShelfType::Hygiene;
    p.id = id;
    p.countInBox = 12;
    p.boxType = 1;
    p.licence = 1;
    p.widthInBox = 3;
    p.depthInBox = 2;
    p.heightInBox = 2;
    p.unitCost = 125;
    p.marketPrice = 200;
    p.name = "Shampoo";
    return p;
}

}  // namespace

TEST(Catalogue, ReadsRowsByKeyInAnyOrderAndSkipsUnknownKeys) {
    engine::LogCapture log;
    // The second row lists its keys in reverse and has an extra one, so reading by position or
    // refusing unknown keys would fail here. The absence of errors shows that the extra key is
    // passed over silently.
    const ShopData data = ReadCatalogue(R"([
        {"orderType": 1, "shelfTypeId": 24, "id": 3, "countInBox": 16, "boxType": 2, "licence": 2, "widthInBox": 4,
         "depthInBox": 2, "heightInBox": 2, "unitCost": 120, "marketPrice": 220, "name": "Lipstick"},
        {"name": "Hygiene Rack", "marketPrice": 2500, "unitCost": 2500, "heightInBox": 1, "depthInBox": 1, "widthInBox": 1,
         "licence": 1, "boxType": 3, "countInBox": 1, "id": 23, "shelfTypeId": 23, "orderType": 2, "colour": "blue"}
    ])");
    ASSERT_EQ(data.productsByLicense.size(), 2u);
    const ProductInfo& lipstick = data.productsByLicense[0];
    EXPECT_EQ(lipstick.orderType, OrderType::Product);
    EXPECT_EQ(lipstick.shelfTypeId, ShelfType::MakeUp);
    EXPECT_EQ(lipstick.countInBox, 16);
    EXPECT_EQ(lipstick.boxType, 2);
    EXPECT_EQ(lipstick.licence, 2);
    EXPECT_EQ(lipstick.widthInBox * lipstick.depthInBox * lipstick.heightInBox, 16);
    EXPECT_EQ(lipstick.unitCost, 120);
    EXPECT_EQ(lipstick.marketPrice, 220);
    EXPECT_EQ(lipstick.name, "Lipstick");
    EXPECT_EQ(data.GetProductInfoById(23)->orderType, OrderType::Furniture);
    // Looking up an unknown id gives null rather than an error.
    EXPECT_EQ(data.GetProductInfoById(99), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(Catalogue, TheFirstRowOfAnIdWinsAndABoxCostsCountTimesUnitCost) {
    ShopData data;
    data.productsByLicense = {Good(7), Good(7)};
    data.productsByLicense[1].name = "Second";
    // Addresses are compared: the lookup returns a pointer into the list, so changing the list's
    // size can leave earlier results dangling.
    EXPECT_EQ(data.GetProductInfoById(7), &data.productsByLicense[0]);
    EXPECT_EQ(Good().GetPrice().CentValue, 1500);  // 12 x 125
}

TEST(Catalogue, TheLoaderLeavesOutBrokenRowsWithTheirIdAndRule) {
    engine::LogCapture log;
    // Five rows, of which three fail in different ways: a price below cost, an id already used,
    // and a count that is not a number. The two sound rows surround the broken ones, so reading
    // has to go on after a failure.
    const ShopData data = ReadCatalogue(R"([
        {"orderType": 1, "shelfTypeId": 23, "id": 1, "countInBox": 12, "boxType": 1, "licence": 1, "widthInBox": 3, "depthInBox": 2, "heightInBox": 2, "unitCost": 125, "marketPrice": 200, "name": "Shampoo"},
        {"orderType": 1, "shelfTypeId": 23, "id": 2, "countInBox": 12, "boxType": 1, "licence": 1, "widthInBox": 3, "depthInBox": 2, "heightInBox": 2, "unitCost": 300, "marketPrice": 200, "name": "Loss maker"},
        {"orderType": 1, "shelfTypeId": 23, "id": 1, "countInBox": 12, "boxType": 1, "licence": 1, "widthInBox": 3, "depthInBox": 2, "heightInBox": 2, "unitCost": 125, "marketPrice": 200, "name": "Twin"},
        {"orderType": 1, "shelfTypeId": 23, "id": 4, "countInBox": "many"},
        {"orderType": 1, "shelfTypeId": 23, "id": 5, "countInBox": 12, "boxType": 1, "licence": 1, "widthInBox": 3, "depthInBox": 2, "heightInBox": 2, "unitCost": 125, "marketPrice": 200, "name": "Soap"}
    ])");
    ASSERT_EQ(data.productsByLicense.size(), 2u);
    EXPECT_EQ(data.productsByLicense[0].name, "Shampoo");
    EXPECT_EQ(data.productsByLicense[1].name, "Soap");
    EXPECT_TRUE(log.Contains("row id 2 left out: marketPrice must be above unitCost"));
    EXPECT_TRUE(log.Contains("row id 1 left out: the id is used by an earlier row"));
    // This row could not be read, so it is named by its position counted from zero, not by its id
    // of 4.
    EXPECT_TRUE(log.Contains("row 3 left out"));
    // One error for each row left out, and none for the two that were kept.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST(Catalogue, TextThatIsNotAnArrayGivesAnEmptyCatalogueWithAnError) {
    // Empty text, an object, an array cut short and a bare null. The object and the null are valid
    // JSON, so it is not enough that the text parses.
    for (const char* text : {"", "{\"id\": 1}", "[{\"id\": 1", "null"}) {
        SCOPED_TRACE(text);
        // A new capture for each text, so a message from an earlier pass cannot satisfy the check.
        engine::LogCapture log;
        EXPECT_TRUE(ReadCatalogue(text).productsByLicense.empty());
        EXPECT_TRUE(log.Contains("ShopData: the catalogue is not a JSON array"));
    }
}

TEST(Catalogue, RowRules) {
    // Each case pairs a rule's exact text with the smallest change that breaks it. For the keypad
    // rule, 24 x 1.3 x 40000 cents comes to 12480.00, above the limit of 9999.99.
    const struct {
        const char* rule;
        void (*breakIt)(ProductInfo&);
    } cases[] = {
        {"shelfTypeId must be 23, 24 or 25", [](ProductInfo& p) { p.shelfTypeId = static_cast<ShelfType>(22); }},
        {"orderType must be 1 (goods) or 2 (rack)", [](ProductInfo& p) { p.orderType = static_cast<OrderType>(3); }},
        {"licence must be 1 to 4", [](ProductInfo& p) { p.licence = 5; }},
        {"countInBox must be even and at least 2", [](ProductInfo& p) {
             // Five is odd, which breaks the rule under test. The grid is set to 5 x 1 x 1 so that
             // the rule about the grid still holds.
             p.countInBox = 5;
             p.widthInBox = 5, p.depthInBox = 1, p.heightInBox = 1;
         }},
        {"widthInBox x depthInBox x heightInBox must equal countInBox", [](ProductInfo& p) { p.heightInBox = 3; }},
        {"marketPrice must be above unitCost", [](ProductInfo& p) { p.marketPrice = p.unitCost; }},
        {"24 products at 1.3 x marketPrice must stay within the card keypad's 9999.99", [](ProductInfo& p) { p.marketPrice = 40000; }},
        {"a good's id must be above 0 and not 23, 24 or 25", [](ProductInfo& p) { p.id = 24; }},
        {"name must not be empty", [](ProductInfo& p) { p.name.clear(); }},
    };
    // The unchanged row has to pass first; otherwise a failure below could not be put down to the
    // change made.
    EXPECT_TRUE(CatalogueRules::CheckRow(Good()).empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ProductInfo row = Good();
        c.breakIt(row);
        const auto broken = CatalogueRules::CheckRow(row);
        // Exactly one broken rule is expected, which also shows that the rules do not overlap. The
        // size is asserted because the next line reads the first element.
        ASSERT_EQ(broken.size(), 1u) << (broken.empty() ? "" : broken[0]);
        EXPECT_EQ(broken[0], c.rule);
    }

    // The id 25 is reserved for racks, and the shelf type is still 23, so the two disagree. A
    // count of 1 on a 12-cell grid raises no complaint, because the count rules are for goods.
    ProductInfo rack = Good(25);
    rack.orderType = OrderType::Furniture;
    rack.countInBox = 1;
    EXPECT_EQ(CatalogueRules::CheckRow(rack), (std::vector<std::string>{"a rack's shelfTypeId must equal its id"}));
}
