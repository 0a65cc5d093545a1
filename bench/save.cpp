// Writing and reading a large save: 50 racks with full shelves, 100 boxes, 30 customers.
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/persistence/DatabaseController.h"
#include "framework/persistence/FileSerializationController.h"
#include "framework/persistence/JsonSerializationService.h"
#include "framework/persistence/OfflineDatabaseService.h"
#include "framework/persistence/UserData.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Storage.h"

namespace {

using namespace KorvelGames::BaseProject::SerializationModule;
using namespace KorvelGames::BaseProject::DatabaseModule;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo;
namespace Rack = LumaroSimulator::Scripts::Runtime::RackModule;
namespace Orders = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule;
namespace Cust = LumaroSimulator::Scripts::Runtime::CustomerModule::Model;
namespace Tut = LumaroSimulator::TutorialModule::Scripts;

// Builds the save from loop indices alone, with no random values, so its content is the same on
// each run and byte counts can be compared between runs.
std::shared_ptr<UserData> LargeSave() {
    auto u = std::make_shared<UserData>();
    u->ShopLevel = 24;
    u->XP = 98765;
    u->wallet = {12345678, 420};
    u->licenceData.PurchasedLicenseIds = std::vector<int>{1, 2, 3, 4};
    u->orderData.TotalOrderCount = 812;
    // Each list is created with emplace() before the loop that fills it, since push_back through
    // -> needs a list to be there.
    u->orderData.OrderQueue.emplace();
    for (int i = 0; i < 10; ++i) u->orderData.OrderQueue->push_back({1767225600LL + 55 + 20 * i, 1 + i % 22, 1 + i % 3});
    u->userRackInfo.RegisteredRacks.emplace();
    // Rack 37 shows the pattern: id 23 + 1 = 24, x 91.467 + 1.37 * 7 = 101.057, z 41.928 + 2.11 *
    // 3 = 48.258, turned by 3330 % 360 = 90 degrees, with 24 each of products 16, 17, 18 and 19 on
    // its shelves.
    for (int r = 0; r < 50; ++r) {
        Rack::UserRackInfo::RackInfo rack;
        rack.id = 23 + r % 3;
        rack.userTransformInfo = UserTransformInfo({91.467f + 1.37f * static_cast<float>(r % 10), 0.128f, 41.928f + 2.11f * static_cast<float>(r / 10)},
                                                   {0, static_cast<float>((r * 90) % 360), 0});
        rack.Shelves.emplace();
        for (int s = 0; s < 4; ++s) rack.Shelves->push_back({24, 1 + (r + s) % 22});
        u->userRackInfo.RegisteredRacks->push_back(rack);
    }
    u->userBoxInfo.RegisteredBoxes.emplace();
    // The values are given by position, so they depend on the field order of the box type. Box 47
    // is closed, has box id 4 and holds 47 % 13 = 8 of product 4; counts run from 0 to 12, so
    // empty boxes are covered too.
    for (int b = 0; b < 100; ++b)
        u->userBoxInfo.RegisteredBoxes->push_back({b % 3 == 0, 1 + b % 4, b % 13, 1 + b % 22,
                                                   UserTransformInfo({90.0f + 0.731f * static_cast<float>(b % 20), 0.55f, 52.0f + 0.377f * static_cast<float>(b / 20)},
                                                                     {0.0f, 3.3f * static_cast<float>(b), 0.0f})});
    u->userProductPriceInfo.ProductPriceInfos.emplace();
    for (int p = 1; p <= 22; ++p) u->userProductPriceInfo.ProductPriceInfos->push_back({p, 150 + 37 * p});
    // Also filled by position: a field moved or inserted in the day's struct would shift these
    // values.
    u->userDayInfo = {41, 512, 37, -12500, -14300, 48230, true};
    u->customerUserData.FirstCustomerInLineIndex = -40122;
    u->customerUserData.CustomerUserDataInfos.emplace();
    // Ids go down in steps of 2 from the one set above as first in line. Customer 29 gets -40122 -
    // 58 = -40180 and 1 + 29 % 24 = 6 products, 8 to 13; customer 23 carries the most, 24.
    for (int c = 0; c < 30; ++c) {
        std::vector<int> products;
        for (int k = 0; k < 1 + c % 24; ++k) products.push_back(1 + (c + k) % 22);
        u->customerUserData.CustomerUserDataInfos->push_back({-40122 - 2 * c, products});
    }
    u->tutorialUserInfo.CompletedTutorials = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    u->tutorialUserInfo.RestockTutorialInfo = {3, true, true};
    u->tutorialUserInfo.CustomerTutorialInfos.emplace();
    u->tutorialUserInfo.CustomerTutorialInfos->push_back(std::make_shared<Tut::CustomerTutorialInfo>(Tut::CustomerTutorialInfo{5, 2}));
    u->tutorialUserInfo.CustomerTutorialInfos->push_back(std::make_shared<Tut::CustomerTutorialInfo>(Tut::CustomerTutorialInfo{7, 5}));
    u->tutorialUserInfo.LicenseTutorialInfo = {true, true};
    u->tutorialUserInfo.FurnitureTutorialInfo = {true, true};
    u->badgeInfo.Badges = std::vector<int>{1, 3};
    return u;
}

// Members are built in this order and destroyed in reverse: the engine exists before the services
// and outlives them, and json and files are ready when the members after them take them.
struct SaveSetup {
    engine::Headless headless;
    std::shared_ptr<JsonSerializationService> json = std::make_shared<JsonSerializationService>();
    std::shared_ptr<FileSerializationController> files = std::make_shared<FileSerializationController>(FileSerializationController::Services{json});
    DatabaseController database{DatabaseController::Services{std::make_shared<OfflineDatabaseService>(files)}};
    std::shared_ptr<UserData> save = LargeSave();
};

// The same save is written on each iteration, and the file's size is read once after the timed
// loop.
void BM_SaveWrite(benchmark::State& state) {
    SaveSetup s;
    for (auto _ : state) s.database.WriteAllDatabases(s.save);
    state.counters["file_bytes"] = static_cast<double>(engine::Storage::FileSize(OfflineDatabaseService::USER_SAVE_PATH()));
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

void BM_SaveRead(benchmark::State& state) {
    SaveSetup s;
    // Written once before timing starts, so that there is a save to read.
    s.database.WriteAllDatabases(s.save);
    for (auto _ : state) {
        // Declared inside the loop, so an earlier successful read cannot hide a failed one. The
        // check below relies on Read running its callback before it returns.
        std::shared_ptr<UserData> back;
        s.database.Read<std::shared_ptr<UserData>>(DatabaseType::Offline, [&](DatabaseResult<std::shared_ptr<UserData>> r) { back = r.Data; });
        if (!back) state.SkipWithError("the save did not read back");
        benchmark::DoNotOptimize(back);
    }
    state.counters["file_bytes"] = static_cast<double>(engine::Storage::FileSize(OfflineDatabaseService::USER_SAVE_PATH()));
}
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMillisecond);

// The same without the file system: text only.
void BM_SaveSerialize(benchmark::State& state) {
    // The setup still builds the engine and the file services, but outside the timed loop.
    SaveSetup s;
    for (auto _ : state) benchmark::DoNotOptimize(s.json->Serialize(s.save));
}
BENCHMARK(BM_SaveSerialize)->Unit(benchmark::kMillisecond);

void BM_SaveDeserialize(benchmark::State& state) {
    SaveSetup s;
    // The text comes from the same service that reads it back, made once and untimed, so the loop
    // measures parsing and rebuilding the save alone.
    std::string text = s.json->Serialize(s.save);
    for (auto _ : state) benchmark::DoNotOptimize(s.json->Deserialize<std::shared_ptr<UserData>>(text));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveDeserialize)->Unit(benchmark::kMillisecond);

}  // namespace
