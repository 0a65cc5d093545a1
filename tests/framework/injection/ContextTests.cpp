/*
 * Follows injection through a running engine: the initializer builds the project context from a
 * template, then sets up the scene context, then calls Construct on the marked components of the
 * first scene. Objects created later are injected by a marker component that names the context to
 * use. Services, installers and components write to one static log, and most tests read start-up
 * and disposal order from it. The fixture registers the templates and builds the first scene,
 * while each test changes the inputs before loading it, or afterwards destroys contexts, loads
 * another scene or quits the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/injection/KorvelInjectorInitializer.h"
#include "platform/engine/Headless.h"

using namespace KorvelInjector;

namespace {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class IMarked {
public:
    virtual ~IMarked() = default;
};

// Shares IMarked with SceneService, so a scene-level array of that contract has one element from
// each container.
class ProjectService : public IDisposable, public IMarked {
public:
    using Inject = Ctor<>::Answers<IDisposable, IMarked>;
    ProjectService() { Log().push_back("new ProjectService"); }
    void Dispose() override { Log().push_back("dispose ProjectService"); }
};

// Needs ProjectService and is therefore created after it, which gives the project services a fixed
// order in the log for creation and disposal.
class OtherProjectService : public IDisposable {
public:
    using Inject = Ctor<std::shared_ptr<ProjectService>>::Answers<IDisposable>;
    explicit OtherProjectService(std::shared_ptr<ProjectService>) { Log().push_back("new OtherProjectService"); }
    void Dispose() override { Log().push_back("dispose OtherProjectService"); }
};

// Bound in the scene but built with a project service, so creating it proves that constructor
// parameters are looked up in the parent too.
class SceneService : public IDisposable, public IMarked {
public:
    using Inject = Ctor<std::shared_ptr<ProjectService>>::Answers<IDisposable, IMarked>;
    explicit SceneService(std::shared_ptr<ProjectService> p) : project(std::move(p)) { Log().push_back("new SceneService"); }
    void Dispose() override { Log().push_back("dispose SceneService"); }
    std::shared_ptr<ProjectService> project;
};

// Lets a test supply its bindings as a function. The log line is written before the function runs,
// so it marks the start of the install step even when no function is set.
class FunctionInstaller : public ComponentInstaller {
public:
    std::function<void(KorvelContainer&)> install;
    void Install(KorvelContainer& container) override {
        Log().push_back("install " + gameObject()->name());
        if (install) install(container);
    }
};

// The InjectAttribute base is the mark that makes Construct known to the injector. Construct may
// run more than once on one component, and constructs counts the calls.
class Consumer : public engine::Component, public InjectAttribute<Consumer> {
public:
    void Construct(std::shared_ptr<ProjectService> p, std::shared_ptr<SceneService> s, Array<IMarked> all) {
        Log().push_back("construct " + gameObject()->name());
        ++constructs;
        project = std::move(p);
        scene = std::move(s);
        marked = std::move(all);
    }
    void Awake() override { Log().push_back("awake " + gameObject()->name()); }
    void Start() override { Log().push_back("start " + gameObject()->name()); }

    int constructs = 0;
    std::shared_ptr<ProjectService> project;
    std::shared_ptr<SceneService> scene;
    // Starts with one null element, so an empty array after injection proves that Construct
    // replaced it.
    Array<IMarked> marked{nullptr};
};

// Has a public Construct but not the mark.
class Unmarked : public engine::Component {
public:
    void Construct(std::shared_ptr<ProjectService>) { Log().push_back("unmarked construct"); }
};

class InjectionContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        // The template reads projectInstall and projectTemplateType through the captured fixture
        // when it is built. A test can therefore still change them after SetUp, as long as it does
        // so before loading the first scene.
        engine::Resources::RegisterTemplate("ProjectContext", [this](engine::GameObject& root) {
            auto* installer = root.AddComponent<FunctionInstaller>();
            installer->install = [this](KorvelContainer& c) {
                if (projectInstall) projectInstall(c);
            };
            auto* context = root.AddComponent<Context>();
            context->SetContextType(projectTemplateType);
            context->SetInstallers({installer});
        });
        // The two crates differ only in the context their marker names, so any difference in what
        // they receive comes from that choice.
        for (auto type : {ContextType::Project, ContextType::Scene}) {
            std::string path = type == ContextType::Project ? "ProjectCrate" : "SceneCrate";
            engine::Resources::RegisterTemplate(path, [type](engine::GameObject& root) {
                auto* consumer = root.AddComponent<Consumer>();
                auto* marker = root.AddComponent<InjectableBehaviour>();
                marker->SetContextType(type);
                marker->SetComponentsToInject({consumer});
            });
        }
        projectInstall = [](KorvelContainer& c) {
            c.BindInterfacesAndSelf<ProjectService>();
            c.BindInterfacesAndSelf<OtherProjectService>();
        };
        sceneInstall = [](KorvelContainer& c) { c.BindInterfacesAndSelf<SceneService>(); };
    }

    // The first scene: consumers (one inactive, one with a marker) placed before the
    // initializer in hierarchy order, then the initializer and the scene context.
    void LoadFirstScene(bool withSceneContext = true) {
        engine::Engine& eng = headless.engine();
        eng.LoadScene("Main", [&](engine::Scene&) {
            first = engine::GameObject::Create("First")->AddComponent<Consumer>();
            auto* sleepingObject = engine::GameObject::Create("Sleeping");
            sleeping = sleepingObject->AddComponent<Consumer>();
            // Switched off while the scene is still being built, so its Awake does not run.
            sleepingObject->SetActive(false);
            auto* markedObject = engine::GameObject::Create("Marked");
            marked = markedObject->AddComponent<Consumer>();
            auto* marker = markedObject->AddComponent<InjectableBehaviour>();
            marker->SetContextType(ContextType::Scene);
            marker->SetComponentsToInject({marked});
            unmarked = engine::GameObject::Create("Plain")->AddComponent<Unmarked>();

            // Coming after the consumers, the initializer cannot rely on hierarchy order:
            // injecting First before its Awake requires start-up to run ahead of the other
            // components.
            initializer = engine::GameObject::Create("Injector")->AddComponent<KorvelInjectorInitializer>();
            // This is the template, not a live object. Start-up makes the instance, which is why
            // the log shows "ProjectContext(Clone)".
            initializer->SetProjectContext(engine::Resources::LoadTemplate<Context>("ProjectContext"));

            if (withSceneContext) {
                auto* sceneObject = engine::GameObject::Create("SceneContext");
                auto* installer = sceneObject->AddComponent<FunctionInstaller>();
                installer->install = [this](KorvelContainer& c) { sceneInstall(c); };
                sceneContext = sceneObject->AddComponent<Context>();
                sceneContext->SetContextType(ContextType::Scene);
                sceneContext->SetInstallers({installer});
            }
        });
    }

    // Gives the log size for a line that is absent. Comparing with Log().size() is thus the test
    // for "did not happen", and a missing line ranks after every present one.
    std::size_t IndexOf(const std::string& line) const {
        auto it = std::find(Log().begin(), Log().end(), line);
        return it == Log().end() ? Log().size() : static_cast<std::size_t>(it - Log().begin());
    }

    engine::Headless headless;
    ContextType projectTemplateType = ContextType::Project;
    std::function<void(KorvelContainer&)> projectInstall, sceneInstall;
    // These point to components owned by the engine and are valid only while their scene and
    // objects exist.
    Consumer *first = nullptr, *sleeping = nullptr, *marked = nullptr;
    Unmarked* unmarked = nullptr;
    KorvelInjectorInitializer* initializer = nullptr;
    Context* sceneContext = nullptr;
};

}  // namespace

TEST_F(InjectionContextTest, StartUpBuildsProjectThenSceneThenInjectsEveryComponentBeforeAnyStart) {
    LoadFirstScene();
    headless.RunFrame();

    Context* project = initializer->GetContext(ContextType::Project);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(initializer->GetContext(ContextType::Scene), sceneContext);
    EXPECT_TRUE(project->gameObject()->IsChildOf(initializer->gameObject()));
    // The initializer and the project context below it move to the kept scene, so they survive
    // loading another scene.
    EXPECT_EQ(initializer->gameObject()->scene(), &headless.engine().KeptScene());
    // The scene container has the project container as its parent, which is how scene components
    // reach project services.
    EXPECT_EQ(sceneContext->KorvelContainer()->Parents().at(0), project->KorvelContainer());

    // Project installers and singletons first, then the scene's, then the sweep, then creation steps and starts.
    EXPECT_LT(IndexOf("install ProjectContext(Clone)"), IndexOf("new ProjectService"));
    EXPECT_LT(IndexOf("new OtherProjectService"), IndexOf("install SceneContext"));
    EXPECT_LT(IndexOf("new SceneService"), IndexOf("construct First"));
    EXPECT_LT(IndexOf("construct First"), IndexOf("awake First"));
    EXPECT_LT(IndexOf("construct Sleeping"), IndexOf("start First"));
    EXPECT_EQ(IndexOf("awake Sleeping"), Log().size()) << "the inactive object was not created, yet injected";

    for (Consumer* c : {first, sleeping}) {
        EXPECT_EQ(c->constructs, 1);
        EXPECT_EQ(c->project, project->KorvelContainer()->Resolve<ProjectService>()) << "project service reaches a scene component";
        EXPECT_EQ(c->scene, sceneContext->KorvelContainer()->Resolve<SceneService>());
        EXPECT_TRUE(c->marked.empty()) << "array parameters stay empty";
    }
    // The two are ProjectService and SceneService, so the empty arrays above come from how
    // components are injected and not from missing bindings.
    EXPECT_EQ(sceneContext->KorvelContainer()->Resolve<Array<IMarked>>().size(), 2u) << "though the array resolves";
    // A public Construct alone is not enough: without the mark the sweep passes the component by.
    EXPECT_EQ(IndexOf("unmarked construct"), Log().size());
}

TEST_F(InjectionContextTest, MarkerInTheFirstSceneInjectsItsComponentsASecondTime) {
    LoadFirstScene();
    // One call comes from the marker and one from the sweep over the scene. A Construct method
    // therefore has to tolerate being run again.
    EXPECT_EQ(marked->constructs, 2);
}

TEST_F(InjectionContextTest, MarkersCreatedLaterInjectFromTheirNamedContext) {
    LoadFirstScene();
    headless.RunFrame();
    // Instantiated after the sweep, so the single Construct call can only come from the marker.
    auto* projectCrate = headless.engine().Instantiate(std::string("ProjectCrate"))->GetComponent<Consumer>();
    auto* sceneCrate = headless.engine().Instantiate(std::string("SceneCrate"))->GetComponent<Consumer>();
    EXPECT_EQ(projectCrate->constructs, 1);
    EXPECT_NE(projectCrate->project, nullptr);
    EXPECT_EQ(projectCrate->scene, nullptr) << "the project container cannot see scene services";
    EXPECT_EQ(sceneCrate->constructs, 1);
    EXPECT_NE(sceneCrate->project, nullptr);
    EXPECT_NE(sceneCrate->scene, nullptr);
    // Both crates share the project's one ProjectService, although one of them asked through the
    // scene container.
    EXPECT_EQ(sceneCrate->project, projectCrate->project);
}

TEST_F(InjectionContextTest, DestroyingTheSceneContextDisposesSceneThenProjectDisposables) {
    LoadFirstScene();
    Log().clear();
    headless.engine().Destroy(sceneContext->gameObject());
    // Destroy only requests the removal; flushing carries it out now, so the disposals are logged
    // without running a frame.
    headless.engine().FlushDestroyed();
    // The scene's services go first, then those of its parent, each container in creation order.
    EXPECT_EQ(Log(), (std::vector<std::string>{"dispose SceneService", "dispose ProjectService", "dispose OtherProjectService"}));

    // At shutdown the project context disposes the project's services once more.
    Log().clear();
    headless.Quit();
    // The same project services appear a second time, so a Dispose method bound in the project
    // must be able to run twice.
    EXPECT_EQ(Log(), (std::vector<std::string>{"dispose ProjectService", "dispose OtherProjectService"}));
}

TEST_F(InjectionContextTest, WrongTemplateTypeStopsStartUp) {
    projectTemplateType = ContextType::Scene;
    engine::LogCapture capture;
    // The error is expected, so echo is off while loading and the captured log is checked instead.
    engine::Log::SetEcho(false);
    LoadFirstScene();
    engine::Log::SetEcho(true);
    EXPECT_TRUE(capture.Contains("Context type is not a project"));
    EXPECT_EQ(initializer->GetContext(ContextType::Project), nullptr);
    EXPECT_EQ(sceneContext->KorvelContainer(), nullptr);
    // The type is checked before the installers run. Start-up ends there, so the scene context
    // gets no container and nothing is injected.
    EXPECT_EQ(IndexOf("install ProjectContext(Clone)"), Log().size());
    EXPECT_EQ(first->constructs, 0);
}

TEST_F(InjectionContextTest, MissingSceneContextStopsAfterTheProjectCompleted) {
    engine::LogCapture capture;
    engine::Log::SetEcho(false);
    LoadFirstScene(false);
    engine::Log::SetEcho(true);
    EXPECT_TRUE(capture.Contains("No active scene context"));
    // Differing from the log size means the line is present: the project's objects were already
    // created when the missing scene context stopped start-up. The sweep comes later and did not
    // run.
    EXPECT_NE(IndexOf("new OtherProjectService"), Log().size());
    EXPECT_EQ(first->constructs, 0);
}

TEST_F(InjectionContextTest, FirstSceneReportChangesNothingAndALaterSceneGetsAContainerWithoutASweep) {
    LoadFirstScene();
    auto firstContainer = sceneContext->KorvelContainer();
    EXPECT_EQ(initializer->GetContext(ContextType::Scene), sceneContext);

    Log().clear();
    Context* next = nullptr;
    Consumer* later = nullptr;
    // Next has no initializer of its own; the kept one from the first scene gives the new context
    // its container.
    headless.engine().LoadScene("Next", [&](engine::Scene&) {
        auto* o = engine::GameObject::Create("NextContext");
        next = o->AddComponent<Context>();
        next->SetContextType(ContextType::Scene);
        later = engine::GameObject::Create("Later")->AddComponent<Consumer>();
    });
    EXPECT_EQ(Log().front(), "dispose SceneService") << "the old scene's context was destroyed with its scene";
    EXPECT_EQ(initializer->GetContext(ContextType::Scene), next);
    ASSERT_NE(next->KorvelContainer(), nullptr);
    // The project container is reused as parent while the scene container is new, so scene
    // services do not carry over to the next scene.
    EXPECT_NE(next->KorvelContainer(), firstContainer);
    EXPECT_EQ(next->KorvelContainer()->Parents().at(0), initializer->GetContext(ContextType::Project)->KorvelContainer());
    // Only the first scene is swept. In later scenes a component without a marker stays without
    // injection, while a crate with a marker still gets its services.
    EXPECT_EQ(later->constructs, 0);
    EXPECT_NE(headless.engine().Instantiate(std::string("SceneCrate"))->GetComponent<Consumer>()->project, nullptr);
}

TEST_F(InjectionContextTest, UninitializedContextDisposesNothing) {
    headless.engine().LoadScene("Loose", [&](engine::Scene&) {
        // With no initializer in this scene, the context has no container, and shutting down must
        // cope with that.
        engine::GameObject::Create("Ctx")->AddComponent<Context>()->SetContextType(ContextType::Scene);
    });
    headless.Quit();
    EXPECT_TRUE(Log().empty());
}

TEST_F(InjectionContextTest, MarkerListenersAreResetWithEachEngine) {
    InjectableBehaviour::OnInjectableBehaviourSpawned.Subscribe([](InjectableBehaviour*) {});
    EXPECT_FALSE(InjectableBehaviour::OnInjectableBehaviourSpawned.Empty());
    // The event is static and would otherwise keep listeners from an earlier engine. Creating
    // another engine clears them, even while the fixture's own one is still alive.
    engine::Headless next;
    EXPECT_TRUE(InjectableBehaviour::OnInjectableBehaviourSpawned.Empty());
}
