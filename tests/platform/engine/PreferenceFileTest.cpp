/*
 * Checks how a preference store and the JSON reader treat awkward files: numbers out of range,
 * values of other kinds, damaged text, and paths that are not ordinary files. Each preference test
 * writes raw text first and then builds a store on that path, so the store meets the file as a
 * fresh start would. Results are read through the store, through the captured log, or straight
 * from disk where the written file itself matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Headless.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Storage.h"

namespace {

namespace fs = std::filesystem;

class PreferenceFileTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }
    // Not preferences.json, the name the engine's own store uses in the same directory, so the two
    // do not overwrite each other.
    std::string Path() const { return headless.dataDir() + "/prefs-under-test.json"; }
    engine::Headless headless;
};

// 4294967297 narrowed to 32 bits is 1: it would read as an accepted privacy policy.
TEST_F(PreferenceFileTest, IntegersOutsideThirtyTwoBitsReadAsAbsentAndAreLogged) {
    // Low is one below the smallest 32-bit value; Max and Min are exactly the limits and must be
    // accepted.
    engine::Storage::WriteAllText(Path(), R"({"PrivacyPolicy": 4294967297, "Low": -2147483649, "Max": 2147483647, "Min": -2147483648})");
    // Made before the store, so that messages logged while the file is being read are caught.
    engine::LogCapture log;
    engine::PreferenceStore prefs(Path());
    EXPECT_EQ(prefs.GetInt("PrivacyPolicy", 0), 0);
    EXPECT_FALSE(prefs.HasKey("PrivacyPolicy"));
    EXPECT_EQ(prefs.GetInt("Low", 5), 5);
    EXPECT_EQ(prefs.GetInt("Max"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign
    // is applied.
    EXPECT_EQ(prefs.GetInt("Min"), -2147483647 - 1);
    EXPECT_TRUE(log.Contains("PrivacyPolicy"));
    EXPECT_TRUE(log.Contains("Low"));
}

// Values of kinds the store cannot hold are written back as they were, unless the
// game sets or deletes the key.
TEST_F(PreferenceFileTest, ValuesTheStoreCannotHoldSurviveAWriteBack) {
    // 1e300 is far above the largest float, about 3.4e38, and 9007199254740993 is 2^53 + 1, which
    // a double cannot hold exactly.
    engine::Storage::WriteAllText(Path(), R"({"Flag": true, "Nothing": null, "List": [1, 2], "Huge": 1e300, "Big": 9007199254740993, "Name": "x", "Gone": [3]})");
    engine::PreferenceStore prefs(Path());
    EXPECT_EQ(prefs.GetFloat("Huge", -1.0f), -1.0f);
    prefs.SetString("Name", "y");
    // Setting a key replaces the value that would otherwise be written back, so Big ends as 4.
    prefs.SetInt("Big", 4);
    prefs.DeleteKey("Gone");
    ASSERT_TRUE(prefs.Save());
    // Parsed straight from disk, since the store does not offer the values it only carries along.
    auto written = nlohmann::json::parse(*engine::Storage::ReadAllText(Path()));
    EXPECT_EQ(written["Flag"], true);
    EXPECT_TRUE(written["Nothing"].is_null());
    EXPECT_EQ(written["List"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(written["Huge"].get<double>(), 1e300);
    EXPECT_EQ(written["Big"], 4);
    EXPECT_EQ(written["Name"], "y");
    EXPECT_FALSE(written.contains("Gone"));
}

// Losing the file would regenerate the player's id and forget the accepted policy.
TEST_F(PreferenceFileTest, AnUnreadableFileIsKeptAsideWithAWarning) {
    // The closing brace is missing, as in a write that was cut short.
    const std::string damaged = "{\"OfflineUserId\": \"abc\", \"PrivacyPolicy\": 1";
    engine::Storage::WriteAllText(Path(), damaged);
    engine::LogCapture log;
    engine::PreferenceStore prefs(Path());
    EXPECT_FALSE(prefs.HasKey("OfflineUserId"));
    // The copy's name ends in the engine clock's seconds, so the name built here has to use the
    // same second as the store did.
    std::string kept = Path() + ".unreadable-" + std::to_string(engine::Time::UtcNowSeconds());
    EXPECT_EQ(engine::Storage::ReadAllText(kept).value_or(""), damaged);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(kept));
    prefs.SetString("OfflineUserId", "new");
    // Writes a new file at the original path, which must leave the copy alone.
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(engine::Storage::ReadAllText(kept).value_or(""), damaged) << "the copy outlives the next write";
}

// Every JSON file goes through one reader with the same limits.
TEST(JsonFileTest, RefusesWhatIsNotARegularFileOfBoundedSize) {
    engine::Headless headless;
    const std::string dir = headless.dataDir();
    std::string error;
    EXPECT_FALSE(engine::JsonFile::ReadText(dir, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // This device never reports an end, so reading until the end would not return.
    EXPECT_FALSE(engine::JsonFile::ReadText("/dev/zero", &error));
    EXPECT_NE(error.find("/dev/zero"), std::string::npos) << error;
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here.
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(engine::JsonFile::ReadText(fifo, &error)) << "a FIFO is refused, not waited on";
    const std::string big = dir + "/big.json";
    // One byte over the limit. The message has to name the path and the limit, which shows that
    // the size was the reason and not the blank content.
    engine::Storage::WriteAllText(big, std::string(engine::JsonFile::MAX_FILE_BYTES + 1, ' '));
    EXPECT_FALSE(engine::JsonFile::ReadText(big, &error));
    EXPECT_NE(error.find(big), std::string::npos);
    EXPECT_NE(error.find(std::to_string(engine::JsonFile::MAX_FILE_BYTES)), std::string::npos) << "names the limit: " << error;
    EXPECT_FALSE(engine::JsonFile::ReadText(dir + "/missing.json", &error));

    // The brackets balance, so only the nesting depth of 300 can be the reason for refusal.
    EXPECT_FALSE(engine::JsonFile::Parse(std::string(300, '[') + std::string(300, ']'), &error));
    // The explicit length keeps the NUL and the x after it; without it the string would end at
    // "{}", which is valid.
    EXPECT_FALSE(engine::JsonFile::Parse(std::string("{}\0x", 4), &error));
    EXPECT_FALSE(engine::JsonFile::Parse("{} {}", &error));
    // Brackets inside a string are not nesting, and blanks around the value are allowed.
    auto ok = engine::JsonFile::Parse(" {\"a\": [1, \"[{\"]} \n", &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["a"][1], "[{");
}

}  // namespace
