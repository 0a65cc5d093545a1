// The busy store (24 stocked racks, 100 boxes, 30 customers shopping and queueing):
// the game logic of one frame, and a whole store day headless.
//   build/release/bench/bench_busy_store
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/BusyStore.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Percentiles(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

}  // namespace

// Everything but rendering: input, starts, physics and navigation, updates, tweens,
// routines, the customers' ticks, timers and the cashier's taps.
static void BM_BusyStoreFrame(benchmark::State& state) {
    busystore::BusyStore store;
    store.app().RunSeconds(10.0);  // the customers walk in and start shopping
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        store.app().RunFrame();
        store.Cashier();
        ms.push_back(MsSince(t0));
    }
    Percentiles(state, ms);
    state.counters["in_store"] = static_cast<double>(store.spawner->StoreTargetedCustomers.size());
    state.counters["in_line"] = static_cast<double>(store.actions->CustomerInCheckOutLine().size());
}
BENCHMARK(BM_BusyStoreFrame)->Unit(benchmark::kMillisecond)->Iterations(1800);

// From the store's opening to the moment the day may end (the clock at 9 PM and no
// customer left with products), served at the register throughout; frames of 1/60 s
// and of 1/10 s of game time.
static void BM_BusyStoreDay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        busystore::BusyStore store(1.0f / static_cast<float>(state.range(0)));
        const double opened = store.engine().time();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        while (!(store.day->ElapsedTime() >= 720 && !store.day->IsStoreOpen() && store.day->IsDayReadyToEnd())) {
            store.app().RunFrame();
            store.Cashier();
            if (store.engine().time() - opened > 1200) {
                state.SkipWithError("the day did not end");
                return;
            }
        }
        const double wallSeconds = MsSince(t0) / 1000.0;
        const double gameSeconds = store.engine().time() - opened;
        state.counters["game_s"] = gameSeconds;
        state.counters["wall_s"] = wallSeconds;
        state.counters["times_real_time"] = gameSeconds / wallSeconds;
        state.counters["served"] = store.served;
    }
}
BENCHMARK(BM_BusyStoreDay)->Arg(60)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);
