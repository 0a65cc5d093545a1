// One frame on the desktop backend at 1280x720: events, engine step, shadows, 3D, UI
// and present, for the demo scene and for the busy store. Needs a display: run it
// under xvfb-run, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_desktop_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/DemoScene.h"
#include "bench/BusyStore.h"
#include "platform/desktop/Backend.h"
#include "platform/engine/Headless.h"

namespace {

desktop::BackendOptions UnpacedWindow() {
    desktop::BackendOptions o;
    o.fixedDelta = 1.0f / 60.0f;
    o.unpaced = true;
    o.audio = false;
    return o;
}

// Warms up (shader compile, uploads, glyphs), then times one frame per iteration;
// `afterFrame` runs after each frame, outside the backend's own timing.
void TimeFrames(benchmark::State& state, desktop::Backend& backend, int warmUpFrames, const std::function<void()>& afterFrame) {
    for (int i = 0; i < warmUpFrames; ++i) {
        backend.RunFrame();
        afterFrame();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        backend.RunFrame();
        afterFrame();
        ms.push_back(backend.lastFrameMs());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
}

}  // namespace

static void BM_DesktopDemoFrame(benchmark::State& state) {
    if (!desktop::DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    engine::Headless app;
    desktop::Backend backend(app.engine(), UnpacedWindow());
    app.engine().LoadScene("Demo", app::BuildDemoScene);
    TimeFrames(state, backend, 10, [] {});
}
BENCHMARK(BM_DesktopDemoFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// The busy store (24 stocked racks, 100 boxes, 30 customers shopping and queueing),
// seen from the player's start; the customers walk in during the warm-up.
static void BM_DesktopBusyStoreFrame(benchmark::State& state) {
    if (!desktop::DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    busystore::BusyStore store;
    desktop::Backend backend(store.engine(), UnpacedWindow());
    TimeFrames(state, backend, 120, [&] { store.Cashier(); });
}
BENCHMARK(BM_DesktopBusyStoreFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
