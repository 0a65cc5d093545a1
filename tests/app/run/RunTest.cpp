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

// The run's log speaks of this run: its network-event count does not grow with the
// events that earlier runs left in the same log file, and the engine demo, which has no
// privacy policy, does not say that play did not begin.
TEST(HeadlessRunTest, TheLogTellsOfThisRunOnly) {
    engine::Log::SetEcho(false);
    const std::string dir = (std::filesystem::temp_directory_path() / ("lumaro-run-log-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/preferences.json") << R"({"PrivacyPolicy": 1})";
    app::Options o;
    o.headless = true;
    o.frames = 90;
    o.dataDir = dir;
    auto fileLines = [&] {
        std::ifstream file(dir + "/sdk-events.jsonl");
        long lines = 0;
        for (std::string l; std::getline(file, l);) ++lines;
        return lines;
    };
    auto countedThisRun = [&] {
        engine::LogCapture log;
        EXPECT_EQ(app::Run(o), 0);
        for (const auto& line : log.Lines())
            if (auto at = line.text.find(" network events this run ("); at != std::string::npos)
                return std::stol(line.text.substr(line.text.find("lumaro: ") + 8, at));
        ADD_FAILURE() << "no network-event line";
        return -1L;
    };
    const long first = countedThisRun();
    const long afterFirst = fileLines();
    const long second = countedThisRun();
    // The file holds both runs, and each run's few calls of the final teardown come after
    // its report.
    const long teardown = afterFirst - first;
    EXPECT_GT(first, 10);
    EXPECT_GE(teardown, 0);
    EXPECT_LE(teardown, 2);
    EXPECT_EQ(second, fileLines() - afterFirst - teardown);

    o.demo = true;
    {
        engine::LogCapture log;
        EXPECT_EQ(app::Run(o), 0);
        EXPECT_FALSE(log.Contains("play did not begin"));
        EXPECT_FALSE(log.Contains("privacy policy"));
    }
    engine::Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}

}  // namespace
