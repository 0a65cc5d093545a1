/*
 * Runs a headless engine frame by frame and compares the exact order of component callbacks with
 * an expected list. A recording component appends its tag and the callback's name to one global
 * vector, so calls on different objects form a single sequence. The fixture empties that vector
 * before a test body runs, and several tests empty it again to drop the set-up calls. Objects are
 * made directly, inside a scene-load callback or from a template, and what has run by then depends
 * on which way was used. Handles, queries and a reread preferences file cover what the call list
 * cannot show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"

using namespace engine;

namespace {

// Outlives each test, so entries left by one test stay until the next SetUp clears them.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    // The order is what ExecutionOrder() returns; a lower number is created earlier during a scene
    // load, as the -100 used below shows.
    explicit Recorder(std::string tag, int order = 0) : _tag(std::move(tag)), _order(order) {}
    void Awake() override { g_calls.push_back(_tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(_tag + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(_tag + ".OnDisable"); }
    void Start() override { g_calls.push_back(_tag + ".Start"); }
    void Update() override {
        // Turning logUpdates off silences only the list. The counter below keeps rising, so a test
        // can count frames without filling g_calls.
        if (logUpdates) g_calls.push_back(_tag + ".Update");
        ++updates;
    }
    void OnDestroy() override { g_calls.push_back(_tag + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { g_calls.push_back(_tag + (f ? ".Focus" : ".Blur")); }
    int ExecutionOrder() const override { return _order; }
    bool logUpdates = true;
    int updates = 0;

private:
    std::string _tag;
    int _order;
};

class LifecycleTest : public ::testing::Test {
protected:
    // Googletest constructs the fixture, app included, before calling SetUp, so anything recorded
    // while the engine starts is wiped as well.
    void SetUp() override { g_calls.clear(); }
    Headless app;
};

TEST_F(LifecycleTest, CreationIsImmediateAndStartWaitsForTheNextFrame) {
    auto* o = GameObject::Create("a");
    o->AddComponent<Recorder>("a");
    // Both calls happen inside AddComponent, before any frame has run.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    app.RunFrame();
    // The list was not cleared, so the two creation calls are still at its front.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartInTheNextFrameInCreationOrder) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without this guard the second frame would spawn another pair, and its Awake and
            // OnEnable calls would appear in the second list.
            if (done) return;
            done = true;
            GameObject::Create("x")->AddComponent<Recorder>("x");
            GameObject::Create("y")->AddComponent<Recorder>("y");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    app.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable"}));
    g_calls.clear();
    app.RunFrame();
    // Both Starts come before either Update: starting is a pass over the waiting components, not a
    // step taken just before each one's own Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Start", "y.Start", "x.Update", "y.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsDeferCreationUntilFirstActivation) {
    auto* parent = GameObject::Create("p");
    // The parent is switched off before the child exists, so the child is inactive through its
    // ancestor although its own flag was never touched.
    parent->SetActive(false);
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>("c");
    app.RunFrames(2);
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // Off and on again before any frame: OnDisable and OnEnable repeat, Awake does not, and the
    // Start still waiting runs once in the next frame.
    parent->SetActive(false);
    parent->SetActive(true);
    app.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButStartsOnlyWhenEnabled) {
    auto* o = GameObject::Create("a");
    // Built while loading so the component can be disabled before its creation step.
    Recorder* r = nullptr;
    app.engine().LoadScene("s", [&](Scene&) {
        auto* x = GameObject::Create("x");
        r = x->AddComponent<Recorder>("x");
        r->SetEnabled(false);
    });
    (void)o;
    // Awake needs only an active object, while OnEnable and Start also need the component enabled.
    // The object "a" has no component and adds nothing to the list.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Awake"}));
    app.RunFrames(2);
    EXPECT_EQ(r->updates, 0);
    // Enabling runs OnEnable at once; Start and the first Update follow in the next frame.
    r->SetEnabled(true);
    app.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.Start", "x.Update"}));
}

TEST_F(LifecycleTest, SceneLoadBuildsEverythingThenRunsCreationByExecutionOrder) {
    std::vector<std::string> seenAtLoad;
    // The marker pushed into g_calls fixes where the event falls among the callbacks. The scene's
    // name goes to a separate list.
    app.engine().sceneLoaded.Subscribe([&](Scene& s, LoadSceneMode) { seenAtLoad.push_back(s.name()); g_calls.push_back("loaded"); });
    // Starts at -1 so that an Awake that never ran differs from one that found nothing.
    int componentsSeenByFirst = -1;
    struct Initializer : Recorder {
        int* seen;
        // Order -100 puts this component ahead of the others, which have order 0, although it is
        // added last.
        explicit Initializer(int* s) : Recorder("init", -100), seen(s) {}
        void Awake() override {
            // The override hides the recording version, so the base is called to keep "init.Awake"
            // in the list.
            Recorder::Awake();
            *seen = static_cast<int>(Engine::Current().FindAll<Recorder>(true).size());
        }
    };
    app.engine().LoadScene("store", [&](Scene&) {
        auto* a = GameObject::Create("a");
        a->AddComponent<Recorder>("a");
        auto* b = GameObject::Create("b", a);
        b->AddComponent<Recorder>("b");
        auto* hidden = GameObject::Create("hidden");
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>("hidden");
        GameObject::Create("init")->AddComponent<Initializer>(&componentsSeenByFirst);
    });
    // The four are a, b, hidden and init itself, which counts because Initializer derives from
    // Recorder.
    EXPECT_EQ(componentsSeenByFirst, 4);  // every component, the inactive one included, exists
    // Each component gets Awake and OnEnable as a pair before the next one is touched. Equal
    // orders keep creation order, so a comes before b, and hidden is missing because it is
    // inactive.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init.Awake", "init.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "loaded"}));
    EXPECT_EQ(seenAtLoad, std::vector<std::string>{"store"});
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReportGone) {
    auto* o = GameObject::Create("a");
    auto* r = o->AddComponent<Recorder>("a");
    r->logUpdates = false;
    auto* child = GameObject::Create("child", o);
    child->AddComponent<Recorder>("child")->logUpdates = false;
    // A raw pointer cannot tell whether its object still lives, so the checks after the destroying
    // frame go through handles taken now.
    Handle<GameObject> ho(o);
    Handle<Recorder> hr(r);
    Handle<GameObject> hc(child);
    // Gets Start out of the way, so that after the clear only calls caused by the destruction are
    // recorded.
    app.RunFrame();
    g_calls.clear();

    GameObject::Destroy(o);
    GameObject::Destroy(o);  // twice is harmless
    EXPECT_TRUE(ho);         // still there until the end of the frame
    // Exists() turns false as soon as Destroy is called, while a handle stays true until the
    // object is really removed.
    EXPECT_FALSE(Exists(o));
    app.RunFrame();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hc);
    EXPECT_NE(ho.Id(), 0);  // identity kept after death
    // The whole subtree is disabled first, parent before child, and only then destroyed in the
    // same order. The second Destroy adds no further calls.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));
}

TEST_F(LifecycleTest, NeverActivatedComponentsStillGetDestroyed) {
    auto* o = GameObject::Create("a");
    o->SetActive(false);
    o->AddComponent<Recorder>("a");
    GameObject::Destroy(o);
    app.RunFrame();
    // No OnDisable either, since OnEnable never ran to be paired with it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDestroy"}));
}

TEST_F(LifecycleTest, ExceptionsInCallbacksAreLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Start() override { throw std::runtime_error("start boom"); }
        void Update() override { throw std::runtime_error("update boom"); }
        void OnDestroy() override { throw std::runtime_error("destroy boom"); }
    };
    LogCapture log;
    // Echo is a global switch, so it is turned back on below; the checks read the capture instead.
    Log::SetEcho(false);
    auto* o = GameObject::Create("t");
    o->AddComponent<Thrower>();
    auto* r = GameObject::Create("r")->AddComponent<Recorder>("r");
    r->logUpdates = false;
    app.RunFrames(3);
    GameObject::Destroy(o);
    app.RunFrame();
    Log::SetEcho(true);
    // Three frames plus the one that removes the thrower make 4: the exceptions cost the other
    // object no update.
    EXPECT_EQ(r->updates, 4);
    EXPECT_TRUE(log.Contains("start boom"));
    EXPECT_TRUE(log.Contains("update boom"));
    EXPECT_TRUE(log.Contains("destroy boom"));
    // A lower bound, as Update fails repeatedly: one Start, one OnDestroy and two Updates already
    // make 4.
    EXPECT_GE(log.Count(LogLevel::Error), 4);
}

TEST_F(LifecycleTest, FocusAndQuitOrder) {
    auto* keep = GameObject::Create("keep");
    keep->AddComponent<Recorder>("keep");
    keep->DontDestroyOnLoad();
    GameObject::Create("scene")->AddComponent<Recorder>("scene");
    app.RunFrame();
    g_calls.clear();
    app.Background(30);
    // No Update entry stands between Blur and Focus, so no component is updated while the app is
    // in the background.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"keep.Blur", "scene.Blur", "keep.Focus", "scene.Focus"}));
    g_calls.clear();
    // Nothing here calls Save, so finding 3 in the file below means the value was on disk by the
    // end of Quit.
    Preferences::SetInt("k", 3);
    app.Quit();
    EXPECT_EQ(g_calls.front(), "keep.Blur");
    auto sceneDestroyed = std::find(g_calls.begin(), g_calls.end(), "scene.OnDestroy");
    auto keptDestroyed = std::find(g_calls.begin(), g_calls.end(), "keep.OnDestroy");
    ASSERT_NE(sceneDestroyed, g_calls.end());
    // Both iterators point into the same vector, so comparing them compares the order of the
    // calls: scene objects go before the kept one.
    EXPECT_LT(sceneDestroyed, keptDestroyed);
    PreferenceStore reread(Storage::Combine(app.dataDir(), "preferences.json"));
    EXPECT_EQ(reread.GetInt("k"), 3);
}

TEST_F(LifecycleTest, TemplatesBuildAllComponentsBeforeCreationAndKeepLocalPose) {
    struct Marker : Component {
        // Stays -1 until Awake runs, which tells a template from a live copy.
        int siblingsAtAwake = -1;
        void Awake() override { siblingsAtAwake = static_cast<int>(gameObject()->components().size()); }
    };
    struct Payload : Component {};
    Resources::RegisterTemplate("Racks/Rack_23", [](GameObject& root) {
        root.transform().SetLocalPosition({1, 2, 3});
        // Marker is added before Payload, so it can count 2 in Awake only if the whole object was
        // built first.
        root.AddComponent<Marker>();
        root.AddComponent<Payload>();
        GameObject::Create("Shelf", &root)->AddComponent<Payload>();
    });
    GameObject* proto = Resources::LoadTemplate("Racks/Rack_23");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Racks/Missing"), nullptr);
    EXPECT_NE(proto->GetComponent<Marker>(), nullptr);  // readable without instantiating
    EXPECT_EQ(proto->GetComponent<Marker>()->siblingsAtAwake, -1);
    // The prototype and its shelf hold Payloads, yet the engine's search does not see them: a
    // template is not part of the running scene.
    EXPECT_TRUE(app.engine().FindAll<Payload>().empty());

    auto* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* copy = app.engine().Instantiate(proto, parent);
    EXPECT_EQ(copy->GetComponent<Marker>()->siblingsAtAwake, 2);
    EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 3));
    // The local pose (1, 2, 3) is kept under a parent at (10, 0, 0), which gives (11, 2, 3) in the
    // world.
    EXPECT_EQ(copy->transform().position(), Vector3(11, 2, 3));
    // One on the copy's root and one on its Shelf child.
    EXPECT_EQ(app.engine().FindAll<Payload>().size(), 2u);

    // Instantiating through a component copies the object it sits on. The position and rotation
    // given here replace the template's own pose, so x is 5 and not 1.
    auto* placed = app.engine().Instantiate(proto->GetComponent<Payload>(), Vector3(5, 0, 5), math::FromEuler(0, 90, 0));
    EXPECT_NEAR(placed->transform().position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(placed->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(LifecycleTest, HierarchyQueries) {
    struct IFoo {
        virtual ~IFoo() = default;
    };
    // IFoo is unrelated to Component, so finding a Foo by IFoo needs a cast across its two bases.
    struct Foo : Component, IFoo {};
    struct Bar : Component {};
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    auto* a1 = GameObject::Create("a1", a);
    a1->AddComponent<Foo>();
    b->AddComponent<Foo>();
    // Switching a off makes a1 inactive too, so the default search passes over the first Foo and
    // finds the one on b.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<IFoo>(), b->GetComponent<IFoo>());
    EXPECT_EQ(root->GetComponentsInChildren<Foo>(true).size(), 2u);
    // The search goes depth first: a1, below the first child, comes before b, the second child.
    EXPECT_EQ(root->GetComponentsInChildren<Foo>(true).front()->gameObject(), a1);
    // The upward search starts at the object itself and finds the component although a1 is
    // inactive.
    EXPECT_EQ(a1->GetComponentInParent<Foo>()->gameObject(), a1);
    EXPECT_EQ(a1->GetComponentInParent<Bar>(), nullptr);
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetComponentExact<Foo>(), nullptr);
    EXPECT_NE(b->GetComponentExact<Foo>(), nullptr);

    auto* mover = GameObject::Create("mover");
    mover->transform().SetPosition({1, 1, 1});
    root->transform().SetPosition({5, 0, 0});
    // With true the world position is kept: x stays 1 under a root at 5, so the local x becomes
    // -4.
    mover->SetParent(root, true);
    EXPECT_NEAR(mover->transform().position().x, 1.0f, 1e-5f);
    // With false the local pose is kept instead, so that -4 becomes the world position.
    mover->SetParent(nullptr, false);
    EXPECT_NEAR(mover->transform().position().x, -4.0f, 1e-5f);
}

}  // namespace
