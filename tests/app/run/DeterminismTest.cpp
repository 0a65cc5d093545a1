#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/Options.h"
#include "app/Run.h"
#include "platform/engine/Log.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The network event log without its wall-clock stamps, one event a line.
std::string EventsWithoutWallClock(const std::string& path) {
    std::ifstream in(path);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line);
        j.erase("utc_ms");
        out += j.dump() + "\n";
    }
    return out;
}

struct RunResult {
    std::string save, events;
};

RunResult RunGame(const std::string& name, std::uint64_t seed, double seconds) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("lumaro-determinism-" + name + "-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/preferences.json") << R"({"PrivacyPolicy": 1})";
    app::Options o;
    o.headless = true;
    o.seconds = seconds;
    o.seed = seed;
    o.dataDir = dir;
    EXPECT_EQ(app::Run(o), 0);
    RunResult r{ReadAll(dir + "/UserData"), EventsWithoutWallClock(dir + "/sdk-events.jsonl")};
    std::filesystem::remove_all(dir);
    return r;
}

// A headless run is a function of its seed: the same seed gives the same save and the
// same network events, whatever the wall clock said.
TEST(HeadlessRunTest, TheSameSeedGivesTheSameSaveAndEventLog) {
    engine::Log::SetEcho(false);
    const double seconds = 75;  // past the splash, consent and several ad cycles
    RunResult a = RunGame("a", 7, seconds);
    RunResult b = RunGame("b", 7, seconds);
    engine::Log::SetEcho(true);
    ASSERT_FALSE(a.save.empty());
    ASSERT_FALSE(a.events.empty());
    EXPECT_EQ(a.save, b.save);
    EXPECT_EQ(a.events, b.events);
}

}  // namespace
