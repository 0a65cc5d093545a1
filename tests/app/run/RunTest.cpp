#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Run.h"
#include "platform/engine/Log.h"
#include "tests/framework/persistence/SaveFixtures.h"

namespace {

// A quit whose save fails loses the player's progress: the run says so plainly and
// exits with status 1 instead of reporting a save that did not happen.
TEST(HeadlessRunTest, AFinalSaveThatFailsIsSaidPlainlyAndTheExitStatusIsOne) {
    engine::Log::SetEcho(false);
    const std::string dir = (std::filesystem::temp_directory_path() / ("lumaro-run-test-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/preferences.json") << R"({"PrivacyPolicy": 1})";
    app::Options o;
    o.headless = true;
    o.frames = 30;
    o.dataDir = dir;
    {
        engine::LogCapture log;
        EXPECT_EQ(app::Run(o), 0);
        EXPECT_TRUE(log.Contains("lumaro: saved game"));
    }
    {
        engine::LogCapture log;
        int status = 0;
        {
            persist_test::FileSizeLimit full(16);  // the disk is full
            status = app::Run(o);
        }
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(log.Contains("the game was NOT saved"));
        EXPECT_FALSE(log.Contains("lumaro: saved game"));
    }
    engine::Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}

}  // namespace
