/*
 * Exercises the engine's basic services through their public calls: events, transforms, random
 * numbers, the clock, files, preferences, resources and frame hooks. The event tests and the Euler
 * angle test need no engine; the others make a Headless first, whose options set the start time
 * and the folders that the static calls then use. Time moves only when a test runs frames, so
 * clock values can be worked out exactly. Tests that name their own temporary folder also remove
 * it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"

using namespace engine;

namespace {

// Adds up the values it receives, so raising with 1 makes calls a plain count.
struct Listener {
    int calls = 0;
    void OnEvent(int v) { calls += v; }
};

TEST(EventTest, UnsubscribeByEqualCallbackRemovesOneSubscription) {
    Event<int> e;
    Listener a, b;
    e.Subscribe(&a, &Listener::OnEvent);
    // Subscribing an equal callback again is not merged with the first: one raise reaches it
    // twice, hence the 2 below.
    e.Subscribe(&a, &Listener::OnEvent);
    e.Subscribe(&b, &Listener::OnEvent);
    e.Invoke(1);
    EXPECT_EQ(a.calls, 2);
    EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnEvent));
    e.Invoke(1);
    // Only one of the two equal subscriptions went, so this raise adds 1 to the earlier 2.
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 2);
    auto lambda = Delegate<void(int)>([](int) {});
    e.Subscribe(lambda);
    EXPECT_FALSE(e.Unsubscribe(Delegate<void(int)>([](int) {})));  // another lambda is not equal
    EXPECT_TRUE(e.Unsubscribe(lambda));
}

TEST(EventTest, RaiseWalksASnapshotAndSkipsRemovedSubscribers) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference; the real token is
    // filled in before anything is raised.
    Event<>::Token second = 0;
    e.Subscribe([&] {
        calls.push_back("first");
        e.UnsubscribeToken(second);
        e.Subscribe([&] { calls.push_back("late"); });
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Invoke();
    // Removal takes effect within the running raise, while an addition waits for the next one, so
    // neither "second" nor "late" is heard here.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    e.Invoke();
    // This raise subscribes one more "late", which again has to wait, so the word appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, ReentrantRaiseIsSafe) {
    Event<int> e;
    int depth = 0, total = 0;
    e.Subscribe([&](int n) {
        ++total;
        // Raises from inside the handler with 3, 2, 1 and 0, which makes four calls. The depth
        // limit is not reached here; it only stops a runaway recursion.
        if (n > 0 && ++depth < 5) e.Invoke(n - 1);
    });
    e.Invoke(3);
    EXPECT_EQ(total, 4);
}

TEST(TransformTest, EulerRoundTripAndAxes) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 0}, {275, 90, 15}};
    for (auto e : cases) {
        Quaternion q = math::FromEuler(e);
        // Compares rotations instead of the three angles, because different Euler angles can
        // describe the same rotation.
        Quaternion back = math::FromEuler(math::ToEuler(q));
        EXPECT_LT(math::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw of +90 turns forward (+Z) to the right (+X); pitch of +90 turns it down (-Y).
    Vector3 f = math::FromEuler(0, 90, 0) * math::FORWARD;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    Vector3 d = math::FromEuler(90, 0, 0) * math::FORWARD;
    EXPECT_NEAR(d.y, -1.0f, 1e-5f);
    Vector3 e = math::ToEuler(math::FromEuler(-30, 0, 0));
    // Angles read back are brought into the range from 0 to 360, so -30 becomes 330.
    EXPECT_NEAR(e.x, 330.0f, 1e-3f);
}

TEST(TransformTest, PointsAndParentsWithScale) {
    Headless app;
    auto* p = GameObject::Create("p");
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    auto* c = GameObject::Create("c", p);
    c->transform().SetLocalPosition({0, 0, 1});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved by
    // the parent to x = 3.
    EXPECT_NEAR(c->transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(c->transform().lossyScale().y, 2.0f, 1e-5f);
    Vector3 local = p->transform().InverseTransformPoint(c->transform().position());
    EXPECT_NEAR(local.z, 1.0f, 1e-5f);
}

// World values are kept between reads; every change above a transform, and a new
// parent, must still show in the next read, and a watcher hears of the change.
TEST(TransformTest, KeptWorldValuesFollowEveryChangeAboveAndWatchersHearOfIt) {
    Headless app;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a);
    auto* c = GameObject::Create("c", b);
    auto* other = GameObject::Create("other");
    other->transform().SetPosition({0, 10, 0});
    other->transform().SetLocalScale({1, 3, 1});
    c->transform().SetLocalPosition({0, 0, 1});
    struct Counter : TransformWatcher {
        int told = 0;
        void OnWorldPoseChanged() override { ++told; }
    } watcher;
    c->transform().AddWatcher(&watcher);
    // The world matrix built afresh from the local values up the chain.
    auto reference = [](const GameObject* o) {
        Matrix4 m(1.0f);
        // Each step puts a parent's matrix in front of the product so far, so the object's own
        // scale, rotation and translation apply first and the root's last.
        for (const GameObject* p = o; p; p = p->parent()) {
            const Transform& t = p->transform();
            m = glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                glm::scale(Matrix4(1.0f), t.localScale()) * m;
        }
        return m;
    };
    // Does more than compare: reading the world values is what lets the next change be told to the
    // watcher again, so it has to run between the cases.
    auto expectFresh = [&](const char* what) {
        const Transform& t = c->transform();
        Matrix4 m = reference(c);
        Vector3 position(m[3]);
        EXPECT_NEAR(glm::distance(t.position(), position), 0.0f, 1e-5f) << what;
        EXPECT_NEAR(glm::distance(t.TransformPoint({1, 0, 0}), Vector3(m * Vector4(1, 0, 0, 1))), 0.0f, 1e-5f) << what;
        EXPECT_NEAR(glm::distance(t.InverseTransformPoint(position), Vector3(0)), 0.0f, 1e-5f) << what;
        // The matrix columns carry the scale, so the forward column is normalized here, and the
        // length of the up column gives the y scale below.
        EXPECT_NEAR(glm::distance(t.forward(), glm::normalize(Vector3(m[2]))), 0.0f, 1e-5f) << what;
        EXPECT_NEAR(t.lossyScale().y, glm::length(Vector3(m[1])), 1e-5f) << what;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"top moved", [&] { a->transform().SetPosition({1, 0, 0}); }},
        {"middle turned", [&] { b->transform().SetLocalEulerAngles({0, 90, 0}); }},
        {"top scaled", [&] { a->transform().SetLocalScale({2, 2, 2}); }},
        {"middle given a new parent", [&] { b->SetParent(other, false); }},
        {"itself given a new parent, keeping its pose", [&] { c->SetParent(a, true); }},
        {"itself moved", [&] { c->transform().SetLocalPosition({0, 1, 0}); }},
        {"parent turned through the world setter", [&] { a->transform().SetRotation(math::FromEuler({0, 0, 45})); }},
    };
    // The first read, without which the first case would start from a transform that nobody had
    // read yet.
    expectFresh("start");
    // The cases build on each other: each one starts from the hierarchy the one before left, so
    // their order matters.
    for (auto& k : cases) {
        unsigned long version = c->transform().Version();
        int told = watcher.told;
        k.change();
        // Exactly one notice for each change, even for the new parent that leaves the world pose
        // as it was.
        EXPECT_EQ(watcher.told, told + 1) << k.what;
        EXPECT_NE(c->transform().Version(), version) << k.what;
        expectFresh(k.what);
    }
    // Unread since the last change: a second change is not told again, but still shows.
    a->transform().SetPosition({5, 0, 0});
    a->transform().SetPosition({6, 0, 0});
    // Seven cases and the first of the two moves make 8; the second move adds nothing.
    EXPECT_EQ(watcher.told, static_cast<int>(std::size(cases)) + 1);
    // Also reads the values again, so that a watcher still attached would be told of the next move
    // and the check after its removal means something.
    expectFresh("moved twice unread");
    c->transform().RemoveWatcher(&watcher);
    a->transform().SetPosition({7, 0, 0});
    EXPECT_EQ(watcher.told, static_cast<int>(std::size(cases)) + 1);
    expectFresh("after the watcher left");
}

TEST(RandomTest, RangesAndSeeding) {
    Headless a;
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 10));
    // Seeding with 1 repeats the numbers drawn since the start, so a new Headless begins from that
    // same seed.
    Random::InitState(1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(Random::Range(7, 3), 7);
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The whole-number upper bound is left out, so 1 to 3 gives 1 or 2, while the float check
        // below allows both ends.
        int v = Random::Range(1, 3);
        EXPECT_TRUE(v == 1 || v == 2);
        float f = Random::Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
        sawHigh |= v == 2;
    }
    // Guards against a range that stops one short and yields nothing but 1.
    EXPECT_TRUE(sawHigh);
}

TEST(ClockTest, ManualClockMovesWithFramesAndReportsLocalDay) {
    Headless::Options o;
    o.startUtcMs = 1767225600000LL;  // Thursday 2026-01-01 00:00 UTC
    o.localOffsetMinutes = -60;      // still Wednesday locally
    Headless app(o);
    EXPECT_EQ(Time::UtcNowSeconds(), 1767225600LL);
    // Days count from Sunday as 0, so Wednesday is 3; the UTC day would be 4.
    EXPECT_EQ(Time::LocalDayOfWeek(), 3);
    app.RunFrames(120);
    // 120 frames of 1/60 s are two seconds.
    EXPECT_EQ(Time::UtcNowSeconds(), 1767225602LL);
    Time::SetTimeScale(0);
    app.RunFrames(60);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6f);
    // Scaled time stays at the 2 s reached before the scale became 0, while unscaled time goes on
    // for 60 more frames to 3 s.
    EXPECT_NEAR(Time::time(), 2.0, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 3.0, 1e-4);
}

TEST(StorageTest, AtomicWriteReplacesWholeFilesAndFailureKeepsTheOld) {
    Headless app;
    std::string path = Storage::Combine(Storage::PersistentDataPath(), "UserData");
    Storage::WriteAllText(path, "first");
    Storage::WriteAllText(path, "second, longer");
    EXPECT_EQ(Storage::ReadAllText(path).value(), "second, longer");
    // No temporary files are left behind.
    int files = 0;
    // Has to come before the folder below is made, as that would be counted as a second entry.
    for (auto& entry : std::filesystem::directory_iterator(Storage::PersistentDataPath())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    // A target that cannot be replaced (a folder) fails and leaves everything as it was.
    std::string dirTarget = Storage::Combine(Storage::PersistentDataPath(), "folder");
    // The inner folder keeps the target from being empty, so a file cannot simply take its place.
    std::filesystem::create_directories(dirTarget + "/inner");
    EXPECT_THROW(Storage::WriteAllText(dirTarget, "x"), std::runtime_error);
    LogCapture log;
    // The error is expected, so it is kept out of the test output; the capture still counts it.
    Log::SetEcho(false);
    // The parent folders do not exist. Unlike WriteAllText, which throws, this call reports
    // failure by returning false and logging one error.
    EXPECT_FALSE(Storage::TryWriteAllText(Storage::Combine(Storage::PersistentDataPath(), "missing/dir/file"), "x"));
    Log::SetEcho(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(Storage::ReadAllText(path).value(), "second, longer");
    EXPECT_FALSE(Storage::ReadAllText(Storage::Combine(Storage::PersistentDataPath(), "nothing")).has_value());
}

TEST(PreferencesTest, RoundTripAndDefaults) {
    std::string dir;
    {
        Headless::Options o;
        o.dataDir = (std::filesystem::temp_directory_path() / "lumaro-prefs-test").string();
        // Leftovers of an earlier run that broke off would spoil the checks for defaults.
        std::filesystem::remove_all(o.dataDir);
        dir = o.dataDir;
        Headless app(o);
        EXPECT_EQ(Preferences::GetString("OfflineUserId"), "");
        EXPECT_EQ(Preferences::GetInt("n", 7), 7);
        Preferences::SetString("OfflineUserId", "abc \"quoted\"");
        Preferences::SetInt("n", 42);
        Preferences::SetFloat("f", 0.1f);
        Preferences::DefaultApplication().SetInt("IABTCF_gdprApplies", 1);
        EXPECT_EQ(Preferences::GetFloat("n", -1.0f), -1.0f);  // wrong kind gives the default
        // Ends the first run before the second Headless opens the same folder, so the values
        // checked there have to come from disk.
        app.Quit();
    }
    {
        Headless::Options o;
        o.dataDir = dir;
        Headless app(o);
        EXPECT_EQ(Preferences::GetString("OfflineUserId"), "abc \"quoted\"");
        EXPECT_EQ(Preferences::GetInt("n"), 42);
        // An exact comparison: the stored form must keep enough digits to give back the same
        // float.
        EXPECT_EQ(Preferences::GetFloat("f"), 0.1f);
        EXPECT_EQ(Preferences::DefaultApplication().GetInt("IABTCF_gdprApplies"), 1);
        Preferences::DeleteKey("n");
        EXPECT_FALSE(Preferences::HasKey("n"));
    }
    std::filesystem::remove_all(dir);
}

TEST(ResourcesTest, TextResourcesAndAssets) {
    Headless::Options o;
    o.contentDir = (std::filesystem::temp_directory_path() / "lumaro-content-test").string();
    std::filesystem::create_directories(o.contentDir + "/Resources/Sub Dir");
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is loaded.
        std::ofstream(o.contentDir + "/Resources/ShopData.json") << "{\"a\":1}";
        std::ofstream(o.contentDir + "/Resources/Sub Dir/BuildInfo.txt") << "1.2.3";
    }
    Headless app(o);
    // Names are given without the extension and, as the lookup of "shopdata" shows, must match in
    // case.
    EXPECT_EQ(Resources::LoadText("ShopData").value(), "{\"a\":1}");
    EXPECT_EQ(Resources::LoadText("Sub Dir/BuildInfo").value(), "1.2.3");
    EXPECT_FALSE(Resources::LoadText("shopdata").has_value());
    EXPECT_FALSE(Resources::LoadText("../etc/passwd").has_value());
    int made = 0;
    Resources::RegisterAsset<std::string>("Clip", [&] {
        ++made;
        return std::make_shared<std::string>("pcm");
    });
    EXPECT_EQ(*Resources::Load<std::string>("Clip"), "pcm");
    EXPECT_EQ(*Resources::Load<std::string>("Clip"), "pcm");
    // The factory ran on one of the two loads, and the other got the kept result.
    EXPECT_EQ(made, 1);
    // Asking for a registered name with another type gives null, just as an unknown name does.
    EXPECT_EQ(Resources::Load<int>("Clip"), nullptr);
    EXPECT_EQ(Resources::Load<std::string>("Nope"), nullptr);
    std::filesystem::remove_all(o.contentDir);
}

TEST(EngineTest, FrameHooksRunInPhaseOrderAndFirstSceneHookOnce) {
    static int afterLoad = 0;
    static bool registered = false;
    // The registration belongs to the class, not to one engine, so running this test again in the
    // same process must not add a second hook.
    if (!registered) {
        registered = true;
        Engine::RegisterAfterFirstSceneLoad([] { ++afterLoad; });
    }
    afterLoad = 0;
    Headless app;
    std::vector<std::string> order;
    // Added in a different order from the one they run in, so the result shows that the phase
    // decides and not the order of adding.
    app.engine().AddFrameHook(FramePhase::Routines, [&] { order.push_back("routines"); });
    app.engine().AddFrameHook(FramePhase::Input, [&] { order.push_back("input"); });
    auto id = app.engine().AddFrameHook(FramePhase::Tweens, [&] { order.push_back("tweens"); });
    app.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "tweens", "routines"}));
    app.engine().RemoveFrameHook(id);
    order.clear();
    app.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "routines"}));
    app.engine().LoadScene("one", [](Scene&) {});
    app.engine().LoadScene("two", [](Scene&) {});
    // Two scenes were loaded, but the hook runs for the first one alone.
    EXPECT_EQ(afterLoad, 1);
}

}  // namespace
