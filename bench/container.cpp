/*
 * Times building a container from nothing: binding 200 types, completing the binding and resolving
 * them all through one shared interface. The types form 40 chains of five, so completing has
 * nested dependencies to follow.
 */
#include <benchmark/benchmark.h>

#include <utility>

#include "framework/injection/KorvelContainer.h"

using namespace KorvelInjector;

namespace {

class INode {
public:
    virtual ~INode() = default;
    virtual int Depth() const = 0;
};

// NODES has to be a multiple of CHAIN: with 202, Chain<201> would need Chain<202>, which BindAll
// never binds.
constexpr int NODES = 200;
constexpr int CHAIN = 5;

// Chain<K> needs Chain<K + 1> unless it ends a chain of CHAIN types: bound in index
// order, every chain head pulls the four later bindings in before its own creation.
template <int K>
struct Chain;

template <int K>
    requires((K + 1) % CHAIN == 0)
struct Chain<K> : INode {
    using Inject = Ctor<>::Answers<INode>;
    int Depth() const override { return 1; }
};

template <int K>
    requires((K + 1) % CHAIN != 0)
struct Chain<K> : INode {
    using Inject = typename Ctor<std::shared_ptr<Chain<K + 1>>>::template Answers<INode>;
    explicit Chain(std::shared_ptr<Chain<K + 1>> next) : _next(std::move(next)) {}
    int Depth() const override { return 1 + _next->Depth(); }
    std::shared_ptr<Chain<K + 1>> _next;
};

// The comma fold runs left to right, which gives the index order the chains rely on.
template <int... Ks>
void BindAll(KorvelContainer& c, std::integer_sequence<int, Ks...>) {
    (c.BindInterfacesAndSelf<Chain<Ks>>(), ...);
}

void BM_ResolveAndComplete200(benchmark::State& state) {
    for (auto _ : state) {
        KorvelContainer container;
        BindAll(container, std::make_integer_sequence<int, NODES>{});
        container.CompleteBinding();
        auto all = container.Resolve<Array<INode>>();
        benchmark::DoNotOptimize(all.data());
        // Chain<0> to Chain<4> add up to depth 5, so this also checks that the first binding is
        // the first result.
        if (all.size() != NODES || all[0]->Depth() != CHAIN) state.SkipWithError("wrong composition");
    }
}
BENCHMARK(BM_ResolveAndComplete200)->Unit(benchmark::kMicrosecond);

}  // namespace
