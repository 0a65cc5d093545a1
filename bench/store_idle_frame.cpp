// One headless frame of the idle store (a new game, the policy accepted, the splash
// passed, nobody touching anything): every tick, timer, routine and the UI passes,
// without rendering. The UI layout pass on its own is measured beside it.
//   build/release/bench/bench_store_idle_frame
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/UISystem.h"
#include "platform/sdk/Simulation.h"
#include "store/boot/StoreScene.h"

namespace {

struct IdleStore {
    std::string dir;
    std::unique_ptr<engine::Headless> app;

    IdleStore() {
        engine::Log::SetEcho(false);
        dir = (std::filesystem::temp_directory_path() / ("lumaro-bench-idle-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/preferences.json") << R"({"PrivacyPolicy": 1})";
        engine::Headless::Options o;
        o.dataDir = dir;
        app = std::make_unique<engine::Headless>(o);
        app->engine().Service<sdk::Simulation>().Configure(sdk::SimOptions::Parse({"--sim-ram-mb", "4096"}));
        PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
        LumaroSimulator::Scripts::Runtime::StoreScene::LoadStoreScene(app->engine());
        app->RunSeconds(12);  // past the splash and the first tutorial's opening
    }
    ~IdleStore() {
        app->Quit();
        app.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_IdleStoreFrame(benchmark::State& state) {
    IdleStore store;
    for (auto _ : state) store.app->RunFrame();
}
BENCHMARK(BM_IdleStoreFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_IdleStoreLayoutPass(benchmark::State& state) {
    IdleStore store;
    auto& ui = store.app->engine().Service<engine::ui::UISystem>();
    for (auto _ : state) ui.LayoutPass();
}
BENCHMARK(BM_IdleStoreLayoutPass)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
