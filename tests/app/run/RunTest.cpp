#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Run.h"
#include "platform/engine/Log.h"
#include "tests/framework/persistence/SaveFixtures.h"

namespace {

// An empty data folder of this test process, with the privacy policy accepted.
std::string FreshDataDir(const std::string& name) {
    const std::string dir = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/preferences.json") << R"({"PrivacyPolicy": 1})";
    return dir;
}

// A quit whose save fails loses the player's progress: the run says so plainly and
// exits with status 1 instead of reporting a save that did not happen.
TEST(HeadlessRunTest, AFinalSaveThatFailsIsSaidPlainlyAndTheExitStatusIsOne) {
    engine::Log::SetEcho(false);
    const std::string dir = FreshDataDir("lumaro-run-test");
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
    const std::string dir = FreshDataDir("lumaro-run-log");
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

// A headless run on a store that is open for the day reports the day's figures at quit,
// with the customers who came in and still carry products.
TEST(HeadlessRunTest, AnOpenStoreDayIsReportedWithItsFiguresAndTheCustomersInside) {
    engine::Log::SetEcho(false);
    const std::string dir = FreshDataDir("lumaro-run-day");
    std::ofstream(dir + "/UserData") << R"({"wallet": {"Money": 5000, "Energy": 100},
        "userRackInfo": {"RegisteredRacks": [{"id": 23, "userTransformInfo": {"position": {"x": 91.467, "y": 0.128, "z": 41.928},
            "eulerAngles": {"x": 0, "y": 180, "z": 0}}, "Shelves": [{"ProductCount": 10, "ProductId": 1}, {"ProductCount": 10, "ProductId": 2},
            {"ProductCount": 10, "ProductId": 4}, {"ProductCount": 10, "ProductId": 1}]}]},
        "userBoxInfo": {"RegisteredBoxes": []},
        "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]},
        "userDayInfo": {"Day": 2, "ElapsedTimeAfterStoreOpened": 10, "CustomerCount": 3, "SupplyCosts": -300, "TotalCost": -500,
            "Income": 1234, "IsStoreOpen": true}})";
    app::Options o;
    o.headless = true;
    o.seconds = 90.0;
    o.dataDir = dir;
    engine::LogCapture log;
    EXPECT_EQ(app::Run(o), 0);
    std::string day;
    for (const auto& line : log.Lines())
        if (line.text.rfind("lumaro: day 2 so far: ", 0) == 0) day = line.text;
    EXPECT_NE(day.find("3 customers served, income 12.34, costs -5.00 (supplies -3.00), profit 7.34; store open"), std::string::npos) << day;
    const auto inside = day.find(" customers in the store with products");
    ASSERT_NE(inside, std::string::npos) << day;
    const int carrying = std::stoi(day.substr(day.rfind("; ", inside) + 2));
    EXPECT_GT(carrying, 0) << day;
    EXPECT_LE(carrying, 4) << day;
    engine::Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}

}  // namespace
