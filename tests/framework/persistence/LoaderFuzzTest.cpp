/*
 * Feeds damaged JSON text to three loaders, the offline save database, the settings deserializer
 * and the preference store, and checks that none of them accepts it or loses it. Each case writes
 * its text to the loader's real path, triggers a load, and then looks for a renamed copy beside
 * the original. A fixed table of damage runs against the three loaders, then random byte damage
 * runs against the save alone. The cases share one data folder, so each check must remove the copy
 * it found before the next case starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "framework/persistence/DatabaseController.h"
#include "framework/persistence/FileSerializationController.h"
#include "framework/persistence/JsonSerializationService.h"
#include "framework/persistence/OfflineDatabaseService.h"
#include "framework/persistence/UserData.h"
#include "framework/settings/GameSettingsController.h"
#include "framework/settings/GameSettingsData.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Storage.h"
#include "tests/framework/persistence/SaveFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace KorvelGames::BaseProject::SerializationModule;
using namespace KorvelGames::BaseProject::DatabaseModule;
using KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsController;
using KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsData;
using KorvelGames::UserModule::Scripts::Runtime::UserData;

// Damaged copies of a good file: what crashes, full disks and hand edits leave.
std::vector<std::pair<std::string, std::string>> Damaged(const std::string& good) {
    // The NUL case passes an explicit length of 9 because the literal starts with a NUL, and
    // without the length the string would end there and add nothing. Several entries contain the
    // complete good text, so a parser that stops after the first valid value would wrongly accept
    // them.
    std::vector<std::pair<std::string, std::string>> out = {
        {"null", "null"},
        {"NUL and garbage", good + std::string("\0\x01garbage", 9)},
        {"trailing text", good + " x"},
        {"second value", good + good},
        {"array", "[" + good + "]"},
        {"number", "42"},
        {"string", "\"text\""},
        {"empty", ""},
    };
    // The cuts run from a lone first character to a text that lacks just its last one, the closing
    // brace. For a 90-byte text they keep 1, 30, 45 and 89 bytes.
    for (std::size_t cut : {std::size_t{1}, good.size() / 3, good.size() / 2, good.size() - 1})
        out.push_back({"truncated at " + std::to_string(cut), good.substr(0, cut)});
    return out;
}

class LoaderFuzzTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    // After a load that did not read the file: it is gone from its place and kept
    // aside byte for byte.
    void ExpectKeptAside(const std::string& path, const std::string& text) {
        // The original must be gone, so that a later save cannot overwrite the only copy of the
        // player's data.
        EXPECT_FALSE(fs::exists(path));
        int kept = 0;
        for (auto& e : fs::directory_iterator(headless.dataDir())) {
            std::string name = e.path().string();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It compares whole paths, so the path passed in must begin with the data folder
            // exactly as the directory listing spells it.
            if (name.rfind(path + ".unreadable-", 0) != 0) continue;
            ++kept;
            // The fallback text makes a copy that cannot be read fail the comparison, even in the
            // case where the expected text is empty.
            EXPECT_EQ(engine::Storage::ReadAllText(name).value_or("<unreadable>"), text);
            // Removing the copy lets the next case count from zero again. A leftover would make
            // the count 2.
            fs::remove(name);
        }
        EXPECT_EQ(kept, 1);
    }

    // Declared first, so it is constructed before the services below and destroyed after them.
    engine::Headless headless;
    std::shared_ptr<JsonSerializationService> json = std::make_shared<JsonSerializationService>();
    std::shared_ptr<FileSerializationController> files = std::make_shared<FileSerializationController>(FileSerializationController::Services{json});
};

TEST_F(LoaderFuzzTest, DamagedSaveSettingsAndPreferenceFilesAreKeptAsideAndNothingCrashes) {
    const std::string savePath = OfflineDatabaseService::USER_SAVE_PATH();
    const std::string settingsPath = GameSettingsController::SETTINGS_SAVE_PATH();
    const std::string prefsPath = headless.dataDir() + "/fuzz-preferences.json";
    auto offline = std::make_shared<OfflineDatabaseService>(files);
    DatabaseController database{DatabaseController::Services{offline}};

    const std::string goodSave = json->Serialize(persist_test::FullRecord());
    const std::string goodSettings = json->Serialize(std::make_shared<GameSettingsData>());
    const std::string goodPrefs = R"({"OfflineUserId": "abc", "PrivacyPolicy": 1, "PyxPrefs_AUserLevel": 3})";

    for (const auto& [name, text] : Damaged(goodSave)) {
        SCOPED_TRACE("save: " + name);
        engine::Storage::WriteAllText(savePath, text);
        // Starts as true so that a callback that is never called fails the test too. The result is
        // checked right after the call, so the read has to answer before it returns.
        bool valid = true;
        database.Read<std::shared_ptr<UserData>>(DatabaseType::Offline, [&](DatabaseResult<std::shared_ptr<UserData>> r) { valid = r.IsValid; });
        EXPECT_FALSE(valid);
        ExpectKeptAside(savePath, text);
    }
    for (const auto& [name, text] : Damaged(goodSettings)) {
        SCOPED_TRACE("settings: " + name);
        engine::Storage::WriteAllText(settingsPath, text);
        EXPECT_EQ(files->DeserializeFromFile<std::shared_ptr<GameSettingsData>>(SerializationType::JSON, settingsPath), nullptr);
        ExpectKeptAside(settingsPath, text);
    }
    for (const auto& [name, text] : Damaged(goodPrefs)) {
        SCOPED_TRACE("preferences: " + name);
        engine::Storage::WriteAllText(prefsPath, text);
        engine::PreferenceStore prefs(prefsPath);
        // In cases such as trailing text the key sits in a perfectly readable prefix. It must
        // still be absent, because a damaged file is rejected as a whole.
        EXPECT_FALSE(prefs.HasKey("OfflineUserId"));
        ExpectKeptAside(prefsPath, text);
    }

    // Random damage: flipped bytes may still leave valid JSON, but a file is either read
    // or kept aside, and nothing crashes.
    std::mt19937 random(7);
    // The generator has a fixed seed, so the same 200 texts come up on each run and a failing
    // round can be repeated.
    for (int round = 0; round < 200; ++round) {
        std::string text = goodSave;
        // The number of replaced bytes cycles from 1 to 4: round 0 replaces one, round 3 four,
        // round 4 one again. A byte may be hit twice or get its old value back, so the text can
        // even stay unchanged.
        for (int flips = 1 + round % 4; flips > 0; --flips) text[random() % text.size()] = static_cast<char>(random() % 256);
        engine::Storage::WriteAllText(savePath, text);
        // Either outcome is allowed here, so the flag starts as false and a missing answer falls
        // into the stricter branch, which demands a kept copy.
        bool valid = false;
        database.Read<std::shared_ptr<UserData>>(DatabaseType::Offline, [&](DatabaseResult<std::shared_ptr<UserData>> r) { valid = r.IsValid; });
        if (valid) {
            EXPECT_TRUE(fs::exists(savePath));
        } else {
            ExpectKeptAside(savePath, text);
        }
        headless.RunFrames(61);  // a second later: each copy gets its own name
        // Stops at the first bad round, so one fault is not reported up to 200 times. The check
        // also sees failures from the tables above, in which case a single round runs.
        if (HasFailure()) break;
    }
}

}  // namespace
