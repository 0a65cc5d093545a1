/*
 * Checks the runner that calls tickables every frame and focus handlers on focus changes, and the
 * controller that feeds it services bound in dependency containers. Test objects write to one
 * static log, and the tests compare its contents after running frames or switching focus. The two
 * walks differ on purpose: ticking reads the live list by index, so changes show at once, while
 * focus works on a sorted copy, so changes wait for the next switch. The fixture obtains the
 * runner and lets one frame pass before a test registers anything.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/ticking/TickableController.h"
#include "platform/engine/Headless.h"

using namespace LumaroSimulator::Scripts::Runtime::TickableModule;
using KorvelInjector::Array;
using KorvelInjector::Ctor;
using KorvelInjector::IDisposable;
using KorvelInjector::KorvelContainer;

namespace {

// The services below are built by the container without constructor arguments, so they reach the
// log through this function. It lives as long as the process, which is why SetUp has to clear it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

struct Ticker : ITickable {
    explicit Ticker(std::string n = "t") : name(std::move(n)) {}
    void Tick() override {
        // Logged before the action, so a tick that throws is still counted.
        Log().push_back(name);
        if (action) action();
    }
    std::string name;
    std::function<void()> action;
};

struct Handler : IApplicationFocusHandler {
    Handler(std::string n, std::int32_t o) : name(std::move(n)), order(o) {}
    std::int32_t Order() const override { return order; }
    void OnFocusChange(bool isFocused) override {
        // The suffix tells the direction: "+" for focus gained, "-" for focus lost.
        Log().push_back(name + (isFocused ? "+" : "-"));
        if (action) action();
    }
    std::string name;
    std::int32_t order;
    std::function<void()> action;
};

// Services as the containers hold them.
class InputService : public ITickable {
public:
    using Inject = Ctor<>::Answers<ITickable>;
    void Tick() override { Log().push_back("input"); }
};
// Answers two contracts, so the same instance must turn up in both the tickable and the disposable
// arrays.
class PlacementService : public ITickable, public IDisposable {
public:
    using Inject = Ctor<>::Answers<ITickable, IDisposable>;
    void Tick() override { Log().push_back("placement"); }
    void Dispose() override {}
};
// INT_MIN is the lowest possible order, which puts this handler at the front of a focus walk
// whatever the binding order.
class BoxRegistry : public IApplicationFocusHandler, public IDisposable {
public:
    using Inject = Ctor<>::Answers<IApplicationFocusHandler, IDisposable>;
    std::int32_t Order() const override { return INT_MIN; }
    void OnFocusChange(bool f) override { Log().push_back(std::string("boxes") + (f ? "+" : "-")); }
    void Dispose() override {}
};
// INT_MAX places this handler at the end of the walk. It is bound in the project container, which
// shows that parent bindings reach the scene's controller.
class SaveWriter : public IApplicationFocusHandler, public IDisposable {
public:
    using Inject = Ctor<>::Answers<IApplicationFocusHandler, IDisposable>;
    std::int32_t Order() const override { return INT_MAX; }
    void OnFocusChange(bool f) override { Log().push_back(std::string("save") + (f ? "+" : "-")); }
    void Dispose() override {}
};

class TickingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        runner = TickableController::GetTickableRunner();
        headless.RunFrame();  // the runner starts
        Log().clear();
    }
    engine::Headless headless;
    // Not owned: the component belongs to its game object, so this pointer must not be used once a
    // test has destroyed that object.
    ApplicationHandlerRunner* runner = nullptr;
};

}  // namespace

TEST_F(TickingTest, RunnerIsOneKeptObjectMadeAgainWhenDestroyed) {
    EXPECT_EQ(runner->gameObject()->name(), "TickableRunner");
    EXPECT_EQ(runner->gameObject()->scene(), &headless.engine().KeptScene());
    EXPECT_EQ(TickableController::GetTickableRunner(), runner);
    headless.engine().Destroy(runner->gameObject());
    headless.RunFrame();
    ApplicationHandlerRunner* again = TickableController::GetTickableRunner();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Tickables().size(), 0u);
}

TEST_F(TickingTest, TickWalkFollowsTheLiveList) {
    Ticker a("a"), b("b"), c("c"), late("late");
    runner->Register(&a);
    runner->Register(&b);
    runner->Register(&c);
    // Runs at index 0. Appending makes the list [a, b, c, late], and since the walk checks the
    // current size it still reaches index 3 in the same frame.
    a.action = [&] {
        runner->Register(&late);
        a.action = nullptr;
    };
    headless.RunFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"a", "b", "c", "late"})) << "registered during the walk: ticked this frame";

    // The current tickable removing itself makes the walk skip the one after it this frame.
    Log().clear();
    // b removes itself at index 1 of [a, b, c, late]. c slides into index 1 while the walk goes on
    // to index 2, now late, so c misses this frame only.
    b.action = [&] {
        runner->Remove(&b);
        b.action = nullptr;
    };
    headless.RunFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"a", "b", "late"}));
    Log().clear();
    headless.RunFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"a", "c", "late"}));
}

TEST_F(TickingTest, DuplicatesTickTwiceAndOneRemoveLeavesOne) {
    Ticker a("a");
    runner->Register(&a);
    runner->Register(&a);
    headless.RunFrame();
    EXPECT_EQ(Log().size(), 2u);
    // Remove takes out one occurrence per call, unlike the signal bus, where one unsubscribe
    // clears all matches. Two registrations therefore need two removals.
    runner->Remove(&a);
    EXPECT_TRUE(runner->IsRegistered(&a));
    runner->Remove(&a);
    EXPECT_FALSE(runner->IsRegistered(&a));
    runner->Remove(&a);  // absent: nothing
}

TEST_F(TickingTest, ThrowingTickableEndsThatFrameOnly) {
    Ticker a("a"), b("b");
    // a throws on every frame and b comes after it, so b is never ticked. Two "a" entries show
    // that the next frame still runs.
    a.action = [] { throw std::runtime_error("tick failed"); };
    runner->Register(&a);
    runner->Register(&b);
    engine::Log::SetEcho(false);
    headless.RunFrames(2);
    engine::Log::SetEcho(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(TickingTest, FocusWalkByAscendingOrderOverACopy) {
    // Registered out of order on purpose. mid1 and mid2 share order 0, so the result also shows
    // that ties keep registration order.
    Handler save("save", INT_MAX), mid1("mid1", 0), boxes("boxes", INT_MIN), mid2("mid2", 0), added("added", -5);
    for (Handler* h : {&save, &mid1, &boxes, &mid2}) runner->Register(h);
    mid1.action = [&] {
        runner->Register(&added);
        runner->Remove(&save);
        mid1.action = nullptr;
    };
    headless.engine().SetFocus(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"boxes-", "mid1-", "mid2-", "save-"})) << "changes during the walk wait for the next one";
    Log().clear();
    headless.engine().SetFocus(true);
    // added has order -5 and so falls between INT_MIN and 0; save is gone, having been removed
    // during the previous walk.
    EXPECT_EQ(Log(), (std::vector<std::string>{"boxes+", "added+", "mid1+", "mid2+"}));
}

TEST_F(TickingTest, ControllerRegistersSceneThenProjectBindingsAndDisposeRemovesThem) {
    auto project = std::make_shared<KorvelContainer>();
    project->BindInterfacesAndSelf<SaveWriter>();
    project->BindInterfacesAndSelf<InputService>();
    project->CompleteBinding();
    auto scene = std::make_shared<KorvelContainer>(std::vector<std::shared_ptr<KorvelContainer>>{project});
    scene->BindInterfacesAndSelf<InputService>();  // answered by the project
    KorvelInjector::StaticInstaller<TickableInstaller>::Install(*scene);
    scene->BindInterfacesAndSelf<PlacementService>();
    scene->BindInterfacesAndSelf<BoxRegistry>();
    scene->CompleteBinding();

    // Every contract listed: nothing silently left out of ticking, saving or disposal.
    auto tickables = scene->Resolve<Array<ITickable>>();
    // The scene's own bindings come first in binding order, then the project's. The scene's
    // InputService binding resolves to the project's instance, so that one object is listed at 0
    // and 2 and ticks twice a frame.
    ASSERT_EQ(tickables.size(), 3u);
    EXPECT_EQ(tickables[0], project->Resolve<InputService>());
    EXPECT_EQ(tickables[1], scene->Resolve<PlacementService>());
    EXPECT_EQ(tickables[2], project->Resolve<InputService>());
    auto handlers = scene->Resolve<Array<IApplicationFocusHandler>>();
    ASSERT_EQ(handlers.size(), 2u);
    EXPECT_EQ(handlers[0], scene->Resolve<BoxRegistry>());
    EXPECT_EQ(handlers[1], project->Resolve<SaveWriter>());
    auto disposables = scene->Resolve<Array<IDisposable>>();
    // The controller leads because its installer ran before the other scene bindings. InputService
    // is absent, as it doesn't answer IDisposable.
    ASSERT_EQ(disposables.size(), 4u);
    EXPECT_EQ(disposables[0], scene->Resolve<TickableController>());
    EXPECT_EQ(disposables[1], scene->Resolve<PlacementService>());
    EXPECT_EQ(disposables[2], scene->Resolve<BoxRegistry>());
    EXPECT_EQ(disposables[3], project->Resolve<SaveWriter>());

    Ticker self("self");
    // Registered directly with the runner, not through a container, so that Dispose can be shown
    // to leave it alone. It ticks last because the controller's entries are already in the list.
    runner->Register(&self);
    headless.RunFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"input", "placement", "input", "self"}));
    Log().clear();
    headless.engine().SetFocus(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"boxes-", "save-"}));

    auto controller = scene->Resolve<TickableController>();
    // InputService was registered twice, so both of its entries have to go: a leftover would show
    // as "input" in the next frame.
    controller->Dispose();
    controller->Dispose();  // a second time removes nothing more
    Log().clear();
    headless.RunFrame();
    headless.engine().SetFocus(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"self"})) << "self-registered entries stay";
}

TEST_F(TickingTest, DisposeAfterTheRunnerIsGoneMakesNoNewRunner) {
    auto controller = std::make_shared<TickableController>(Array<ITickable>{std::make_shared<InputService>()}, Array<IApplicationFocusHandler>{});
    headless.engine().Destroy(runner->gameObject());
    headless.engine().FlushDestroyed();
    // Counted after the flush, so the destroyed runner isn't in the baseline. If Dispose asked for
    // a runner and thereby created one, the count would rise.
    std::size_t objects = headless.engine().LiveObjectCount();
    controller->Dispose();
    EXPECT_EQ(headless.engine().LiveObjectCount(), objects);
}
