// One frame of the demo scene on the desktop backend at 1280x720: events, engine
// step, shadows, 3D, UI and present. Needs a display: run it under xvfb-run, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_desktop_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/DemoScene.h"
#include "bench/BusyStore.h"
#include "platform/desktop/Backend.h"
#include "platform/engine/Headless.h"

static void BM_DesktopDemoFrame(benchmark::State& state) {
    if (!desktop::DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    engine::Headless app;
    desktop::BackendOptions o;
    o.fixedDelta = 1.0f / 60.0f;
    o.unpaced = true;
    o.audio = false;
    desktop::Backend backend(app.engine(), o);
    app.engine().LoadScene("Demo", app::BuildDemoScene);
    for (int i = 0; i < 10; ++i) backend.RunFrame();  // warm up: shader compile, uploads, glyphs
    std::vector<double> ms;
    for (auto _ : state) {
        backend.RunFrame();
        ms.push_back(backend.lastFrameMs());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
}
BENCHMARK(BM_DesktopDemoFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// The busy store (24 stocked racks, 100 boxes, 30 customers shopping and queueing),
// seen from the player's start.
static void BM_DesktopBusyStoreFrame(benchmark::State& state) {
    if (!desktop::DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    busystore::BusyStore store;
    desktop::BackendOptions o;
    o.fixedDelta = 1.0f / 60.0f;
    o.unpaced = true;
    o.audio = false;
    desktop::Backend backend(store.engine(), o);
    for (int i = 0; i < 120; ++i) {  // the customers walk in; shaders, uploads and glyphs warm up
        backend.RunFrame();
        store.Cashier();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        backend.RunFrame();
        store.Cashier();
        ms.push_back(backend.lastFrameMs());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
}
BENCHMARK(BM_DesktopBusyStoreFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
