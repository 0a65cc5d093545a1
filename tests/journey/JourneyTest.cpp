// The whole game played from a fresh data folder, as a person plays it (the steps are
// in JourneySteps.h): the nine tutorials, the shop, a day at the register; then the
// store found as it was left after a restart, and the ads the networks' log shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/JourneySteps.h"

namespace {

class Journey : public journey::JourneySteps {
protected:
    void PrintProgress(const char* where) {
        int stocked = 0;
        for (auto* rack : Resolve<journey::names::RackController>()->RackViews())
            for (auto* shelf : rack->Shelves()) stocked += shelf->ProductCount();
        std::printf("[journey] %s: %.0f s of game time, level %d, XP %d, money %d, store %s, day %d, %d on the racks, %d cash and %d card sales\n",
                    where, engine().unscaledTime(), Data().ShopLevel, Data().XP, Data().wallet.Money, Day()->IsStoreOpen() ? "open" : "closed",
                    Data().userDayInfo.Day, stocked, cashSales, cardSales);
    }
};

TEST_F(Journey, FromAFreshFolderThroughTheGame) {
    ASSERT_NO_FATAL_FAILURE(AcceptThePolicy());
    ASSERT_NO_FATAL_FAILURE(PlayWelcome());
    ASSERT_NO_FATAL_FAILURE(PlayPlaceProduct());
    ASSERT_NO_FATAL_FAILURE(PlaySetPrice());
    ASSERT_NO_FATAL_FAILURE(PlayOpenStore());
    ASSERT_NO_FATAL_FAILURE(PlayTwoCustomers());
    ASSERT_NO_FATAL_FAILURE(PlayRestock());
    PrintProgress("restocked");
    ASSERT_NO_FATAL_FAILURE(PlayFiveCustomers());
    PrintProgress("five customers");
    ASSERT_NO_FATAL_FAILURE(PlayLicence());
    PrintProgress("licence");
    ASSERT_NO_FATAL_FAILURE(PlayFurniture());
    PrintProgress("furniture");
    ASSERT_NO_FATAL_FAILURE(ServeCashAndCard());
    ASSERT_NO_FATAL_FAILURE(CloseAndEndTheDay());
    ASSERT_NO_FATAL_FAILURE(StartTheNextDay());
    PrintProgress("day ended");
    EXPECT_GT(cashSales, 0);
    EXPECT_GT(cardSales, 0);
    for (int id = 1; id <= 9; ++id) EXPECT_TRUE(Done(id)) << "tutorial " << id;

    // Quit and come back: the store is as it was left, the new rack with it.
    ASSERT_NO_FATAL_FAILURE(RestartAndCompare());
    EXPECT_EQ(Resolve<journey::names::RackController>()->RackViews().size(), 3u);
    EXPECT_EQ(Data().licenceData.PurchasedLicenseIds.value_or(std::vector<std::int32_t>{}), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Data().userDayInfo.Day, 2);

    // Below shop level 3 no full-screen ad and no banner was shown; the rewarded ads
    // the journey watched in the shop were shown and paid.
    const auto below3 = NetworkEvents(0, loggedBelowLevel3);
    EXPECT_FALSE(Showed(below3, "interstitial"));
    EXPECT_FALSE(Showed(below3, "banner"));
    EXPECT_TRUE(Showed(below3, "rewarded"));
    EXPECT_TRUE(Rewarded(below3));
    EXPECT_GE(rewardsCollected, 1);

    // At level 3 (set in the save if play has not reached it) the banner shows after
    // the splash, and ending the next day brings the day-end interstitial.
    ASSERT_NO_FATAL_FAILURE(RestartAtLevelThree());
    ASSERT_TRUE(RunUntil([&] { return Showed(NetworkEvents(logged), "banner"); }, FramesOf(10))) << "no banner at level 3";
    ASSERT_NO_FATAL_FAILURE(OpenTheStoreAndSit());
    ASSERT_NO_FATAL_FAILURE(CloseAndEndTheDay(900));
    ASSERT_TRUE(RunUntil([&] { return Showed(NetworkEvents(logged), "interstitial"); }, FramesOf(10))) << "no interstitial at the day's end";
    PrintProgress("level 3");
}
}  // namespace
