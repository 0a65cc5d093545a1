/*
 * Times two basic costs of the engine without a display: a frame that updates 10,000 small
 * components, and creating and destroying 1,000 objects from a template. Both turn the log echo
 * off before the app is made.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"

namespace {

class Counter : public engine::Component {
public:
    void Update() override { _value += engine::Time::deltaTime(); }

private:
    float _value = 0;
};

void BM_FrameWith10000Components(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Headless app;
    for (int i = 0; i < 100; ++i) {
        auto* parent = engine::GameObject::Create("group");
        for (int j = 0; j < 100; ++j) engine::GameObject::Create("item", parent)->AddComponent<Counter>();
    }
    // One frame runs untimed, so first-frame work on the new objects stays out of the figures.
    app.RunFrame();
    for (auto _ : state) app.RunFrame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMillisecond);

void BM_InstantiateAndDestroy1000Templates(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Headless app;
    engine::Resources::RegisterTemplate("Boxes/OrderBox_1", [](engine::GameObject& root) {
        root.AddComponent<Counter>();
        engine::GameObject::Create("Lid", &root);
    });
    auto* proto = engine::Resources::LoadTemplate("Boxes/OrderBox_1");
    std::vector<engine::GameObject*> made;
    made.reserve(1000);
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < 1000; ++i) made.push_back(app.engine().Instantiate(proto));
        // Destroyed objects are flushed within the same iteration, so the cost of removal is timed
        // and each round starts without the last one's thousand.
        for (auto* o : made) engine::GameObject::Destroy(o);
        app.engine().FlushDestroyed();
    }
}
BENCHMARK(BM_InstantiateAndDestroy1000Templates)->Unit(benchmark::kMillisecond);

}  // namespace
