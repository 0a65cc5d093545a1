/*
 * Steps a headless engine frame by frame and compares tweened values, callback counts and callback
 * order with timelines worked out by hand. A frame is 1/60 s, so RunFrames(30) is half a second.
 * Tweens and sequences are held through handles: a tween runs on when its handle is discarded, and
 * a kept handle can still be asked for its state after the end. Several tests run a little past
 * the nominal end, which leaves room for rounding in the summed frame times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Headless.h"
#include "platform/tween/Targets.h"
#include "platform/tween/Tween.h"

using namespace engine;
using tween::Ease;

namespace {

class TweenTest : public ::testing::Test {
protected:
    Headless h;
    Engine& e = h.engine();
    std::int64_t Frame() const { return e.FrameCount(); }
    GameObject* Obj(const std::string& name = "o") { return GameObject::Create(name); }
};

TEST(Ease, EndpointsAndKnownMidpoints) {
    const Ease all[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,
                        Ease::OutQuad,   Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,   Ease::InOutCubic,
                        Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,    Ease::OutQuint,
                        Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,      Ease::InOutExpo,  Ease::InCirc,
                        Ease::OutCirc,   Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack,
                        Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce,
                        Ease::InOutBounce};
    // The ends are compared exactly, since a curve such as InExpo, 2^(10(t-1)), would give about
    // 0.001 at t = 0 unless that end is handled apart.
    for (Ease ease : all) {
        EXPECT_EQ(tween::Evaluate(ease, 0.0f), 0.0f) << static_cast<int>(ease);
        EXPECT_EQ(tween::Evaluate(ease, 1.0f), 1.0f) << static_cast<int>(ease);
    }
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.5f, 0.5f},        {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 0.2928932f},  {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutCubic, 0.5f, 0.5f},    {Ease::InBack, 0.5f, -0.0876975f},
    };
    // InBack is meant to be negative at 0.5 and OutElastic above 1: these curves leave the range
    // from 0 to 1, so Evaluate must not clamp its result.
    for (auto& c : cases) EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    EXPECT_EQ(tween::DEFAULT_EASE, Ease::OutQuad);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTweenStartsAtNextUpdate) {
    float v = -1;
    auto t = tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
    EXPECT_EQ(v, -1);  // nothing at creation
    // No ease is set, so the default applies: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, where Linear
    // would give 0.5.
    h.RunFrames(30);
    EXPECT_NEAR(v, 0.75f, 1e-3f);
    h.RunFrames(30);
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    float scaled = 0, unscaled = 0;
    auto a = tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { scaled = x; }).SetEase(Ease::Linear);
    auto b = tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { unscaled = x; }).SetEase(Ease::Linear).SetUpdate(true);
    float seqValue = 0;
    auto s = tween::NewSequence()
                 .Append(tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { seqValue = x; }).SetEase(Ease::Linear))
                 .SetUpdate(true);
    e.SetTimeScale(0);
    h.RunFrames(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3f);
    EXPECT_NEAR(seqValue, 0.5f, 1e-3f);
    // After the freeze, a still has its whole second to go and reaches 0.5 in 30 frames, while b
    // and s have then used their full 60 frames and end.
    e.SetTimeScale(1);
    h.RunFrames(30);
    EXPECT_NEAR(scaled, 0.5f, 1e-3f);
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(a.IsActive());
}

TEST_F(TweenTest, AppendJoinInsertAndIntervalTiming) {
    GameObject* o = Obj();
    std::vector<std::pair<std::string, std::int64_t>> done;
    // name is copied into the returned lambda because the parameter is gone by the time the tween
    // ends.
    auto mark = [&](std::string name) { return [&, name] { done.emplace_back(name, Frame()); }; };
    auto s = tween::NewSequence();
    // Join starts together with the last appended item, while Insert takes an absolute time and
    // moves nothing. The appended parts end at 2.5 s, and the 0.5 s prepended later makes 3.0 s.
    s.PrependInterval(0.0f)
        .Append(tween::MoveTo(o, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete(mark("A")))   // 0..1
        .Join(tween::Value(0.0f, 1.0f, 0.5f, nullptr).OnComplete(mark("B")))                      // 0..0.5
        .AppendInterval(0.5f)                                                                      // ..1.5
        .Append(tween::MoveTo(o, {1, 0, 2}, 1.0f).SetEase(Ease::Linear).OnComplete(mark("C")))   // 1.5..2.5
        .Insert(0.25f, tween::Value(0.0f, 1.0f, 0.25f, nullptr).OnComplete(mark("D")))            // 0.25..0.5
        .InsertCallback(1.25f, mark("cb"))
        .PrependInterval(0.5f)  // everything moves 0.5 s later
        .OnComplete(mark("seq"));
    EXPECT_FLOAT_EQ(s.Duration(), 3.0f);
    h.RunFrames(150);  // 2.5 s: C is halfway and started from where A ended
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(o->transform().position().z, 1.0f, 1e-3f);
    h.RunFrames(40);
    // The frames are the shifted end times multiplied by 60: B and D at 1.0 s give 60, A at 1.5 s
    // gives 90, cb at 1.75 s gives 105, C at 3.0 s gives 180. Order within a frame counts too: B
    // before D, and C before the sequence that holds it.
    std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"B", 60}, {"D", 60}, {"A", 90}, {"cb", 105}, {"C", 180}, {"seq", 180}};
    EXPECT_EQ(done, expected);
    EXPECT_EQ(o->transform().position(), Vector3(1, 0, 2));
}

TEST_F(TweenTest, EmptySequenceCompletesAtNextUpdateNotAtCreation) {
    int completed = 0, killed = 0, callback = 0;
    // The callbacks are attached after NewSequence has returned, so a sequence that completed at
    // creation would miss them.
    auto s = tween::NewSequence().OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    auto c = tween::NewSequence().AppendCallback([&] { ++callback; });
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(callback, 0);
    EXPECT_TRUE(s.IsActive());
    h.RunFrame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(callback, 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(s.IsComplete());
    h.RunFrames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(e.Service<tween::TweenManager>().ActiveCount(), 0u);
}

TEST_F(TweenTest, ZeroDurationScaleCompletesAtNextUpdate) {
    GameObject* o = Obj();
    bool done = false;
    tween::ScaleTo(o, 2.0f, 0.0f).OnComplete([&] { done = true; });
    EXPECT_EQ(o->transform().localScale(), Vector3(1));
    h.RunFrame();
    EXPECT_EQ(o->transform().localScale(), Vector3(2));
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, KillFromInsideOwnCallbacks) {
    // A tween killing itself in OnUpdate: no completion, one OnKill, no further updates.
    int updates = 0, completes = 0, kills = 0;
    tween::Tween t;
    t = tween::Value(0.0f, 1.0f, 1.0f, nullptr)
            .OnUpdate([&] {
                if (++updates == 3) t.Kill();
            })
            .OnComplete([&] { ++completes; })
            .OnKill([&] { ++kills; });
    h.RunFrames(90);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
}

TEST_F(TweenTest, KillSequenceInsideChildCompletionAndRestart) {
    GameObject* o = Obj();
    std::vector<std::string> log;
    tween::Sequence seat;
    // start captures itself and seat by reference, so both must outlive the sequences whose
    // callbacks use them.
    std::function<void()> start = [&] {
        seat.Kill();
        seat = tween::NewSequence();
        seat.Append(tween::MoveTo(o, {1, 0, 0}, 0.5f).OnComplete([&] {
                log.push_back("child");
                // Only the first child completion restarts; without the size test each new
                // sequence would restart again after 0.5 s, without end.
                if (log.size() == 1) start();  // the state change kills and restarts the sequence
            }))
            .Join(tween::Value(0.0f, 1.0f, 1.0f, [&](float) {}).OnKill([&] { log.push_back("joined killed"); }))
            .AppendCallback([&] { log.push_back("after"); })
            .OnComplete([&] { log.push_back("seq complete"); })
            .OnKill([&] { log.push_back("seq killed"); });
    };
    start();
    auto first = seat;
    h.RunFrames(30);
    EXPECT_FALSE(first.IsActive());
    ASSERT_TRUE(seat.IsActive());
    EXPECT_FALSE(seat == first);
    h.RunFrames(70);
    // The first child ends at 0.5 s and kills its sequence from its own callback, so that run logs
    // no "after". The second run reaches 1.0 s and logs the rest. Both a kill and a normal
    // completion report the sequence's OnKill before the joined child's.
    std::vector<std::string> expected = {"child", "seq killed", "joined killed", "child", "after", "seq complete",
                                         "seq killed", "joined killed"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(o->transform().position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, CompleteJumpsToEndAndKillLeavesValue) {
    GameObject* o = Obj();
    int completes = 0;
    auto a = tween::MoveTo(o, {4, 0, 0}, 1.0f).OnComplete([&] { ++completes; });
    h.RunFrames(10);
    // Complete acts at once, with no frame in between, and a second call on the finished tween
    // changes nothing.
    a.Complete();
    EXPECT_EQ(o->transform().position(), Vector3(4, 0, 0));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(a.IsActive());
    a.Complete();
    EXPECT_EQ(completes, 1);

    GameObject* p = Obj();
    auto b = tween::MoveTo(p, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    h.RunFrames(30);
    b.Kill();
    h.RunFrames(60);
    EXPECT_NEAR(p->transform().position().x, 2.0f, 1e-3f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    struct Case {
        int loops;
        tween::LoopType type;
        float atSeconds, expected;
        bool activeAfter;
    } cases[] = {
        {2, tween::LoopType::Restart, 1.5f, 0.5f, true}, {2, tween::LoopType::Yoyo, 1.25f, 0.75f, true},
        {3, tween::LoopType::Yoyo, 3.0f, 1.0f, false},   {2, tween::LoopType::Yoyo, 2.0f, 0.0f, false},
        {-1, tween::LoopType::Yoyo, 10.5f, 0.5f, true},
    };
    // One loop lasts 1 s. Two Yoyo loops at 1.25 s are 0.25 s into the way back, so 1 - 0.25 =
    // 0.75; an even number of Yoyo loops ends at 0, an odd one at 1. With -1 the tween keeps
    // going: at 10.5 s ten passes are done and the eleventh runs forward at 0.5.
    for (auto& c : cases) {
        // Each case gets a fresh engine, and only this one is stepped, so the tween has to run
        // here and not on h.
        Headless local;
        float v = -1;
        int completes = 0;
        auto t = tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; })
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type)
                     .OnComplete([&] { ++completes; });
        local.RunFrames(static_cast<int>(std::lround(c.atSeconds * 60)));
        EXPECT_NEAR(v, c.expected, 1e-3f) << c.loops << " " << c.atSeconds;
        EXPECT_EQ(t.IsActive(), c.activeAfter) << c.loops << " " << c.atSeconds;
        EXPECT_EQ(completes, c.activeAfter ? 0 : 1);
    }
}

TEST_F(TweenTest, SequenceLoopsReplayChildrenAndCallbacks) {
    int calls = 0, childCompletes = 0;
    float v = 0;
    auto s = tween::NewSequence()
                 .Append(tween::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear).OnComplete([&] {
                     ++childCompletes;
                 }))
                 .AppendCallback([&] { ++calls; })
                 .AppendInterval(0.5f)
                 .SetLoops(3);
    h.RunFrames(75);  // 1.25 s: second loop, child at its middle again
    EXPECT_NEAR(v, 0.5f, 1e-3f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(childCompletes, 1);
    h.RunFrames(120);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(childCompletes, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceEaseAndNestedSequenceRunOnParentClock) {
    float v = 0;
    auto s = tween::NewSequence()
                 .Append(tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear))
                 .SetEase(Ease::InQuad);
    h.RunFrames(30);
    EXPECT_NEAR(v, 0.25f, 1e-3f);

    float inner = 0;
    auto child = tween::NewSequence()
                     .Append(tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { inner = x; }).SetEase(Ease::Linear))
                     .SetUpdate(true);  // ignored inside a parent
    auto parent = tween::NewSequence().AppendInterval(1.0f).Append(child);
    h.RunFrames(60);
    EXPECT_NEAR(inner, 0.0f, 1e-4f);
    // While time stands still the child must not move, although it asked for unscaled time; its
    // parent's clock decides.
    e.SetTimeScale(0);
    h.RunFrames(60);
    EXPECT_NEAR(inner, 0.0f, 1e-4f);
    e.SetTimeScale(1);
    h.RunFrames(30);
    EXPECT_NEAR(inner, 0.5f, 1e-3f);
    EXPECT_TRUE(child.IsActive());
    h.RunFrames(30);
    EXPECT_FALSE(parent.IsActive());
    EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenTest, DelayReadsStartValueWhenTweenStarts) {
    float x = 0;
    auto t = tween::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    h.RunFrames(15);
    EXPECT_EQ(x, 0.0f);
    x = 6;  // moved during the delay
    h.RunFrames(45);  // 0.5 s into the tween
    // The start is read at 0.5 s, after x became 6, so halfway is 6 + (10 - 6) / 2 = 8. A start
    // read at creation would give 5.
    EXPECT_NEAR(x, 8.0f, 1e-3f);
    h.RunFrames(30);
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, JumpEndsExactlyAtEndPoint) {
    for (bool local : {false, true}) {
        GameObject* parent = Obj("parent");
        parent->transform().SetPosition({3, 1, 0});
        GameObject* o = local ? GameObject::Create("jumper", parent) : parent;
        // Fractions like these have no exact float form, so start plus offset could miss end by a
        // rounding step; the exact comparison below needs the last step to land on end itself.
        const Vector3 end(0.37f, 0.128f, -5.71f);
        auto pos = [&] { return local ? o->transform().localPosition() : o->transform().position(); };
        // The higher of start and end: in the world case max(1, 0.128) = 1, so peak has to pass
        // 1.1, which a straight line would not.
        const float baseTop = std::max(pos().y, end.y);
        float peak = -100;
        auto t = local ? tween::LocalJumpTo(o, end, 0.6f, 2, 0.5f) : tween::JumpTo(o, end, 0.6f, 1, 0.5f);
        t.OnUpdate([&] { peak = std::max(peak, pos().y); });
        h.RunFrames(31);
        EXPECT_EQ(pos(), end);
        EXPECT_GT(peak, baseTop + 0.1f);  // it did leave the straight line
    }
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    GameObject* o = Obj();
    o->transform().SetEulerAngles({0, 350, 0});
    tween::RotateTo(o, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    h.RunFrames(30);
    // From 350 to 10 degrees the short way is 20 degrees through 0, so halfway the object faces
    // +z. The long way would pass 180 and face -z.
    Vector3 f = o->transform().forward();
    EXPECT_NEAR(f.x, 0.0f, 1e-3f);
    EXPECT_NEAR(f.z, 1.0f, 1e-3f);
    h.RunFrames(30);
    EXPECT_NEAR(math::Angle(o->transform().rotation(), math::FromEuler(0, 10, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, LookAtYawsOnlyAndLocalRotate) {
    GameObject* o = Obj();
    tween::LookAtYaw(o, {5, 7, 5}, 0.5f);
    GameObject* c = GameObject::Create("child", o);
    tween::LocalRotateTo(c, {30, 0, 0}, 0.5f);
    h.RunFrames(31);
    // Seen from the origin, (5, 7, 5) lies 45 degrees to the side once its height is ignored, so
    // forward has y 0 and equal x and z. The child's angle is local, so its turning parent does
    // not change it.
    Vector3 f = o->transform().forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(c->transform().localEulerAngles().x, 30.0f, 1e-2f);
}

TEST_F(TweenTest, PathPunchFadeAnchorAndIntValue) {
    GameObject* o = Obj();
    // The path starts at the object's own position, so it has two legs of length 1, and half the
    // time ends at the corner (1, 0, 0).
    tween::PathTo(o, {{1, 0, 0}, {1, 0, 1}}, 1.0f).SetEase(Ease::Linear);
    GameObject* p = Obj();
    float maxScale = 1;
    tween::PunchScale(p, {0.5f, 0.5f, 0.5f}, 0.5f, 4, 0.5f).OnUpdate([&] {
        maxScale = std::max(maxScale, p->transform().localScale().x);
    });
    struct Graphic {
        float alpha = 1;
        Vector2 anchored{10, 20};
    } g;
    tween::FadeTo([&] { return g.alpha; }, [&](float a) { g.alpha = a; }, 0.0f, 0.5f);
    tween::AnchorPosXTo([&] { return g.anchored; }, [&](Vector2 v) { g.anchored = v; }, 110.0f, 0.5f);
    std::vector<int> ints;
    tween::Value(0, 10, 0.5f, [&](int v) { ints.push_back(v); }).SetEase(Ease::Linear);
    h.RunFrames(30);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(o->transform().position().z, 0.0f, 1e-3f);
    EXPECT_EQ(p->transform().localScale(), Vector3(1));
    EXPECT_GT(maxScale, 1.2f);
    EXPECT_EQ(g.alpha, 0.0f);
    EXPECT_EQ(g.anchored, Vector2(110, 20));
    ASSERT_FALSE(ints.empty());
    EXPECT_TRUE(std::is_sorted(ints.begin(), ints.end()));
    EXPECT_EQ(ints.back(), 10);
    h.RunFrames(30);
    EXPECT_EQ(o->transform().position(), Vector3(1, 0, 1));
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    LogCapture logs;
    GameObject* a = Obj("a");
    GameObject* b = Obj("b");
    int callbacks = 0;
    auto t = tween::MoveTo(a, {5, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; }).OnUpdate([&] {
        // Must not run once a is gone, so the tween has to notice the loss before calling back.
        EXPECT_TRUE(Exists(a));
    });
    bool seqDone = false;
    float other = 0;
    auto s = tween::NewSequence()
                 .Append(tween::ScaleTo(b, 3.0f, 1.0f).OnComplete([&] { ++callbacks; }))
                 .Join(tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { other = v; }))
                 .OnComplete([&] { seqDone = true; });
    h.RunFrames(10);
    GameObject::Destroy(a);
    GameObject::Destroy(b);
    // 90 frames in all outlast the 1 s of both. The destroyed targets cost their tweens the
    // completion callbacks, but the sequence keeps its length and its other child.
    h.RunFrames(80);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(seqDone);  // the sequence itself goes on
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(TweenTest, InactiveTargetKeepsRunningAndCallbackErrorsAreLogged) {
    LogCapture logs;
    GameObject* o = Obj();
    o->SetActive(false);
    // The exception must not escape RunFrames: it ends up in the log, and the end position is
    // still set.
    tween::MoveTo(o, {1, 0, 0}, 0.5f).OnComplete([] { throw std::runtime_error("boom"); });
    h.RunFrames(31);
    EXPECT_EQ(o->transform().position(), Vector3(1, 0, 0));
    EXPECT_TRUE(logs.Contains("boom"));
}

}  // namespace

namespace {
// Callbacks holding handles to their own tween must not keep it alive (ASan leak check).
TEST_F(TweenTest, SelfReferencingCallbacksAreReleased) {
    int n = 0;
    auto s = tween::NewSequence();
    // The sequence holds the callback and the callback holds a handle to the sequence, a cycle
    // that has to be broken when the sequence ends. It still counts as active while its own
    // callback runs, so n becomes 1.
    s.AppendCallback([s, &n]() mutable { n += s.IsActive() ? 1 : 0; });
    auto t = tween::Value(0.0f, 1.0f, 5.0f, nullptr);
    t.OnUpdate([t] {});
    h.RunFrames(2);
    // t has nearly 5 s to go, so its cycle must be released by the kill rather than by completion;
    // one more frame runs before the manager is asked for its count.
    t.Kill();
    h.RunFrame();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e.Service<tween::TweenManager>().ActiveCount(), 0u);
}
}  // namespace
