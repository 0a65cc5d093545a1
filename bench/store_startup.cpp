// The store scene on the headless backend: start-up of a large store (50 full racks,
// 100 full boxes) to its first frame with everything shown, and stocking a rack.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "framework/injection/Context.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Simulation.h"
#include "store/boot/StoreScene.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/catalogue/ShopData.h"
#include "store/player/PlayerSelectionController.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using nlohmann::json;
using OrderDeliveryModule::OrderBoxView;
using RackModule::ShelfView;

// Goods of each rack kind, with how many fill a shelf (a box's count).
struct Good {
    // countInBox is both what a full shelf holds and what a full box holds, so one box fills one
    // shelf.
    int id, countInBox;
};
// Ids other than 24 and 25 fall through to hygiene, 23 among them. Callers index the list from 0
// to 3, so each list must keep at least four goods.
const std::vector<Good>& GoodsOf(int rackId) {
    static const std::vector<Good> hygiene{{1, 12}, {2, 16}, {4, 12}, {6, 12}}, makeup{{3, 16}, {5, 12}, {7, 16}, {11, 12}},
        tools{{8, 16}, {9, 16}, {12, 8}, {17, 16}};
    return rackId == 24 ? makeup : rackId == 25 ? tools : hygiene;
}

// Only the yaw varies; the key names must match the ones the save's userTransformInfo is read by.
json Pose(float x, float y, float z, float yaw) {
    return {{"position", {{"x", x}, {"y", y}, {"z", z}}}, {"eulerAngles", {{"x", 0}, {"y", yaw}, {"z", 0}}}};
}

// Racks with every shelf full and full boxes lying apart in rows, all tutorials done.
std::string StockedStore(int rackCount, int boxCount) {
    json racks = json::array();
    for (int r = 0; r < rackCount; ++r) {
        // The ids cycle through 23, 24 and 25, so the three kinds stay evenly mixed at any rack
        // count.
        const int id = 23 + r % 3;
        json shelves = json::array();
        for (const Good& g : GoodsOf(id)) shelves.push_back({{"ProductCount", g.countInBox}, {"ProductId", g.id}});
        // Ten racks to a row, 2.2 apart in x, with rows 1.6 apart in z. Rack 23 is column 3 of row
        // 2, at x 66.6 and z 23.2, and its id is 23 + 2 = 25.
        racks.push_back({{"id", id}, {"Shelves", shelves}, {"userTransformInfo", Pose(60.0f + 2.2f * static_cast<float>(r % 10), 0.128f, 20.0f + 1.6f * static_cast<float>(r / 10), 180)}});
    }
    json boxes = json::array();
    for (int b = 0; b < boxCount; ++b) {
        // b % 3 picks the rack kind and b / 3 % 4 the good within it, so twelve boxes in a row
        // cover all twelve goods. Box 7 gives kind 24 and index 2: good 7, 16 items.
        const Good& g = GoodsOf(23 + b % 3)[static_cast<std::size_t>(b / 3 % 4)];
        // Goods 6 and 12 go in box type 2, the others in type 1; BM_StockAFullRack repeats the
        // rule for good 6.
        const int boxType = g.id == 6 || g.id == 12 ? 2 : 1;
        // Boxes 0, 4, 8 and so on are open, which makes 25 of 100.
        boxes.push_back({{"IsBoxOpen", b % 4 == 0},
                         {"BoxId", boxType},
                         {"ProductCount", g.countInBox},
                         {"ProductId", g.id},
                         {"userTransformInfo", Pose(80.0f + 0.8f * static_cast<float>(b % 20), 0.2f, 58.0f + 0.8f * static_cast<float>(b / 20), 0)}});
    }
    json save = {{"ShopLevel", 10},
                 {"wallet", {{"Money", 1000000}, {"Energy", 100}}},
                 {"tutorialUserInfo", {{"CompletedTutorials", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
                 {"userRackInfo", {{"RegisteredRacks", racks}}},
                 {"userBoxInfo", {{"RegisteredBoxes", boxes}}}};
    return save.dump();
}

// Owns one engine run with the store scene loaded. Construction does not run a frame, so the
// caller steps the app until Shown holds.
class StoreRun {
public:
    explicit StoreRun(const std::string& dataDir) {
        engine::Headless::Options o;
        o.dataDir = dataDir;
        _app = std::make_unique<engine::Headless>(o);
        _app->engine().Service<sdk::Simulation>().Configure(sdk::SimOptions::Parse({"--sim-ram-mb", "4096"}));
        PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
        StoreScene::LoadStoreScene(_app->engine());
        // The loop does not stop at a match, so the last scene context that has a container wins.
        // With no match _scene stays null.
        for (auto* c : _app->engine().FindAll<KorvelInjector::Context>(true))
            if (c->ContextType() == KorvelInjector::ContextType::Scene && c->KorvelContainer()) _scene = c->KorvelContainer();
        _boxes = Resolve<OrderDeliveryModule::OrderBoxController>();
    }
    engine::Headless& app() { return *_app; }
    template <class T>
    std::shared_ptr<T> Resolve() {
        // Null when no scene container was found; the constructor then leaves _boxes null and
        // Shown stays false.
        return _scene ? _scene->Resolve<T>() : nullptr;
    }
    // Every saved box has started and holds its items.
    bool Shown(std::size_t boxCount) const {
        // The count has to be compared first: an empty or half-restored list would otherwise pass
        // the loop below.
        if (!_boxes || _boxes->Boxes().size() != boxCount) return false;
        for (OrderBoxView* box : _boxes->Boxes())
            if (!box->HasSpawnedProducts()) return false;
        return true;
    }

private:
    // Declared first so that it is destroyed last, after the controller and the container have
    // been released.
    std::unique_ptr<engine::Headless> _app;
    std::shared_ptr<KorvelInjector::KorvelContainer> _scene;
    std::shared_ptr<OrderDeliveryModule::OrderBoxController> _boxes;
};

// A data folder that lives as long as the object. Declare it before the StoreRun that uses it, so
// the engine is gone before the folder is deleted.
struct DataFolder {
    // The process id keeps benchmarks running at the same time out of each other's folder. The
    // constructor's body relies on this being set already.
    std::string path = (std::filesystem::temp_directory_path() / ("lumaro-bench-store-" + std::to_string(::getpid()))).string();
    DataFolder() {
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        Write("preferences.json", R"({"PrivacyPolicy": 1})");
    }
    ~DataFolder() { std::filesystem::remove_all(path); }
    void Write(const std::string& file, const std::string& text) const {
        // Truncating replaces the earlier file whole, which lets each start-up run put back the
        // same save.
        std::ofstream out(std::filesystem::path(path) / file, std::ios::binary | std::ios::trunc);
        out << text;
    }
};

// From creating the engine to the end of the first frame that shows every rack with
// its products and every box with its items (the boxes fill when they start, the
// frame after the racks).
void BM_StartUpStockedStore(benchmark::State& state) {
    engine::Log::SetEcho(false);
    DataFolder folder;
    // The order follows Args and ArgNames: racks first, then boxes.
    const int rackCount = static_cast<int>(state.range(0)), boxCount = static_cast<int>(state.range(1));
    const std::string save = StockedStore(rackCount, boxCount);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Written again for every iteration, untimed, so that each run starts from the same save
        // whatever the run before stored.
        folder.Write("UserData", save);
        state.ResumeTiming();
        auto run = std::make_unique<StoreRun>(folder.path);
        frames = 0;
        // The limit of 10 frames ends the wait when the boxes never fill; the check after the loop
        // then reports the failure.
        while (!run->Shown(static_cast<std::size_t>(boxCount)) && frames < 10) {
            run->app().RunFrame();
            ++frames;
        }
        state.PauseTiming();
        if (!run->Shown(static_cast<std::size_t>(boxCount))) state.SkipWithError("the store did not come up");
        if (run->Resolve<RackModule::RackController>()->RackViews().size() != static_cast<std::size_t>(rackCount))
            state.SkipWithError("not every rack was restored");
        // Tears the engine down while the clock is stopped, so only start-up is measured.
        run.reset();
        state.ResumeTiming();
    }
    // The count restarts with each run, so this is the last run's figure and not a sum.
    state.counters["frames"] = frames;
}
// The new game's two racks and one box, and the large store: 50 full racks, 100 boxes.
BENCHMARK(BM_StartUpStockedStore)->Args({2, 1})->Args({50, 100})->ArgNames({"racks", "boxes"})->Unit(benchmark::kMillisecond)->Iterations(20);

// Stocking one rack to full from held boxes: every shelf takes a box's count of its
// good through the shelf's use (placing animation, save and price tag included).
void BM_StockAFullRack(benchmark::State& state) {
    engine::Log::SetEcho(false);
    DataFolder folder;
    json boxes = json::array();
    // Box s holds good s of rack kind 23, the order in which the timed loop pairs boxes with
    // shelves.
    for (int s = 0; s < 4; ++s) {
        const Good& g = GoodsOf(23)[static_cast<std::size_t>(s)];
        boxes.push_back({{"IsBoxOpen", true}, {"BoxId", g.id == 6 ? 2 : 1}, {"ProductCount", g.countInBox}, {"ProductId", g.id}, {"userTransformInfo", Pose(88.0f + 0.8f * static_cast<float>(s), 0.2f, 50, 0)}});
    }
    json save = {{"ShopLevel", 10},
                 {"tutorialUserInfo", {{"CompletedTutorials", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
                 {"userBoxInfo", {{"RegisteredBoxes", boxes}}}};
    folder.Write("UserData", save.dump());
    StoreRun run(folder.path);
    // Boxes fill only when they start, a frame after the racks, so some frames must pass before
    // they are used.
    run.app().RunFrames(5);
    auto* hand = run.app().engine().FindFirst<PlayerModule::PlayerSelectionController>(false);
    auto boxList = run.Resolve<OrderDeliveryModule::OrderBoxController>()->Boxes();
    RackModule::RackView* rack = run.Resolve<RackModule::RackController>()->RackViews()[0];
    for (auto _ : state) {
        for (std::size_t s = 0; s < 4; ++s) {
            // Each round ends with RemoveGrippable, so the hand is free before the next box is
            // given to it.
            hand->AddBoxToPlayer(boxList[s]);
            ShelfView* shelf = rack->Shelves()[s];
            while (boxList[s]->ProductCount() > 0) shelf->Interact({});
            hand->RemoveGrippable();
        }
        // The untimed half undoes the stocking: the products go back into the boxes they came
        // from, so the next iteration again finds empty shelves and full boxes.
        state.PauseTiming();
        if (!rack->Shelves()[3]->ProductCount()) state.SkipWithError("nothing was stocked");
        run.app().RunFrames(40);  // the products land
        for (std::size_t s = 0; s < 4; ++s) {
            hand->AddBoxToPlayer(boxList[s]);
            while (rack->Shelves()[s]->ProductCount() > 0) rack->Shelves()[s]->PutProductToBoxAgain(boxList[s]);
            hand->RemoveGrippable();
        }
        // Lets the returned products settle before the clock starts again.
        run.app().RunFrames(40);
        state.ResumeTiming();
    }
    int items = 0;
    // 12 + 16 + 12 + 12 = 52 items per iteration, so the rate is in products placed and not in
    // racks.
    for (const Good& g : GoodsOf(23)) items += g.countInBox;
    state.SetItemsProcessed(state.iterations() * items);
}
// With the count fixed at 200 the run places 200 x 52 = 10400 items.
BENCHMARK(BM_StockAFullRack)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
