// The whole game played from a fresh data folder, as a person plays it (the steps are
// in JourneySteps.h): the nine tutorials, the shop, a day at the register; then the
// store found as it was left after a restart, and the ads the networks' log shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/JourneySteps.h"

namespace {

class Journey : public journey::JourneySteps {
protected:
    // Whether the log shows an ad of the format on screen.
    static bool Showed(const std::vector<nlohmann::json>& events, const std::string& format) {
        for (const auto& e : events)
            if (e.value("format", "") == format && e.value("op", "").find("show") != std::string::npos) return true;
        return false;
    }
    static bool Rewarded(const std::vector<nlohmann::json>& events) {
        for (const auto& e : events)
            if (e.value("op", "") == "rewarded_ad_received_reward" || e.value("op", "").find("reward") == 0) return true;
        return false;
    }
    void PrintProgress(const char* where) {
        std::printf("[journey] %s: %.0f s of game time, level %d, XP %d, money %d, store %s, day %d, %d cash and %d card sales\n", where,
                    engine().unscaledTime(), Data().ShopLevel, Data().XP, Data().wallet.Money, Day()->IsStoreOpen() ? "open" : "closed",
                    Data().userDayInfo.Day, cashSales, cardSales);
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

    // Quit and come back: the store is as it was left.
    ASSERT_NO_FATAL_FAILURE(RestartAndCompare());
    EXPECT_TRUE(Done(8));
    EXPECT_EQ(Data().licenceData.PurchasedLicenseIds.value_or(std::vector<std::int32_t>{}), (std::vector<std::int32_t>{1, 2}));

    // Below shop level 3 no full-screen ad and no banner was shown; the rewarded ad
    // the journey watched in the shop was shown and paid its reward.
    const auto events = NetworkEvents();
    EXPECT_FALSE(Showed(events, "interstitial"));
    EXPECT_FALSE(Showed(events, "banner"));
    EXPECT_TRUE(Rewarded(events));
    EXPECT_EQ(rewardsCollected, 1);
}

}  // namespace
