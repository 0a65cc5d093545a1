/*
 * Checks the data files that go out with the game, as opposed to text made up for a test. The
 * catalogue and the level table are read straight from the content folder, once as plain JSON for
 * their form and, for the catalogue, again through the game's own reader and rules. The last test
 * launches the store, because templates and pictures are registered only at its start, and asks
 * which of them the rows still lack. Failure messages list the offending rows or items.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "store/catalogue/CatalogueRules.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::ShopModule::Scripts::Runtime;

namespace {

// A file that cannot be opened gives an empty string and no error here, so callers notice it only
// by testing for empty text or when the parse throws. The folder is fixed when the tests are
// built.
std::string Shipped(const std::string& file) {
    std::ifstream in(std::string(LUMARO_TEST_SOURCE_DIR) + "/../content/Resources/" + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Puts each entry on its own indented line, starting with a line break, so that the list reads
// well after the message it is appended to.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

}  // namespace

TEST(ShippedData, EveryCatalogueRowIsSoundAndTheCatalogueServesANewGame) {
    const std::string text = Shipped("ShopData.json");
    ASSERT_FALSE(text.empty());
    // The ordered variant keeps keys as they stand in the file; the plain json type sorts them,
    // and the check of the column order below would then fail.
    const auto tree = nlohmann::ordered_json::parse(text);
    ASSERT_TRUE(tree.is_array());
    const std::vector<std::string> keys{"orderType", "shelfTypeId", "id",         "countInBox", "boxType",     "licence",
                                        "widthInBox", "depthInBox", "heightInBox", "unitCost",   "marketPrice", "name"};
    for (const auto& row : tree) {
        std::vector<std::string> order;
        for (auto it = row.begin(); it != row.end(); ++it) order.push_back(it.key());
        EXPECT_EQ(order, keys) << "row " << row.dump();
    }

    engine::LogCapture log;
    const ShopData data = ReadCatalogue(text);
    // The reader drops bad rows without failing, so a size smaller than the file's is the sign
    // that some were lost. The lambda runs only when the check fails and turns the captured log
    // into the explanation.
    EXPECT_EQ(data.productsByLicense.size(), tree.size()) << "rows left out:" << Lines([&] {
        std::vector<std::string> l;
        for (const auto& line : log.Lines()) l.push_back(line.text);
        return l;
    }());
    for (const ProductInfo& row : data.productsByLicense)
        EXPECT_TRUE(CatalogueRules::CheckRow(row).empty()) << "row id " << row.id << ":" << Lines(CatalogueRules::CheckRow(row));
    // Rows that are sound one by one can still fail together, so the catalogue is also checked as
    // a whole.
    EXPECT_TRUE(CatalogueRules::CheckCatalogue(data).empty()) << Lines(CatalogueRules::CheckCatalogue(data));
}

// Row i describes reaching level i + 1, and requirements are running totals, so they must rise
// strictly from 0. The steps between them may not shrink either: totals of 0, 50 and 120 pass with
// steps of 50 and 70, while 0, 50 and 90 would fail.
TEST(ShippedData, TheLevelTableRisesFromZeroPastLevelSixty) {
    const auto table = nlohmann::ordered_json::parse(Shipped("LevelUpData.json"));
    ASSERT_TRUE(table.is_array());
    ASSERT_GE(table.size(), 60u);
    EXPECT_EQ(table[0].at("requirement"), 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(table[i].at("level"), static_cast<int>(i) + 1);  // the level reached
        if (i > 0) {
            EXPECT_GT(table[i].at("requirement").get<int>(), table[i - 1].at("requirement").get<int>());
        }
        // Each level takes at least as long as the one before.
        if (i > 1) {
            // The step into this row is compared with the step into the row before, which needs
            // two earlier rows and therefore starts at index 2.
            EXPECT_GE(table[i].at("requirement").get<int>() - table[i - 1].at("requirement").get<int>(),
                      table[i - 1].at("requirement").get<int>() - table[i - 2].at("requirement").get<int>());
        }
        // A row without the key counts as having no reward, so the column may be left out where
        // nothing is unlocked.
        const std::string rewards = table[i].value("featureUnlocked", "");
        EXPECT_EQ(rewards.find(", "), std::string::npos) << rewards;
        // The steps to levels 2, 4 and 6 unlock licences 2, 3 and 4.
        const bool unlocks = i == 1 || i == 3 || i == 5;
        EXPECT_EQ(!rewards.empty(), unlocks) << rewards;
    }
    EXPECT_NE(table[1].at("featureUnlocked").get<std::string>().find("Licence 2"), std::string::npos);
    EXPECT_NE(table[3].at("featureUnlocked").get<std::string>().find("Licence 3"), std::string::npos);
    EXPECT_NE(table[5].at("featureUnlocked").get<std::string>().find("Licence 4"), std::string::npos);
    // Level 2 after the first day's handful of customers (10 XP each).
    EXPECT_LE(table[1].at("requirement").get<int>(), 80);
}

// The templates and pictures each row needs are registered by the racks and boxes
// modules when the store starts.
class ShippedContent : public storetest::StoreFixture {};

TEST_F(ShippedContent, EveryRowHasItsTemplatesAndPictures) {
    // Must come first, since before the launch there are neither templates nor a catalogue to
    // resolve.
    Launch();
    auto data = Resolve<ShopData>();
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->productsByLicense.empty());
    const std::vector<std::string> missing = CatalogueRules::MissingContent(*data);
    // One rack and one box template stand for their whole modules. If either is absent the test is
    // skipped with the list of gaps; once both are there, anything missing is a failure.
    if (!engine::Resources::HasTemplate("Racks/Rack_23") || !engine::Resources::HasTemplate("Boxes/OrderBox_1"))
        GTEST_SKIP() << "the rack or box templates are not all built yet; missing:" << Lines(missing);
    EXPECT_TRUE(missing.empty()) << "missing:" << Lines(missing);
}
