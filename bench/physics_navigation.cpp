#include <benchmark/benchmark.h>

#include <random>

#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/physics/Physics.h"

using namespace engine;

namespace {

// A 40 x 40 m walkable floor with 24 racks in four rows.
void BuildStoreFloor() {
    auto* floor = GameObject::Create("floor");
    floor->AddComponent<NavMeshArea>(Vector2(40, 40));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            auto* rack = GameObject::Create("rack");
            rack->transform().SetPosition({-15.0f + static_cast<float>(col) * 6.0f, 1, -12.0f + static_cast<float>(row) * 8.0f});
            rack->AddComponent<NavMeshObstacle>(Vector3(0), Vector3(3, 2, 1));
        }
}

// 30 agents walking between random points of a 40 x 40 m store with 24 racks;
// an agent that arrives gets a new destination at once. One iteration = one frame.
void BM_ThirtyAgentsPerFrame(benchmark::State& state) {
    Headless app;
    BuildStoreFloor();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-19, 19);
    auto& nav = app.engine().Service<NavigationWorld>();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        auto* o = GameObject::Create("customer");
        o->transform().SetPosition({coord(rng), 0, coord(rng)});
        auto* a = o->AddComponent<NavMeshAgent>();
        a->SetStoppingDistance(0.3f);
        agents.push_back(a);
    }
    app.RunFrame();
    for (auto* a : agents) {
        a->Warp(a->transform().position());
        a->SetDestination({coord(rng), 0, coord(rng)});
    }
    int startPaths = nav.pathsComputed();
    for (auto _ : state) {
        for (auto* a : agents)
            if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance()) a->SetDestination({coord(rng), 0, coord(rng)});
        app.RunFrame();
    }
    state.counters["paths/frame"] = benchmark::Counter(static_cast<double>(nav.pathsComputed() - startPaths) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThirtyAgentsPerFrame)->Unit(benchmark::kMicrosecond);

// All 30 agents asking for a new path in the same frame (the worst case).
void BM_ThirtyPathsAtOnce(benchmark::State& state) {
    Headless app;
    BuildStoreFloor();
    auto& nav = app.engine().Service<NavigationWorld>();
    nav.Rebuild();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-19, 19);
    std::vector<Vector3> corners;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) nav.CalculatePath({coord(rng), 0, coord(rng)}, {coord(rng), 0, coord(rng)}, &corners);
        benchmark::DoNotOptimize(corners.data());
    }
}
BENCHMARK(BM_ThirtyPathsAtOnce)->Unit(benchmark::kMicrosecond);

// 1,000 ray casts against 500 box colliders spread over the store; the argument
// is the ray length in metres (30: across the store, 4: the interaction reach).
void BM_ThousandRaycastsFiveHundredColliders(benchmark::State& state) {
    Headless app;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-20, 20), up(0, 3), size(0.2f, 1.5f);
    for (int i = 0; i < 500; ++i) {
        auto* o = GameObject::Create("box");
        o->transform().SetPosition({coord(rng), up(rng), coord(rng)});
        o->transform().SetEulerAngles({0, coord(rng) * 9, 0});
        o->SetLayer(i % 8);
        o->AddComponent<BoxCollider>(Vector3(0), Vector3(size(rng), size(rng), size(rng)));
    }
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i) rays.emplace_back(Vector3(coord(rng), 1.6f, coord(rng)), Vector3(coord(rng), up(rng) - 1.5f, coord(rng)));
    Physics::SyncTransforms();
    float length = static_cast<float>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (const Ray& r : rays) hits += Physics::Raycast(r, hit, length, LayerMask::DEFAULT_RAYCAST_LAYERS) ? 1 : 0;
    }
    state.counters["hit share"] = static_cast<double>(hits) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThousandRaycastsFiveHundredColliders)->Arg(30)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
