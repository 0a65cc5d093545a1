#include "tests/store/StoreFixture.h"

namespace {

using StoreFixtureTest = storetest::StoreFixture;

// The fixture's own contract, which every store scenario test leans on: a save given
// to Launch is what the game starts from, and Relaunch starts from what the game wrote.
TEST_F(StoreFixtureTest, LaunchReadsTheGivenSaveAndRelaunchReadsWhatTheGameWrote) {
    Launch(R"({"wallet": {"Money": 12345, "Energy": 7}})");
    EXPECT_EQ(Find<LumaroSimulator::Scripts::Runtime::SplashModule::SplashCanvas>(true)->gameObject()->activeInHierarchy(), false);
    SaveNow();
    auto saved = SavedGame();
    ASSERT_TRUE(saved.contains("wallet"));
    EXPECT_EQ(saved["wallet"]["Money"], 12345);
    EXPECT_EQ(saved["wallet"]["Energy"], 7);

    Relaunch();
    Quit();
    saved = SavedGame();
    EXPECT_EQ(saved["wallet"]["Money"], 12345) << "the relaunch starts from the save the game wrote";
}

}  // namespace
