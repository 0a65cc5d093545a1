/*
 * Checks how coroutine routines behave on a headless engine stepped frame by frame. Start runs a
 * routine at once up to its first unsatisfied wait; after that the engine's frame loop resumes it,
 * behind the tween phase and ahead of the late phase. The tests start routines, run an exact
 * number of frames of 1/60 second and compare recorded frame numbers, logs and counters. Several
 * also ask RoutineRunner for its suspended count, so that a coroutine left behind shows up as a
 * failure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/engine/Headless.h"
#include "platform/tween/Targets.h"

using namespace engine;

namespace {

// Each test gets a new fixture and with it a new engine, so expected frame numbers can be
// absolute: the first frame run is frame 1.
class RoutineTest : public ::testing::Test {
protected:
    Headless h;
    // Refers into h, so h must stay declared above it: members are built in declaration order.
    Engine& e = h.engine();
    std::int64_t Frame() const { return e.FrameCount(); }
};

TEST_F(RoutineTest, DelayScaledStopsAtTimeScaleZeroUnscaledDoesNot) {
    std::int64_t scaledAt = -1, unscaledAt = -1, zeroAt = -1;
    async::Start([&]() -> async::Task<> {
        co_await async::Delay(1.0f);
        scaledAt = Frame();
    });
    async::Start([&]() -> async::Task<> {
        co_await async::Delay(1.0f, true);
        unscaledAt = Frame();
    });
    async::Start([&]() -> async::Task<> {
        // A zero delay still waits for a frame: it resumes in frame 1, not inside Start, even with
        // the time scale at 0.
        co_await async::Delay(0.0f);
        zeroAt = Frame();
    });
    e.SetTimeScale(0);
    h.RunFrames(90);
    EXPECT_EQ(unscaledAt, 60);
    EXPECT_EQ(zeroAt, 1);
    EXPECT_EQ(scaledAt, -1);
    // Scaled time has stood still for 90 frames. Each frame now adds 2/60 s, so the second is full
    // in frame 90 + 30 = 120.
    e.SetTimeScale(2);
    h.RunFrames(40);
    EXPECT_EQ(scaledAt, 120);  // 30 frames at double speed
}

TEST_F(RoutineTest, RunsSynchronouslyUntilFirstWaitAndResumesInRoutinePhase) {
    std::vector<std::string> log;
    e.AddFrameHook(FramePhase::Tweens, [&] { log.push_back("tweens " + std::to_string(Frame())); });
    e.AddFrameHook(FramePhase::Late, [&] { log.push_back("late " + std::to_string(Frame())); });
    // Update comes before the routine phase of the same frame. NextFrame must still skip that
    // phase in frame 2, which puts "resumed 3" between "tweens 3" and "late 3".
    e.AddFrameHook(FramePhase::Update, [&] {
        if (Frame() != 2) return;
        async::Start([&]() -> async::Task<> {
            log.push_back("started " + std::to_string(Frame()));
            co_await async::NextFrame();
            log.push_back("resumed " + std::to_string(Frame()));
        });
        log.push_back("after start");
    });
    h.RunFrames(3);
    std::vector<std::string> expected = {"tweens 1",  "late 1",           "started 2", "after start", "tweens 2",
                                         "late 2",    "tweens 3",         "resumed 3", "late 3"};
    EXPECT_EQ(log, expected);
}

TEST_F(RoutineTest, WaitUntilIsPolledOncePerFrame) {
    int calls = 0;
    bool flag = false, done = false, immediate = false;
    async::Start([&]() -> async::Task<> {
        // The predicate is tried once inside Start and then once a frame: 1 + 5 = 6 calls, and a
        // 7th in the frame that sees the flag.
        co_await async::WaitUntil([&] {
            ++calls;
            return flag;
        });
        done = true;
    });
    async::Start([&]() -> async::Task<> {
        co_await async::WaitWhile([] { return false; });
        immediate = true;  // already satisfied: no frame passes
    });
    EXPECT_TRUE(immediate);
    EXPECT_EQ(calls, 1);
    h.RunFrames(5);
    EXPECT_EQ(calls, 6);
    EXPECT_FALSE(done);
    flag = true;
    h.RunFrame();
    EXPECT_TRUE(done);
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(e.Service<async::RoutineRunner>().SuspendedCount(), 0u);
}

TEST_F(RoutineTest, CancellationEndsWaitQuietlyAndRunsRegistrationsInsideCancel) {
    LogCapture logs;
    async::CancellationTokenSource cts;
    std::vector<std::string> log;
    auto reg = cts.Token().Register([&] { log.push_back("registration"); });
    auto disposed = cts.Token().Register([&] { log.push_back("disposed one"); });
    disposed.Dispose();

    // Only this innermost wait gets the token. Its OperationCanceled also unwinds the routine
    // awaiting inner, so neither of the two "after" entries is logged.
    auto inner = [&](async::CancellationToken token) -> async::Task<> {
        co_await async::Delay(10.0f, false, token);
        log.push_back("inner after wait");
    };
    async::Start([&]() -> async::Task<> {
        co_await inner(cts.Token());
        log.push_back("outer after inner");
    });
    async::Start([&]() -> async::Task<> {
        try {
            co_await async::WaitUntil([] { return false; }, cts.Token());
        } catch (const async::OperationCanceled&) {
            log.push_back("cleanup");
            // Rethrowing lets the routine end as cancelled, which is not logged as an error.
            throw;
        }
    });
    h.RunFrames(3);
    // Cancel calls the registrations before it returns but does not resume the waiting routines.
    // Those get their exception when frames run again, so "cleanup" appears only in the second
    // check.
    cts.Cancel();
    EXPECT_EQ(log, std::vector<std::string>{"registration"});  // ran inside Cancel
    h.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"registration", "cleanup"}));
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_EQ(e.Service<async::RoutineRunner>().SuspendedCount(), 0u);

    bool late = false;
    cts.Token().Register([&] { late = true; });  // already cancelled: at once
    EXPECT_TRUE(late);
    cts.Cancel();  // a second Cancel does nothing
    EXPECT_EQ(log.size(), 2u);

    bool ran = false;
    async::Start([&]() -> async::Task<> {  // a wait on a cancelled token does not even suspend
        co_await async::NextFrame(cts.Token());
        ran = true;
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(e.Service<async::RoutineRunner>().SuspendedCount(), 0u);
}

TEST_F(RoutineTest, RoutineTiedToObjectEndsWhenObjectIsDestroyed) {
    LogCapture logs;
    GameObject* o = GameObject::Create("host");
    int ticks = 0;
    // Loops forever and takes no token; it ends only because the routine awaiting it was started
    // on o.
    auto sub = [&]() -> async::Task<> {
        while (true) {
            co_await async::NextFrame();
            ++ticks;  // touches the host
            o->transform().Translate({1, 0, 0});
        }
    };
    async::Start(o, [&]() -> async::Task<> { co_await sub(); });
    bool tokenFired = false;
    async::LifetimeToken(o).Register([&] { tokenFired = true; });
    h.RunFrames(3);
    EXPECT_EQ(ticks, 3);
    GameObject::Destroy(o);
    // A token taken while the object lives fires with the actual destruction, not with the call to
    // Destroy.
    EXPECT_FALSE(tokenFired);
    h.RunFrame();  // the destruction happens at the end of this frame
    EXPECT_TRUE(tokenFired);
    // Read after the destruction frame, so it does not matter whether that frame still ticked.
    // From here on a tick would use a destroyed object.
    const int before = ticks;
    h.RunFrames(3);
    EXPECT_LE(ticks, before);
    EXPECT_EQ(e.Service<async::RoutineRunner>().SuspendedCount(), 0u);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);

    bool started = false;
    GameObject* dying = GameObject::Create("dying");
    GameObject::Destroy(dying);
    // A token first requested after Destroy is cancelled already, without waiting for the end of
    // the frame.
    EXPECT_TRUE(async::LifetimeToken(dying).IsCancellationRequested());
    async::Start(dying, [&]() -> async::Task<> {  // the object is going: nothing runs
        started = true;
        co_return;
    });
    EXPECT_FALSE(started);
    EXPECT_TRUE(async::LifetimeToken(nullptr).IsCancellationRequested());
}

TEST_F(RoutineTest, ExceptionsGoToTheLogAndSubTaskErrorsReachTheAwaiter) {
    LogCapture logs;
    async::Start([&]() -> async::Task<> {
        co_await async::NextFrame();
        throw std::runtime_error("broken after wait");
    });
    // The co_return after the throw is what makes this lambda a coroutine. With no wait before the
    // throw, the message is in the log by the time Start returns.
    async::Start([]() -> async::Task<> { throw std::runtime_error("broken at once"); co_return; });
    EXPECT_TRUE(logs.Contains("broken at once"));

    auto failing = []() -> async::Task<int> {
        co_await async::NextFrame();
        throw std::runtime_error("sub failed");
    };
    std::string caught;
    // The sub-task's exception is rethrown at the co_await and handled here, so the log's two
    // errors are just the two uncaught ones.
    async::Start([&]() -> async::Task<> {
        try {
            co_await failing();
        } catch (const std::runtime_error& err) {
            caught = err.what();
        }
    });
    h.RunFrames(2);
    EXPECT_TRUE(logs.Contains("broken after wait"));
    EXPECT_EQ(caught, "sub failed");
    EXPECT_FALSE(logs.Contains("sub failed"));
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
}

TEST_F(RoutineTest, ValuesCompletedTasksAndForget) {
    auto value = [](int x) -> async::Task<int> {
        co_await async::CompletedTask();
        co_return x * 2;
    };
    auto later = [](int x) -> async::Task<int> {
        co_await async::NextFrame();
        co_return x + 1;
    };
    int got = 0;
    // 42 from value(21) plus 10 from later(9) makes 52. The sum is assigned only after later's
    // one-frame wait, so got is still 0 when Start returns.
    async::Start([&]() -> async::Task<> { got = co_await value(21) + co_await later(9); });
    EXPECT_EQ(got, 0);
    h.RunFrame();
    EXPECT_EQ(got, 52);
    EXPECT_TRUE(async::CompletedTask().IsCompleted());

    bool forgotten = false;
    // Captures live in the lambda object and not in the coroutine's frame, so the lambda needs a
    // name that is still in scope when forgotten is set.
    auto body = [&]() -> async::Task<> {  // outlives the routine; Start would keep it alive itself
        co_await async::NextFrame();
        forgotten = true;
    };
    body().Forget();
    h.RunFrame();
    EXPECT_TRUE(forgotten);
}

TEST_F(RoutineTest, AwaitTweenCompletionOrKill) {
    GameObject* o = GameObject::Create("o");
    std::int64_t completedAt = -1, killedAt = -1;
    // Half a second is 30 frames. Tweens advance before routines resume, so the waiter sees the
    // finished move within frame 30 itself.
    auto move = tween::MoveTo(o, {1, 0, 0}, 0.5f);
    async::Start([&]() -> async::Task<> {
        co_await async::WaitForTween(move);
        completedAt = Frame();
        EXPECT_EQ(o->transform().position(), Vector3(1, 0, 0));
    });
    auto endless = tween::ScaleTo(o, 2.0f, 1.0f).SetLoops(-1);
    async::Start([&]() -> async::Task<> {
        co_await async::WaitForTween(endless);
        killedAt = Frame();
    });
    h.RunFrames(40);
    EXPECT_EQ(completedAt, 30);
    // A kill ends the wait as well, but not inside Kill: the waiter resumes in the next frame, 41.
    endless.Kill();
    h.RunFrame();
    EXPECT_EQ(killedAt, 41);
}

// Counts destructions through a pointer. As a local of a coroutine it is destroyed with the
// coroutine's frame, even if that is never resumed; copying is deleted so that one guard counts
// once.
struct Guard {
    int* destroyed;
    explicit Guard(int* d) : destroyed(d) {}
    Guard(const Guard&) = delete;
    ~Guard() { ++*destroyed; }
};

TEST(RoutineTeardown, EngineDestroyedWithSuspendedRoutinesFreesThemWithoutResuming) {
    int destroyed = 0;
    bool resumed = false;
    {
        // Declared first in this block and so destroyed last, after the tween handle, the token
        // source and the task handle. The two counters sit outside because guards write to them
        // during this teardown.
        Headless h;
        GameObject* o = GameObject::Create("o");
        auto t = tween::MoveTo(o, {1, 0, 0}, 100.0f);
        auto leaf = [&](async::CancellationToken token) -> async::Task<> {
            Guard g(&destroyed);
            co_await async::Delay(100.0f, false, token);
            resumed = true;
        };
        async::CancellationTokenSource cts;
        async::Start([&, cts]() -> async::Task<> {
            Guard g(&destroyed);
            co_await leaf(cts.Token());
            resumed = true;
        });
        async::Start(o, [&]() -> async::Task<> {
            Guard g(&destroyed);
            co_await async::WaitForTween(t);
            resumed = true;
        });
        async::Start([&]() -> async::Task<> {
            Guard g(&destroyed);
            co_await async::WaitUntil([] { return false; });
            resumed = true;
        });
        // The lambda is a temporary that is gone after this statement. Its capture is used only
        // before the first wait, while it still exists.
        async::Task<int> held = [&]() -> async::Task<int> {
            Guard g(&destroyed);
            co_await async::NextFrame();
            co_await async::Delay(50.0f, true);
            co_return 1;
        }();
        h.RunFrames(5);
        // The first routine holds three (leaf, its caller, the wrapper), the tween and WaitUntil
        // routines two each, and held one, having no wrapper: 3 + 2 + 2 + 1 = 8.
        EXPECT_EQ(h.engine().Service<async::RoutineRunner>().SuspendedCount(), 8u);  // every suspended frame, Start wrappers included
        EXPECT_EQ(destroyed, 0);
        held = async::Task<int>();  // dropping a handle does not stop its routine
    }
    // One guard for each of the five coroutine bodies, held's included although its handle was
    // dropped earlier.
    EXPECT_EQ(destroyed, 5);
    EXPECT_FALSE(resumed);
}

}  // namespace
