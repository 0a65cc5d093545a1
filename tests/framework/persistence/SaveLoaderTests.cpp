/*
 * Tests the life of the save record with real containers: loaded while the project container is
 * built, changed in memory through shared services, and written when the application loses focus.
 * Most tests build a game, drive focus changes through the headless engine, and parse the file
 * again to compare it with memory. Others start from a malformed file or make the write fail, and
 * check that the old data survives. The focus handlers run in order, the record's own writer last,
 * so a change made by an earlier handler reaches the file.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/AuthInstaller.h"
#include "framework/persistence/DatabaseInstaller.h"
#include "framework/persistence/FileSerializationController.h"
#include "framework/persistence/JsonSerializationService.h"
#include "framework/persistence/OfflineDatabaseService.h"
#include "framework/persistence/SerializationInstaller.h"
#include "framework/persistence/UserDataInstaller.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ticking/TickableController.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Storage.h"
#include "store/economy/CurrencyController.h"
#include "tests/framework/persistence/SaveFixtures.h"

namespace {

using namespace KorvelGames::UserModule::Scripts::Runtime;
using KorvelGames::BaseProject::DatabaseModule::OfflineDatabaseService;
using KorvelGames::BaseProject::SerializationModule::FileSerializationController;
using KorvelGames::BaseProject::SerializationModule::JsonSerializationService;
using LumaroSimulator::CurrencyModule::CurrencyController;
using LumaroSimulator::CurrencyModule::CurrencyUpdatedSignal;
using LumaroSimulator::Scripts::Runtime::TickableModule::IApplicationFocusHandler;

// Stands in for the box registry: the lowest order, it writes into the record first.
class RecordTouch : public IApplicationFocusHandler {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>>::Answers<IApplicationFocusHandler>;
    explicit RecordTouch(std::shared_ptr<UserData> userData) : _userData(std::move(userData)) {}
    // The smallest possible order puts this handler ahead of the one that saves, whose order is
    // the largest 32-bit value.
    std::int32_t Order() const override { return std::numeric_limits<std::int32_t>::min(); }
    void OnFocusChange(bool isFocused) override {
        // Counts focus losses in the record itself. The number found in the file therefore shows
        // both how many losses there were and that the change came before the write.
        if (!isFocused) ++_userData->XP;
    }

private:
    std::shared_ptr<UserData> _userData;
};

// The project installers up to the save record, in the game's order, then a scene
// whose tick driver delivers the engine's focus changes.
class SaveGame {
public:
    // The order of steps matters: the project container must be complete before the scene takes it
    // as parent, and the scene must be complete before its driver can deliver focus changes. The
    // record comes from the project and is the same object that the scene's handlers receive.
    SaveGame() {
        project = std::make_shared<KorvelInjector::KorvelContainer>();
        KorvelInjector::StaticInstaller<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiverInstaller>::Install(*project);
        KorvelInjector::StaticInstaller<KorvelGames::BaseProject::SerializationModule::SerializationInstaller>::Install(*project);
        KorvelInjector::StaticInstaller<KorvelGames::BaseProject::DatabaseModule::DatabaseInstaller>::Install(*project);
        KorvelInjector::StaticInstaller<KorvelGames::AuthModule::Scripts::Runtime::AuthInstaller>::Install(*project);
        KorvelInjector::StaticInstaller<UserDataInstaller>::Install(*project);
        project->CompleteBinding();
        scene = std::make_shared<KorvelInjector::KorvelContainer>(std::vector<std::shared_ptr<KorvelInjector::KorvelContainer>>{project});
        KorvelInjector::StaticInstaller<LumaroSimulator::Scripts::Runtime::TickableModule::TickableInstaller>::Install(*scene);
        scene->BindInterfacesAndSelf<RecordTouch>();
        scene->CompleteBinding();
        userData = project->Resolve<UserData>();
    }
    // Runs before any member is destroyed, so the disposed objects can still use both containers.
    ~SaveGame() {
        for (auto& d : scene->Resolve<KorvelInjector::Array<KorvelInjector::IDisposable>>()) d->Dispose();
    }

    // The scene is declared after its parent and is therefore destroyed first.
    std::shared_ptr<KorvelInjector::KorvelContainer> project, scene;
    std::shared_ptr<UserData> userData;
};

class SaveLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    std::string SavePath() const { return OfflineDatabaseService::USER_SAVE_PATH(); }
    std::optional<std::string> SaveText() const { return engine::Storage::ReadAllText(SavePath()); }
    void Focus(bool focused) { headless.engine().SetFocus(focused); }
    // Parses the file anew on each call and returns a separate object, so comparing it with the
    // game's record really compares disk with memory. A missing file is parsed as empty text.
    std::shared_ptr<UserData> ReadBack() const {
        return JsonSerializationService().Deserialize<std::shared_ptr<UserData>>(SaveText().value_or(""));
    }

    engine::Headless headless;
};

TEST_F(SaveLoaderTest, FirstStartWritesNothingUntilTheFirstFocusLoss) {
    SaveGame game;
    EXPECT_EQ(game.userData->ShopLevel, 0);
    EXPECT_EQ(game.userData->XP, 0);
    EXPECT_EQ(game.userData->wallet.Money, 4000);
    EXPECT_EQ(game.userData->wallet.Energy, 100);
    EXPECT_FALSE(game.userData->userRackInfo.RegisteredRacks.has_value());
    EXPECT_EQ(engine::Preferences::GetString("OfflineUserId").size(), 32u);  // signed in first
    // Running frames must not cause a save. A file that appears here would mean that something
    // other than a focus loss writes it.
    headless.RunFrames(3);
    EXPECT_FALSE(engine::Storage::Exists(SavePath()));

    Focus(false);
    auto saved = ReadBack();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->wallet.Money, 4000);
    EXPECT_EQ(saved->wallet.Energy, 100);
    EXPECT_EQ(saved->XP, 1);  // the lowest-order handler ran before the write
}

TEST_F(SaveLoaderTest, SavedRecordIsLoadedAsIs) {
    // The record is written straight to disk before any game exists, so the values can reach the
    // game only through loading.
    UserData stored;
    stored.wallet = {123, 7};
    stored.ShopLevel = 4;
    engine::Storage::WriteAllText(SavePath(), JsonSerializationService().Serialize(stored));
    SaveGame game;
    EXPECT_EQ(game.userData->wallet.Money, 123);
    EXPECT_EQ(game.userData->wallet.Energy, 7);
    EXPECT_EQ(game.userData->ShopLevel, 4);
    // A file without "wallet" is a saved game with an empty wallet, not a new game.
    engine::Storage::WriteAllText(SavePath(), R"({"ShopLevel":2,"XP":30})");
    // The first game is still alive here, but without a focus change it does not write, so the
    // file just stored is what this one loads.
    SaveGame other;
    EXPECT_EQ(other.userData->wallet.Money, 0);
    EXPECT_EQ(other.userData->wallet.Energy, 0);
    EXPECT_EQ(other.userData->ShopLevel, 2);
}

TEST_F(SaveLoaderTest, OnlyFocusLossesWriteAndEachWritesTheRecordAsItIsThen) {
    SaveGame game;
    Focus(false);
    // Deleting the file makes a write visible: if regaining focus saved anything, the file would
    // be back.
    engine::Storage::Remove(SavePath());
    Focus(true);
    EXPECT_FALSE(engine::Storage::Exists(SavePath()));

    auto wallet = game.project->Resolve<CurrencyController>();
    // The wallet service changes the shared record, not a copy, so the next save must contain 4000
    // + 500 = 4500.
    wallet->AddMoney(500);
    Focus(false);
    EXPECT_EQ(ReadBack()->wallet.Money, 4500);
    Focus(true);
    wallet->AddEnergy(-30);
    Focus(false);
    // 100 at the start minus 30 gives 70.
    EXPECT_EQ(ReadBack()->wallet.Energy, 70);
    EXPECT_EQ(ReadBack()->XP, 3);  // one touch per loss
}

TEST_F(SaveLoaderTest, RecordAndServicesAreSharedSingles) {
    SaveGame game;
    // Compares pointers, not contents: the scene must hand out the project's record. A second
    // instance would be changed by the game and never saved.
    EXPECT_EQ(game.scene->Resolve<UserData>(), game.userData);
    EXPECT_EQ(game.project->Resolve<CurrencyController>(), game.project->Resolve<CurrencyController>());
    // Asked of the project container, which does not know the handler bound in the scene, so just
    // the record's controller is found.
    auto handlers = game.project->Resolve<KorvelInjector::Array<IApplicationFocusHandler>>();
    ASSERT_EQ(handlers.size(), 1u);  // the record itself is bound under its own type only
    EXPECT_EQ(handlers[0], std::static_pointer_cast<IApplicationFocusHandler>(game.project->Resolve<UserDataController>()));
    // The largest 32-bit value, so saving comes after the other handlers have changed the record.
    EXPECT_EQ(handlers[0]->Order(), 2147483647);

    int fired = 0;
    CurrencyUpdatedSignal last;
    auto bus = game.project->Resolve<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>();
    bus->Subscribe<CurrencyUpdatedSignal>([&](CurrencyUpdatedSignal s) {
        ++fired;
        last = s;
    });
    auto wallet = game.project->Resolve<CurrencyController>();
    // Spending exactly the whole balance is allowed and leaves 0.
    EXPECT_TRUE(wallet->TryPurchaseWithMoney(4000, true));
    EXPECT_EQ(game.userData->wallet.Money, 0);
    EXPECT_FALSE(wallet->TryPurchaseWithMoney(1, false));
    // Still one signal: the refused purchase of 1 from an empty wallet must not announce a change.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(last.ChangeAmount, -4000);
    EXPECT_EQ(last.CurrentAmount, 0);
}

// Every malformed save, and random bytes: a fresh game, no crash, the file kept aside.
TEST_F(SaveLoaderTest, MalformedSavesStartFreshAndAreKept) {
    // Ten of each list make the text long, and keeping two thirds of it ends the file well inside
    // the record, after many valid values.
    std::string truncated = JsonSerializationService().Serialize(persist_test::FullRecord(10, 10, 10));
    truncated.resize(truncated.size() * 2 / 3);
    // The cases cover text that is not JSON, valid JSON of the wrong shape, and a wrong type
    // several levels down. The NUL case needs its explicit length of 4, since the literal would
    // otherwise count as empty.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "<html>no</html>"},
        {"truncated", truncated},
        {"empty", ""},
        {"wrong type", R"({"ShopLevel": "x"})"},
        {"huge", std::string(10 * 1024 * 1024, '{')},
        {"nul bytes", std::string("\0\0\0{", 4)},
        {"array", "[]"},
        {"wrong nested type", R"({"userRackInfo":{"RegisteredRacks":[{"id":23,"Shelves":[{"ProductCount":"many"}]}]}})"},
    };
    // A fixed seed keeps the random cases the same from run to run, so the number in a failing
    // case's name is enough to find it again.
    std::mt19937 rng(20260101);
    for (int i = 0; i < 24; ++i) {
        // The length is between 1 and 200 bytes, never 0, as empty text is already a case of its
        // own.
        std::string bytes(1 + rng() % 200, '\0');
        for (auto& b : bytes) b = static_cast<char>(rng());
        // Eight of the 24 texts (0, 3, up to 21) get past the opening of an object before the
        // noise begins, which reaches deeper into the parser than pure noise.
        if (i % 3 == 0) bytes = "{\"XP\":" + bytes;  // starts like a save
        cases.emplace_back("random " + std::to_string(i), bytes);
    }
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        engine::Storage::WriteAllText(SavePath(), text);
        // Opened before the game is built, because the load and its log message happen during
        // construction.
        engine::LogCapture log;
        {
            SaveGame game;
            EXPECT_EQ(game.userData->wallet.Money, 4000);
            EXPECT_EQ(game.userData->wallet.Energy, 100);
            EXPECT_EQ(game.userData->ShopLevel, 0);
        }
        // The name of the copy contains the current second. No frames run between the load and
        // this line, so the same name can be computed here.
        std::string kept = FileSerializationController::UnreadableCopyPath(SavePath(), engine::Time::UtcNowSeconds());
        // Compared inside a plain truth check so that a failure does not print the 10 MiB case.
        EXPECT_TRUE(engine::Storage::ReadAllText(kept) == text);
        EXPECT_TRUE(log.Contains(kept));
        engine::Storage::Remove(kept);
        // Moves the clock on by more than a second, so the next case's copy gets a different name.
        headless.RunFrames(61);
    }
}

TEST_F(SaveLoaderTest, NonJsonSaveIsReplacedAtTheNextFocusLoss) {
    engine::Storage::WriteAllText(SavePath(), "garbage");
    SaveGame game;
    // The bad file has already been moved aside, which leaves the path free for the next save.
    EXPECT_FALSE(engine::Storage::Exists(SavePath()));
    Focus(false);
    ASSERT_NE(ReadBack(), nullptr);
    EXPECT_EQ(ReadBack()->wallet.Money, 4000);
}

TEST_F(SaveLoaderTest, FailedSaveKeepsThePreviousFileAndIsLogged) {
    SaveGame game;
    Focus(false);
    Focus(true);
    const std::string before = SaveText().value();
    // Fifty racks make the next save far larger than the first one, so it cannot fit under the
    // limit set below.
    game.userData->userRackInfo = persist_test::FullRecord(50, 0, 0)->userRackInfo;  // much bigger now
    {
        // The limit lies slightly above the old file's size, so the write can begin and then fails
        // partway. A loader that wrote over the old file in place would leave it cut off.
        persist_test::FileSizeLimit full(before.size() + 64);  // the disk fills up during the write
        engine::LogCapture log;
        Focus(false);
        // Exactly one error: a failed save is reported once and is not retried within the same
        // focus loss.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("UserData"));
    }
    // The earlier save must be intact byte for byte, not merely readable.
    EXPECT_EQ(SaveText().value(), before);
    EXPECT_EQ(game.userData->userRackInfo.RegisteredRacks->size(), 50u);  // memory unchanged
    // A folder in the file's place: the write fails the same way.
    Focus(true);
    std::filesystem::remove(SavePath());
    // Creates the save path itself as a folder with something inside, so it can neither be opened
    // for writing nor deleted like a plain file.
    std::filesystem::create_directories(SavePath() + "/x");
    // A new capture, so the count starts at zero and does not include the error from the full
    // disk.
    engine::LogCapture log;
    Focus(false);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace

namespace {

TEST_F(SaveLoaderTest, PoseRoundTripsThroughTheFile) {
    auto* parent = engine::GameObject::Create("Parent");
    // The parent is moved and turned, so the rack's local pose differs from its world pose.
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetEulerAngles({0, 45, 0});
    auto* rack = engine::GameObject::Create("Rack", parent);
    rack->transform().SetPosition({91.467f, 0.128f, 41.928f});
    rack->transform().SetEulerAngles({10, 270, 5});

    UserTransformInfo saved(rack->transform());
    JsonSerializationService json;
    auto back = json.Deserialize<UserTransformInfo>(json.Serialize(saved));
    // Exact equality is intended: writing the floats as text and reading them back must not lose a
    // bit.
    EXPECT_EQ(back, saved);

    // This object has no parent, so it ends up in the rack's place only if the saved pose is in
    // world space.
    auto* copy = engine::GameObject::Create("Copy");
    back.UpdateTransform(copy->transform());
    // The comparison needs small tolerances here, because the angles are converted to a rotation
    // and back through the transforms.
    EXPECT_NEAR(engine::math::Distance(copy->transform().position(), rack->transform().position()), 0.0f, 1e-4f);
    EXPECT_LT(engine::math::Angle(copy->transform().rotation(), rack->transform().rotation()), 0.01f);
}

}  // namespace
