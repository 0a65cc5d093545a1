/*
 * Checks the calculations and records behind racks and shelves, with no scene or fixture: the
 * energy cost of a marked-up price, product slots on a shelf, the player's price list and the
 * default racks. Prices are whole cents.
 */
#include <gtest/gtest.h>

#include "store/prices/ShelfPriceUpdateUIPanel.h"
#include "store/racks/RackConfig.h"
#include "store/racks/UserProductPriceInfo.h"
#include "store/shelves/ShelfView.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime::RackModule;
using LumaroSimulator::Scripts::FloatingValue;

// The markup is a percentage of the market price: 220 is exactly 10 percent and costs 1, while 221
// is just above it and costs 2.
TEST(ShelfPriceEnergy, MarkupStepsAtMarketPrice200) {
    struct Case {
        int price, energy;
    };
    // 4, not 3, between 20 and 25 percent; each bound belongs to the lower step.
    for (Case c : {Case{150, 0}, {200, 0}, {201, 1}, {210, 1}, {220, 1}, {221, 2}, {240, 2}, {241, 4}, {250, 4}, {251, 6}, {260, 6}})
        EXPECT_EQ(ShelfPriceUpdateUIPanel::GetCalculatedEnergy(c.price, 200), c.energy) << "price " << c.price;
}

// A market price of zero or below gives no base for a percentage, so the cost is 0.
TEST(ShelfPriceEnergy, NoMarketPriceCostsNothing) {
    EXPECT_EQ(ShelfPriceUpdateUIPanel::GetCalculatedEnergy(500, 0), 0);
    EXPECT_EQ(ShelfPriceUpdateUIPanel::GetCalculatedEnergy(500, -10), 0);
}

TEST(ShelfSlots, TwelveToABoxFillTwoRowsFromPlusX) {
    const engine::Vector3 s(1.8f, 0.4f, 0.4f);
    const float column = s.x / 6;
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(0, 12, s).x, s.x / 2 - column / 2);
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(0, 12, s).z, s.z / 4);
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(5, 12, s).x, s.x / 2 - column / 2 - 5 * column);
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(6, 12, s).x, s.x / 2 - column / 2);
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(6, 12, s).z, -s.z / 4);
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(11, 12, s).y, 0);
}

// Rows are half the depth apart, 0.4 / 2 = 0.2. With five to a box, slot 4 lies in row 2 counted
// from 0, so its z is 0.1 - 2 * 0.2 = -0.3.
TEST(ShelfSlots, OddAndTinyBoxCounts) {
    const engine::Vector3 s(1.8f, 0.4f, 0.4f);
    // Five to a box: two a row, so the fifth opens a third row.
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(4, 5, s).z, s.z / 4 - s.z);
    // Below two to a box a row still holds one product.
    EXPECT_EQ(ShelfView::SlotsPerRow(1), 1);
    EXPECT_EQ(ShelfView::SlotsPerRow(0), 1);
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(1, 1, s).x, 0);
    EXPECT_FLOAT_EQ(ShelfView::SlotPosition(1, 1, s).z, s.z / 4 - s.z / 2);
}

TEST(ProductPrices, LookupFallsBackAndSetPriceReplacesTheFirstEntry) {
    UserProductPriceInfo prices;
    EXPECT_EQ(prices.GetCurrentProductPriceById(7, 150).ProductPrice.CentValue, 150);
    EXPECT_FALSE(prices.ProductPriceInfos.has_value()) << "a lookup stores nothing";
    prices.SetPrice(7, 240);
    prices.SetPrice(3, 99);
    // Product 7 is priced again, so its entry at index 0 is replaced in place and the list stays
    // at two.
    prices.SetPrice(7, 250);
    ASSERT_EQ(prices.ProductPriceInfos->size(), 2u);
    EXPECT_EQ((*prices.ProductPriceInfos)[0].ProductId, 7);
    EXPECT_EQ(prices.GetCurrentProductPriceById(7, 150).ProductPrice.CentValue, 250);
    EXPECT_TRUE(prices.HasPrice(3));
    EXPECT_FALSE(prices.HasPrice(4));
}

TEST(RackRecords, NewGameRacksAndShelfKinds) {
    auto first = RackConfig::GetInitialRack();
    auto second = RackConfig::GetSecondRack();
    EXPECT_EQ(first.id, 23);
    EXPECT_EQ(first.userTransformInfo.position, (KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo::UserVector3Info{91.467f, 0.128f, 41.928f}));
    EXPECT_EQ(first.userTransformInfo.eulerAngles.y, 180);
    EXPECT_EQ(second.id, 24);
    EXPECT_EQ(second.userTransformInfo.position, (KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo::UserVector3Info{94.165f, 0.128f, 45.434f}));
    EXPECT_EQ(second.userTransformInfo.eulerAngles.y, 90);
    for (const auto& rack : {first, second}) {
        ASSERT_EQ(rack.Shelves->size(), 4u);
        for (const auto& shelf : *rack.Shelves) EXPECT_EQ(shelf, (UserRackInfo::ShelfInfo{0, -1}));
    }
    EXPECT_EQ(static_cast<int>(first.GetShelfType()), 23);
    // Rack ids double as shelf types: 23 converts, while 26 has no matching type and throws.
    UserRackInfo::RackInfo odd;
    odd.id = 26;
    EXPECT_THROW((void)odd.GetShelfType(), std::invalid_argument);
}

}  // namespace
