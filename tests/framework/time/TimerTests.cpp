/*
 * Exercises countdown timers driven by a per-frame runner, the time credited after a spell in the
 * background, and helpers for Unix time and the next Monday. A new timer announces itself through
 * a static event; the runner listens to it, adds frame time to each timer's accumulator and lowers
 * Duration by one when a step is full. The runner must therefore be initialized before a timer is
 * made, which the fixture does. Frame length and clock are set by the tests, so the expected
 * values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/time/DateTimeHelper.h"
#include "framework/time/TimeData.h"
#include "framework/time/Timer.h"
#include "framework/time/TimerRunner.h"
#include "platform/engine/Headless.h"

using namespace KorvelGames::TimeModule;
using Gameplay::Utility::DateTime;
using Gameplay::Utility::DateTimeHelper;
using Gameplay::Utility::DateTimeKind;

namespace {

// A fixed frame length makes the accumulated time depend only on the number of frames run.
engine::Headless::Options Frames(float delta) {
    engine::Headless::Options o;
    o.fixedDelta = delta;
    return o;
}

struct EventLog {
    // Both callbacks capture this, so the log must neither move nor die while the timer can still
    // raise events.
    explicit EventLog(Timer& t) {
        t.OnExpiredEvent.Subscribe([this] { lines.push_back("expired"); });
        t.OnDurationChangedEvent.Subscribe([this](std::int64_t d) { lines.push_back("changed " + std::to_string(d)); });
    }
    std::vector<std::string> lines;
};

class TimerTest : public ::testing::Test {
protected:
    // At 0.4 s a frame, a one-second step fills on the third frame, at 1.2 s.
    explicit TimerTest(float delta = 0.4f) : headless(Frames(delta)) {
        runner = engine::GameObject::Create("_TimerRunner")->AddComponent<TimerRunner>();
        runner->Initialize();
        headless.RunFrame();  // the runner starts; no timer yet
    }
    float Accumulated(const Timer& t) const {
        for (const auto& d : runner->Timers())
            if (d.Timer == &t) return d.duration;
        // Means the runner doesn't hold the timer; a real accumulator value isn't negative.
        return -1;
    }
    engine::Headless headless;
    TimerRunner* runner = nullptr;
};

// 0.25 is exact in binary, so sums of frames carry no rounding error into the credit checks.
class QuarterSecondFrames : public TimerTest {
protected:
    QuarterSecondFrames() : TimerTest(0.25f) {}
};

}  // namespace

TEST_F(TimerTest, StepsAtMostOnceAFrameAndDropsTheRest) {
    Timer t(10, 1.0f, false);
    headless.RunFrames(2);
    EXPECT_EQ(t.Duration, 10);
    headless.RunFrame();  // 1.2 s accumulated
    EXPECT_EQ(t.Duration, 9);
    EXPECT_FLOAT_EQ(Accumulated(t), 0.0f) << "restarts at 0, not 0.2";
    // Had 0.2 been carried over, these two frames would already bring the total to about 1.0.
    // Starting from 0 they reach only 0.8.
    headless.RunFrames(2);
    EXPECT_EQ(t.Duration, 9);
    headless.RunFrame();
    EXPECT_EQ(t.Duration, 8);

    headless.engine().Step(5.0f);  // one long frame: one step only
    EXPECT_EQ(t.Duration, 7);

    headless.engine().SetTimeScale(0);
    headless.RunFrames(5);
    EXPECT_EQ(t.Duration, 7) << "stopped game time does not count";
    t.Dispose();
}

TEST_F(TimerTest, NonPositiveStepStepsEveryFrame) {
    // With time stopped each frame adds 0, yet a step of 0 counts as full every time: 3 drops to 1
    // in two frames.
    Timer t(3, 0.0f, true);
    headless.engine().SetTimeScale(0);
    headless.RunFrames(2);
    EXPECT_EQ(t.Duration, 1);
    runner->AdjustTimersForElapsedTime(100);  // no whole steps to credit
    EXPECT_EQ(t.Duration, 1);
    t.Dispose();
}

TEST_F(TimerTest, ExpiryOnlyFromAboveZeroAndBeforeTheDurationEvent) {
    Timer t(1, 1.0f, false);
    EventLog log(t);
    headless.RunFrames(3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"expired", "changed 0"}));
    log.lines.clear();
    // Starting from 0, this isn't a crossing from above, so only the change is reported.
    t.SetDuration(-1);
    headless.RunFrames(3);
    EXPECT_EQ(t.Duration, -2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed -1", "changed -2"})) << "counts on below 0 without expiring again";

    log.lines.clear();
    t.SetDuration(5);
    t.SetDuration(0);
    // Setting 0 again still raises the change event, but not the expiry, because the old value was
    // no longer above 0.
    t.SetDuration(0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed 5", "expired", "changed 0", "changed 0"}));

    log.lines.clear();
    t.Duration = 3;  // a direct write raises nothing
    // Expiry is judged against the directly written 3, not the last announced value: 3 - 3 = 0
    // crosses from above.
    t.AddDuration(-3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"expired", "changed 0"}));
    t.Dispose();
}

TEST_F(TimerTest, DisposeDropsSubscribersAndLeavesTheRunnerEvenFromInsideItsEvent) {
    Timer t(1, 1.0f, false);
    Timer other(5, 1.0f, false);
    int changed = 0;
    t.OnExpiredEvent.Subscribe([&] { t.Dispose(); });
    t.OnDurationChangedEvent.Subscribe([&](std::int64_t) { ++changed; });
    headless.RunFrames(3);
    EXPECT_EQ(changed, 0) << "subscribers dropped by Dispose inside the expiry";
    ASSERT_EQ(runner->Timers().size(), 1u);
    EXPECT_EQ(runner->Timers()[0].Timer, &other);
    // The walk re-reads the live list: the timer that moved into the removed slot waits for the next frame.
    EXPECT_EQ(other.Duration, 5);
    // other missed the third frame and stayed at 0.8 s; this frame brings it to 1.2 s, enough for
    // one step.
    headless.RunFrame();
    EXPECT_EQ(other.Duration, 4);
    t.Dispose();  // twice: harmless
    EXPECT_EQ(runner->Timers().size(), 1u);
    {
        Timer dropped(5, 1.0f, false);
        EXPECT_EQ(runner->Timers().size(), 2u);
    }
    EXPECT_EQ(runner->Timers().size(), 1u) << "a timer destroyed without Dispose leaves the runner";
    other.Dispose();
}

TEST_F(QuarterSecondFrames, BackgroundCreditOnFocusRegain) {
    Timer counted(100, 1.0f, true);
    Timer notCounted(100, 1.0f, false);
    runner->OnApplicationFocus(true);  // the first gain after start-up credits nothing
    headless.RunFrames(2);             // 0.5 s accumulated each
    EXPECT_EQ(runner->LastEntryTime(), 0);
    // The 0.5 s already accumulated plus 10 s away makes 10.5: ten steps are taken off and 0.5
    // stays. The timer built with false as its last argument keeps its value.
    headless.Background(10);
    EXPECT_EQ(counted.Duration, 90);
    EXPECT_FLOAT_EQ(Accumulated(counted), 0.5f);
    EXPECT_EQ(notCounted.Duration, 100);
    EXPECT_FLOAT_EQ(Accumulated(notCounted), 0.5f);
    EXPECT_NE(runner->LastEntryTime(), 0);

    // A clock set back during the absence gives steps back; the remainder stays in [0, step).
    headless.engine().SetFocus(false);
    // 0.5 - 10 = -9.5, which must round down to -10 steps with 0.5 left. Rounding toward zero
    // would give -9 and a negative remainder.
    headless.clock().AdvanceSeconds(-10);
    headless.engine().SetFocus(true);
    EXPECT_EQ(counted.Duration, 100);
    EXPECT_FLOAT_EQ(Accumulated(counted), 0.5f);
    counted.Dispose();
    notCounted.Dispose();
}

TEST_F(QuarterSecondFrames, CreditWithAStoreClockStep) {
    Timer clock(720, 0.583f, true);
    runner->AdjustTimersForElapsedTime(60);
    EXPECT_EQ(clock.Duration, 720 - 102);  // 60 / 0.583 = 102.9
    // 102 steps use 59.466 s and leave about 0.534 s. The tolerance absorbs the error of the float
    // step multiplied by 102.
    EXPECT_NEAR(Accumulated(clock), 60 - 102 * 0.583, 1e-3);
    clock.Dispose();
}

TEST_F(TimerTest, TimersMadeBeforeInitializeAreNotDriven) {
    // Called by hand so that the static event has no listener when the timer is made; the timer
    // then never enters the runner's list.
    runner->OnDestroy();  // stops listening
    Timer t(5, 0.1f, false);
    EXPECT_TRUE(runner->Timers().empty());
    t.Dispose();
}

TEST_F(TimerTest, StaticTimerEventsAreResetWithEachEngine) {
    EXPECT_FALSE(Timer::OnTimerGeneratedEvent.Empty());
    headless.engine().Destroy(runner->gameObject());
    headless.engine().FlushDestroyed();
    EXPECT_TRUE(Timer::OnTimerGeneratedEvent.Empty()) << "the runner unsubscribes when destroyed";
    // Left subscribed on purpose: the static event outlives a test, so creating the next engine
    // has to clear it.
    Timer::OnTimerGeneratedEvent.Subscribe([](Timer*) {});
    engine::Headless next;
    EXPECT_TRUE(Timer::OnTimerGeneratedEvent.Empty());
}

TEST(TimeHelpersTest, UnixTimeAndNextMonday) {
    engine::Headless::Options o;
    o.startUtcMs = 1767225600000LL;  // 2026-01-01T00:00:00Z, a Thursday
    o.localOffsetMinutes = 120;
    engine::Headless headless(o);
    EXPECT_EQ(TimeData::GetUtcNowAsTicks(), 1767225600LL);
    // Matches the UTC value although local time is two hours ahead, so the offset is taken out
    // again. Both results are in seconds.
    EXPECT_EQ(TimeData::GetNowAsTicks(), 1767225600LL);
    EXPECT_EQ(TimeData::GetUtcNowAsMilliseconds(), 1767225600000LL);
    EXPECT_EQ(DateTimeHelper::ToUnixTimeSeconds(DateTime::Now()), 1767225600LL);
    EXPECT_EQ(DateTimeHelper::ToUnixTimeSeconds({1767225600000LL, DateTimeKind::Utc}), 1767225600LL);
    // Without a kind the value is read as local wall time, so the offset of 120 minutes, 7200 s,
    // is subtracted.
    EXPECT_EQ(DateTimeHelper::ToUnixTimeSeconds({1767225600000LL, DateTimeKind::Unspecified}), 1767225600LL - 7200);

    // Pairs a clock setting with the days expected until the next Monday, from 1 to 7 and never 0.
    // The last case is one millisecond before local midnight, so the weekday is still Wednesday.
    struct Case {
        std::int64_t utcMs;
        int days;
    };
    // Local time is UTC+2: the local weekday decides.
    const Case cases[] = {
        {1767225600000LL, 4},                  // Thursday 02:00 local -> Monday in 4 days
        {1767225600000LL + 4 * 86400000LL, 7},  // Monday -> next week's Monday
        {1767225600000LL + 3 * 86400000LL, 1},  // Sunday -> the next day
        {1767225600000LL + 2 * 86400000LL, 2},  // Saturday
        {1767218400000LL - 1, 5},              // Wednesday 23:59:59 local
    };
    for (const auto& c : cases) {
        headless.clock().SetUtcMilliseconds(c.utcMs);
        DateTime now = DateTime::Now();
        DateTime monday = DateTimeHelper::GetNextMonday();
        EXPECT_EQ(monday.DayOfWeek(), 1) << c.utcMs;
        // The gap must be an exact number of days: the result keeps the current time of day and
        // isn't cut to midnight.
        EXPECT_EQ(monday.WallMilliseconds - now.WallMilliseconds, c.days * 86400000LL) << c.utcMs;
    }
}
