#include <gtest/gtest.h>

#include "store/prices/ShelfPriceUpdateUIPanel.h"
#include "store/racks/RackConfig.h"
#include "store/shelves/ShelfView.h"

namespace {
using namespace LumaroSimulator::Scripts::Runtime::RackModule;
}

TEST(RackRules, Compiles) { EXPECT_EQ(ShelfPriceUpdateUIPanel::GetCalculatedEnergy(200, 200), 0); }
