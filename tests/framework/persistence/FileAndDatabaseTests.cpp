/*
 * Exercises the save path from the database controller down to real files in the headless engine's
 * data folder. A write passes through the offline service and the file controller, which turns the
 * record into JSON and stores it; a read takes the same way back and hands its result to a
 * callback. The tests pin down what happens when this goes wrong: a missing file is quiet, an
 * unreadable one is moved aside with a warning, and a failed write raises and leaves the old save
 * alone. Reading also clears temporary files left by interrupted writes.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "framework/persistence/DatabaseController.h"
#include "framework/persistence/FileSerializationController.h"
#include "framework/persistence/JsonSerializationService.h"
#include "framework/persistence/OfflineDatabaseService.h"
#include "framework/persistence/ResourceSerializationController.h"
#include "framework/persistence/UserData.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"
#include "tests/framework/persistence/SaveFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace KorvelGames::BaseProject::SerializationModule;
using namespace KorvelGames::BaseProject::DatabaseModule;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using UserDataRef = std::shared_ptr<UserData>;

// Log echo is off while a test runs, because several cases cause warnings on purpose. It is
// switched back on afterwards so that other tests in the same program are not silenced.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    std::string SavePath() const { return OfflineDatabaseService::USER_SAVE_PATH(); }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // Names with a leading dot are included and come before "UserData".
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(headless.dataDir())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The members depend on each other in the order they are declared: the engine provides the
    // folder, json serves files, files serves offline and offline serves database. Reordering them
    // would pass on objects that are not built yet.
    engine::Headless headless;
    std::shared_ptr<JsonSerializationService> json = std::make_shared<JsonSerializationService>();
    std::shared_ptr<FileSerializationController> files =
        std::make_shared<FileSerializationController>(FileSerializationController::Services{json});
    std::shared_ptr<OfflineDatabaseService> offline = std::make_shared<OfflineDatabaseService>(files);
    DatabaseController database{DatabaseController::Services{offline}};
};

TEST_F(FilesTest, SaveFileIsUserDataInThePersistentFolder) {
    EXPECT_EQ(SavePath(), headless.dataDir() + "/UserData");
    database.WriteAllDatabases(persist_test::FullRecord());
    auto text = engine::Storage::ReadAllText(SavePath());
    ASSERT_TRUE(text.has_value());
    // The record is built a second time for this comparison, so FullRecord has to give the same
    // content on every call.
    EXPECT_EQ(*text, json->Serialize(persist_test::FullRecord()));
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"UserData"});  // no temporary left behind
}

// A read that finds nothing still calls back exactly once, with an invalid result and a null
// record. Callers therefore get an answer on a first start too.
TEST_F(FilesTest, ReadReportsValidOnlyWhenARecordWasFound) {
    int calls = 0;
    DatabaseResult<UserDataRef> last;
    auto remember = [&](DatabaseResult<UserDataRef> r) {
        ++calls;
        last = r;
    };
    database.Read<UserDataRef>(DatabaseType::Offline, remember);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(last.IsValid);
    EXPECT_EQ(last.Data, nullptr);
    EXPECT_EQ(last.ToString(), "Result is invalid");

    auto saved = persist_test::FullRecord();
    database.WriteAllDatabases(saved);
    database.Read<UserDataRef>(DatabaseType::Offline, remember);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(last.IsValid);
    EXPECT_EQ(last.ToString(), "Result is valid");
    ASSERT_NE(last.Data, nullptr);
    EXPECT_EQ(last.Data->userRackInfo, saved->userRackInfo);

    // The text is valid JSON but holds no record. The variable still has the good result of the
    // previous read, so the checks below also show that the callback replaced it.
    engine::Storage::WriteAllText(SavePath(), "null");
    database.Read<UserDataRef>(DatabaseType::Offline, remember);
    EXPECT_FALSE(last.IsValid);
    EXPECT_EQ(last.Data, nullptr);
}

// A first start without a save is normal: no warning is logged, and the read creates neither a
// file nor a set-aside copy.
TEST_F(FilesTest, MissingFileGivesEmptyValueQuietly) {
    engine::LogCapture log;
    EXPECT_EQ(files->DeserializeFromFile<UserDataRef>(SerializationType::JSON, SavePath()), nullptr);
    EXPECT_EQ(files->DeserializeFromFile<UserDataRef>(SerializationType::CSV, SavePath()), nullptr);  // no CSV service
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(FilesTest, UnreadableFileIsKeptAsideBeforeAFreshStart) {
    struct Case {
        const char* name;
        std::string text;
    };
    // About ten million opening brackets. A parser that recursed once per bracket would run out of
    // stack here instead of reporting an error.
    std::string huge = std::string(10 * 1024 * 1024, '[');
    std::string hugeText(10 * 1024 * 1024, 'x');
    std::string truncated = json->Serialize(persist_test::FullRecord());
    truncated.resize(truncated.size() / 2);
    // The last text is built with its length, since a plain literal would end at the NUL: 15
    // characters of record, the NUL, 7 of garbage and the literal's own terminator make 24.
    // Reading only up to the NUL would wrongly accept it as a good save.
    const Case cases[] = {
        {"not json", "this is not a save"}, {"truncated", truncated},       {"empty", ""},
        {"wrong type", R"({"ShopLevel": "x"})"}, {"huge nesting", huge}, {"huge text", hugeText},
        {"just null", "null"}, {"NUL and garbage after the record", std::string("{\"ShopLevel\":3}\0garbage", 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Storage::WriteAllText(SavePath(), c.text);
        engine::LogCapture log;
        // Starts out valid and with a record, so a callback that never ran would fail the checks
        // below.
        DatabaseResult<UserDataRef> got = DatabaseResult<UserDataRef>::Success(std::make_shared<UserData>());
        database.Read<UserDataRef>(DatabaseType::Offline, [&](DatabaseResult<UserDataRef> r) { got = r; });
        EXPECT_FALSE(got.IsValid);
        EXPECT_EQ(got.Data, nullptr);

        // The name of the copy contains the current second, so it is worked out before any further
        // frame moves the engine clock.
        std::string kept = FileSerializationController::UnreadableCopyPath(SavePath(), engine::Time::UtcNowSeconds());
        EXPECT_FALSE(engine::Storage::Exists(SavePath()));
        auto keptText = engine::Storage::ReadAllText(kept);
        ASSERT_TRUE(keptText.has_value());
        // EXPECT_EQ would print both texts on a failure, and two of the cases are 10 MB long.
        EXPECT_TRUE(*keptText == c.text);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(kept));
        engine::Storage::Remove(kept);
        headless.RunFrames(61);  // the next case lands a second later
    }
}

// No frame runs between the two reads, so both copies ask for the same name. The first keeps the
// plain one and the second gets "-1", so neither overwrites the other.
TEST_F(FilesTest, TwoUnreadableFilesInOneSecondAreBothKept) {
    for (int i = 0; i < 2; ++i) {
        engine::Storage::WriteAllText(SavePath(), "bad " + std::to_string(i));
        EXPECT_EQ(files->DeserializeFromFile<UserDataRef>(SerializationType::JSON, SavePath()), nullptr);
    }
    std::string first = FileSerializationController::UnreadableCopyPath(SavePath(), engine::Time::UtcNowSeconds());
    EXPECT_EQ(engine::Storage::ReadAllText(first).value_or(""), "bad 0");
    EXPECT_EQ(engine::Storage::ReadAllText(first + "-1").value_or(""), "bad 1");
}

TEST_F(FilesTest, FailedWriteKeepsThePreviousFile) {
    UserData small;
    small.wallet.Money = 123;
    database.WriteAllDatabases(small);
    const std::string before = engine::Storage::ReadAllText(SavePath()).value();

    {
        // Leaves room for only 16 bytes more than the small save, so the large record cannot be
        // written in full. The inner block ends the limit before the checks that follow.
        persist_test::FileSizeLimit limit(before.size() + 16);
        EXPECT_THROW(database.WriteAllDatabases(persist_test::FullRecord(50, 100, 30)), std::runtime_error);
    }
    // The old save has to be unchanged byte for byte and alone in the folder. That holds only if
    // the new text goes to another file first and replaces the save once it is complete.
    EXPECT_EQ(engine::Storage::ReadAllText(SavePath()).value(), before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"UserData"});
    auto back = files->DeserializeFromFile<UserDataRef>(SerializationType::JSON, SavePath());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->wallet.Money, 123);
}

TEST_F(FilesTest, WriteToAnImpossiblePathRaises) {
    // The folder is not empty, so it cannot simply be replaced by a file either.
    fs::create_directories(SavePath() + "/occupied");  // a folder where the file should be
    EXPECT_THROW(database.WriteAllDatabases(UserData{}), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(SavePath()));
    // Parent folders are not created on the way; a path whose folder is missing raises an error.
    EXPECT_THROW(files->SerializeToFile(SerializationType::JSON, UserData{}, headless.dataDir() + "/missing/folder/UserData"),
                 std::runtime_error);
    // Nothing to write for a format without a service.
    EXPECT_NO_THROW(files->SerializeToFile(SerializationType::CSV, UserData{}, headless.dataDir() + "/missing/folder/UserData"));
}

TEST_F(FilesTest, ResourcesAreReadThroughTheService) {
    namespace Runtime = KorvelGames::SerializationModule::Scripts::Runtime;
    // A missing resource raises, whereas a missing save file gives an empty value. The optional
    // result type does not soften this.
    Runtime::ResourceSerializationController resources(json);
    EXPECT_THROW(resources.DeserializeFromResources<std::optional<std::vector<LumaroSimulator::CurrencyModule::Wallet>>>("NoSuchTable"),
                 std::runtime_error);
}

// Interrupted writes leave ".UserData.tmp-XXXXXX" files; reading the save at start-up
// clears them, and nothing else in the folder.
TEST_F(FilesTest, StaleTemporariesOfInterruptedWritesAreRemovedAtTheRead) {
    // A good save comes first, so the read has a record to return and the cleanup is seen to leave
    // it in place.
    database.WriteAllDatabases(persist_test::FullRecord());
    const std::string folder = headless.dataDir();
    // A temporary belongs to the save when its name is a dot, the file name, ".tmp-" and exactly
    // six more characters. The two files written below miss that by one part each: "short" has
    // five characters, and the other carries a different file name.
    for (const char* name : {".UserData.tmp-a1B2c3", ".UserData.tmp-zzzzzz"}) engine::Storage::WriteAllText(folder + "/" + name, std::string(1000, 'x'));
    engine::Storage::WriteAllText(folder + "/.UserData.tmp-short", "not ours: wrong length");
    engine::Storage::WriteAllText(folder + "/.Other.tmp-abcdef", "another file's");
    DatabaseResult<UserDataRef> got = DatabaseResult<UserDataRef>::Fail();
    database.Read<UserDataRef>(DatabaseType::Offline, [&](DatabaseResult<UserDataRef> r) { got = r; });
    EXPECT_TRUE(got.IsValid);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{".Other.tmp-abcdef", ".UserData.tmp-short", "UserData"}));
}

}  // namespace
