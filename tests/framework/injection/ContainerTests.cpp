/*
 * Defines the rules of the injection container: which types a binding answers for, when objects
 * are created, how long they are kept, and how a scene container works with its project parent.
 * Small test types declare their constructor parameters and contracts through an Inject alias, and
 * most of them write their name to a shared log when constructed. The tests read that log for
 * creation order and counts, and compare pointers to tell a cached object from a new one. Single
 * lookups and array lookups follow different rules towards the parent, and several tests exist to
 * keep that difference.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "platform/engine/Headless.h"

using namespace KorvelInjector;

namespace {

// The log is static and outlives each test, so the fixture clears it in SetUp.
std::vector<std::string>& CtorLog() {
    static std::vector<std::string> log;
    return log;
}

class IAlpha {
public:
    virtual ~IAlpha() = default;
    virtual int AlphaValue() const = 0;
};
class IBeta {
public:
    virtual ~IBeta() = default;
    virtual int BetaValue() const = 0;
};

// IBeta sits at a non-zero offset: a wrong pointer adjustment calls the wrong slot.
class Both : public IAlpha, public IBeta {
public:
    using Inject = Ctor<>::Answers<IAlpha, IBeta>;
    Both() { CtorLog().push_back("Both"); }
    int AlphaValue() const override { return 1; }
    int BetaValue() const override { return 2; }
    // Reading this through an IBeta pointer and dynamic_cast shows that the cast reached the whole
    // object.
    int own = 42;
};

class AlphaOnly : public IAlpha {
public:
    using Inject = Ctor<>::Answers<IAlpha>;
    AlphaOnly() { CtorLog().push_back("AlphaOnly"); }
    // The three alpha types return 1, 10 and 20, so a value alone tells which binding filled an
    // array slot.
    int AlphaValue() const override { return 10; }
};

class OtherAlpha : public IAlpha {
public:
    using Inject = Ctor<>::Answers<IAlpha>;
    OtherAlpha() { CtorLog().push_back("OtherAlpha"); }
    int AlphaValue() const override { return 20; }
};

// Has no Inject alias; the container creates such a type with its default constructor.
struct Plain {
    Plain() { CtorLog().push_back("Plain"); }
};

// The types listed in Ctor must match the constructor's parameters in order, since the container
// resolves them from that list and passes them on.
struct NeedsPlain {
    using Inject = Ctor<std::shared_ptr<Plain>>;
    explicit NeedsPlain(std::shared_ptr<Plain> p) : plain(std::move(p)) { CtorLog().push_back("NeedsPlain"); }
    std::shared_ptr<Plain> plain;
};

// An array parameter collects every binding that answers for IAlpha, instead of asking for one.
struct NeedsAlphas {
    using Inject = Ctor<Array<IAlpha>>;
    explicit NeedsAlphas(Array<IAlpha> a) : alphas(std::move(a)) { CtorLog().push_back("NeedsAlphas"); }
    Array<IAlpha> alphas;
};

// No test binds this type, so NeedsUnbound fails while its parameter is being resolved, one level
// below the type that was asked for.
struct Unbound {};
struct NeedsUnbound {
    using Inject = Ctor<std::shared_ptr<Unbound>>;
    explicit NeedsUnbound(std::shared_ptr<Unbound>) {}
};

// CycleA needs CycleB, which needs CycleC, which needs CycleA again. The declarations ahead of use
// let the aliases name types that are defined later.
struct CycleB;
struct CycleA {
    using Inject = Ctor<std::shared_ptr<CycleB>>;
    explicit CycleA(std::shared_ptr<CycleB>) {}
};
struct CycleC;
struct CycleB {
    using Inject = Ctor<std::shared_ptr<CycleC>>;
    explicit CycleB(std::shared_ptr<CycleC>) {}
};
struct CycleC {
    using Inject = Ctor<std::shared_ptr<CycleA>>;
    explicit CycleC(std::shared_ptr<CycleA>) {}
};

struct Throws {
    Throws() { throw std::runtime_error("constructor failed"); }
};

// Writes nothing to the log, so its creation shows only in SingleSpawnedInfos.
struct Record {
    int value = 0;
};

class InjectionContainerTest : public ::testing::Test {
protected:
    void SetUp() override { CtorLog().clear(); }
    engine::Headless headless;
    std::shared_ptr<KorvelContainer> project = std::make_shared<KorvelContainer>();
    // Takes project as its only parent, so project must stay declared above it: members are
    // initialized in declaration order.
    std::shared_ptr<KorvelContainer> scene = std::make_shared<KorvelContainer>(std::vector<std::shared_ptr<KorvelContainer>>{project});
};

}  // namespace

TEST_F(InjectionContainerTest, OneSingleAnswersForItselfAndEachContractWithCorrectPointers) {
    project->BindInterfacesAndSelf<Both>();
    auto self = project->Resolve<Both>();
    auto alpha = project->Resolve<IAlpha>();
    auto beta = project->Resolve<IBeta>();
    ASSERT_TRUE(self && alpha && beta);
    // Both sides are converted to the interface before comparing, because the IBeta part does not
    // share its address with the start of the object.
    EXPECT_EQ(alpha.get(), static_cast<IAlpha*>(self.get()));
    EXPECT_EQ(beta.get(), static_cast<IBeta*>(self.get()));
    EXPECT_EQ(alpha->AlphaValue(), 1);
    EXPECT_EQ(beta->BetaValue(), 2);
    EXPECT_EQ(dynamic_cast<Both*>(beta.get())->own, 42);
    // Three lookups by three types led to one construction.
    EXPECT_EQ(CtorLog(), (std::vector<std::string>{"Both"}));
}

TEST_F(InjectionContainerTest, BindAndBindInstanceAnswerForTheTypeOnly) {
    project->Bind<AlphaOnly>();
    auto instance = std::make_shared<OtherAlpha>();
    project->BindInstance<OtherAlpha>(instance);
    EXPECT_TRUE(project->CanResolve(TypeOf<AlphaOnly>()));
    EXPECT_TRUE(project->CanResolve(TypeOf<OtherAlpha>()));
    EXPECT_FALSE(project->CanResolve(TypeOf<IAlpha>()));
    EXPECT_EQ(project->Resolve<OtherAlpha>(), instance);
    // With nothing bound for the contract, an array lookup gives an empty array while the single
    // lookup below throws.
    EXPECT_TRUE(project->Resolve<Array<IAlpha>>().empty());
    EXPECT_THROW(project->Resolve<IAlpha>(), ResolveError);
}

TEST_F(InjectionContainerTest, ValueInstanceIsCopiedAtBindingTime) {
    Record r{7};
    project->BindInstance<Record>(r);
    r.value = 8;
    EXPECT_EQ(project->Resolve<Record>()->value, 7);
}

TEST_F(InjectionContainerTest, NonOwnedInstanceIsReturnedAsIs) {
    Plain outside;
    // A raw pointer leaves ownership with the caller. This object lives on the stack, so the
    // container must not delete it and must not hand it out after the test body ends.
    project->BindInstance<Plain>(&outside);
    EXPECT_EQ(project->Resolve<Plain>().get(), &outside);
}

TEST_F(InjectionContainerTest, TransientGivesANewObjectEachTimeAlsoInArrays) {
    int made = 0;
    // The factory form is transient. Unlike a ready-made instance, it also answers for the
    // contracts the type declares, which is why IAlpha finds it below.
    project->BindInstance<AlphaOnly>([&made] {
        ++made;
        return std::make_shared<AlphaOnly>();
    });
    project->BindInterfacesAndSelf<OtherAlpha>();
    project->CompleteBinding();
    EXPECT_EQ(made, 0) << "CompleteBinding skips transient bindings";
    auto a = project->Resolve<AlphaOnly>();
    auto b = project->Resolve<IAlpha>();
    EXPECT_NE(a.get(), b.get());
    auto first = project->Resolve<Array<IAlpha>>();
    auto second = project->Resolve<Array<IAlpha>>();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(first[0], second[0]) << "transient slot is new each time";
    EXPECT_EQ(first[1], second[1]) << "single slot is the cached instance";
    // One call each for a, b, first and second. The lookup of IAlpha is among them because the
    // factory was bound before OtherAlpha.
    EXPECT_EQ(made, 4);
}

TEST_F(InjectionContainerTest, EmptyFactoryGivesNothing) {
    project->BindInstance<AlphaOnly>([]() -> std::shared_ptr<AlphaOnly> { return nullptr; });
    // A null from the factory is passed on as the result; it is not treated as a failed
    // resolution.
    EXPECT_EQ(project->Resolve<AlphaOnly>(), nullptr);
}

TEST_F(InjectionContainerTest, ArrayListsSceneBindingsThenProjectBindings) {
    project->BindInterfacesAndSelf<Both>();
    scene->BindInterfacesAndSelf<AlphaOnly>();
    scene->BindInterfacesAndSelf<OtherAlpha>();
    // The scene's own bindings come first, in binding order, and the parent's follow: 10, 20, then
    // 1.
    auto inScene = scene->Resolve<Array<IAlpha>>();
    ASSERT_EQ(inScene.size(), 3u);
    EXPECT_EQ(inScene[0]->AlphaValue(), 10);
    EXPECT_EQ(inScene[1]->AlphaValue(), 20);
    EXPECT_EQ(inScene[2]->AlphaValue(), 1);
    EXPECT_EQ(inScene[2], project->Resolve<IAlpha>()) << "the project slot is the project's single";
    // A parent does not look down into its children, so the project sees only its own binding.
    auto inProject = project->Resolve<Array<IAlpha>>();
    ASSERT_EQ(inProject.size(), 1u);
    EXPECT_EQ(inProject[0]->AlphaValue(), 1);
}

TEST_F(InjectionContainerTest, ParentAnswersFirstAndTheSceneBindingIsNeverMade) {
    project->Bind<Plain>();
    scene->Bind<Plain>();
    scene->CompleteBinding();
    // For a single object the parent wins, the reverse of the order in arrays. The scene's binding
    // is passed over even by the scene's own CompleteBinding, which therefore makes and records
    // nothing.
    EXPECT_EQ(scene->Resolve<Plain>(), project->Resolve<Plain>());
    EXPECT_EQ(CtorLog(), (std::vector<std::string>{"Plain"}));
    EXPECT_TRUE(scene->SingleSpawnedInfos().empty());
}

TEST_F(InjectionContainerTest, CanResolveRules) {
    project->BindInterfacesAndSelf<Both>();
    EXPECT_FALSE(scene->CanResolve(TypeOf<IAlpha>()));
    EXPECT_TRUE(scene->CanResolveWithParents(TypeOf<IAlpha>()));
    // Both checks look for an exact binding and do not know the array rule. A false answer for an
    // array type therefore does not mean that Resolve would fail.
    EXPECT_FALSE(scene->CanResolveWithParents(TypeOf<Array<IAlpha>>()));
    EXPECT_FALSE(project->CanResolveWithParents(TypeOf<Array<IAlpha>>()));
    EXPECT_EQ(scene->Resolve<Array<IAlpha>>().size(), 1u) << "yet the array resolves";
}

TEST_F(InjectionContainerTest, ExactBindingOfAnArrayTypeIsFoundBeforeTheArrayRule) {
    project->BindInterfacesAndSelf<AlphaOnly>();
    auto table = std::make_shared<Array<IAlpha>>();
    table->push_back(std::make_shared<OtherAlpha>());
    table->push_back(std::make_shared<OtherAlpha>());
    project->BindInstance<Array<IAlpha>>(table);
    EXPECT_TRUE(project->CanResolve(TypeOf<Array<IAlpha>>()));
    // The table holds two OtherAlpha objects while the array rule would collect the single
    // AlphaOnly, so equality proves which path answered.
    EXPECT_EQ(project->Resolve<Array<IAlpha>>(), *table);
    EXPECT_EQ(scene->Resolve<Array<IAlpha>>(), *table) << "the parent's own binding answers";

    std::vector<int> levels{1, 2, 3};
    project->BindInstance<std::vector<int>>(levels);
    EXPECT_EQ(*project->Resolve<std::vector<int>>(), levels);
}

TEST_F(InjectionContainerTest, CompleteBindingCreatesInBindingOrderPullingDependenciesFirst) {
    // NeedsAlphas pulls both alpha bindings, one of them later in the list, through its array parameter;
    // NeedsPlain pulls the later Plain through its constructor.
    project->Bind<NeedsPlain>();
    project->BindInterfacesAndSelf<AlphaOnly>();
    project->Bind<NeedsAlphas>();
    project->Bind<Record>();  // nothing asks for it; still created
    project->BindInterfacesAndSelf<OtherAlpha>();
    project->Bind<Plain>();
    project->CompleteBinding();
    // NeedsPlain comes first and pulls Plain. AlphaOnly follows, then NeedsAlphas finds AlphaOnly
    // cached and pulls OtherAlpha. When the walk reaches OtherAlpha and Plain themselves, they
    // already exist and are not made again.
    EXPECT_EQ(CtorLog(), (std::vector<std::string>{"Plain", "NeedsPlain", "AlphaOnly", "OtherAlpha", "NeedsAlphas"}));
    // The log has five names; the sixth object is the Record, which does not log.
    EXPECT_EQ(project->SingleSpawnedInfos().size(), 6u);
    EXPECT_EQ(project->Resolve<NeedsPlain>()->plain, project->Resolve<Plain>());
    EXPECT_EQ(project->Resolve<NeedsAlphas>()->alphas.size(), 2u);
}

namespace {
// Gives Growing access to the container, since its constructor takes no parameters.
KorvelContainer* g_growing = nullptr;
struct Growing {
    Growing() { g_growing->Bind<Record>(); }
};
}  // namespace

TEST_F(InjectionContainerTest, BindingsAddedDuringCompleteBindingAreVisited) {
    g_growing = project.get();
    project->Bind<Growing>();
    // Growing adds a binding while the list is being walked, so the walk has to survive the list
    // growing and must also reach the new entry.
    project->CompleteBinding();
    ASSERT_EQ(project->Bindings().size(), 2u);
    EXPECT_EQ(project->SingleSpawnedInfos().size(), 2u) << "the Record bound meanwhile was created too";
    // The container belongs to the fixture, so the global pointer must not outlast the test.
    g_growing = nullptr;
}

TEST_F(InjectionContainerTest, ResolvingWhileInstallingKeepsTheArrayOfThatMoment) {
    project->BindInterfacesAndSelf<AlphaOnly>();
    project->Bind<NeedsAlphas>();
    auto early = project->Resolve<NeedsAlphas>();
    project->BindInterfacesAndSelf<OtherAlpha>();
    project->CompleteBinding();
    // The object was cached with the one alpha bound at that time, and later bindings do not
    // refresh it. An array asked for directly is collected anew, hence two below.
    EXPECT_EQ(early->alphas.size(), 1u);
    EXPECT_EQ(project->Resolve<NeedsAlphas>(), early);
    EXPECT_EQ(project->Resolve<Array<IAlpha>>().size(), 2u);
}

TEST_F(InjectionContainerTest, TypeBoundTwiceGivesOneObject) {
    project->Bind<Plain>();
    project->Bind<Plain>();
    project->CompleteBinding();
    // The second binding finds the cached object of the same type instead of making another.
    EXPECT_EQ(CtorLog().size(), 1u);
}

TEST_F(InjectionContainerTest, RunTimeTypeFormBindsInterfacesAndSelf) {
    project->BindInterfacesAndSelf(TypeOf<Both>(), ScopeType::Single, LazyType::NonLazy);
    EXPECT_EQ(project->Resolve<IBeta>()->BetaValue(), 2);
    // The three types are Both itself, IAlpha and IBeta.
    EXPECT_EQ(project->Bindings()[0].Types->size(), 3u);
}

TEST_F(InjectionContainerTest, CreateInstanceIgnoresBindingsAndCache) {
    project->Bind<Plain>();
    auto cached = project->Resolve<Plain>();
    // Builds a new object past the cache and does not store it, so later lookups still return the
    // first one.
    auto fresh = project->CreateInstance<Plain>();
    EXPECT_NE(cached, fresh);
    EXPECT_EQ(project->Resolve<Plain>(), cached);
}

TEST_F(InjectionContainerTest, LazyBindingReturnsTheSameObject) {
    // Plain is not bound here; the lazy wrapper creates the object on first use and keeps it.
    LazyBinding<Plain> lazy(project);
    auto a = lazy.GetInstance();
    EXPECT_EQ(lazy.GetInstance(), a);
    EXPECT_EQ(CtorLog().size(), 1u);
}

TEST_F(InjectionContainerTest, Errors) {
    EXPECT_THROW(project->Resolve<Unbound>(), ResolveError);

    project->Bind<NeedsUnbound>();
    try {
        project->Resolve<NeedsUnbound>();
        FAIL() << "expected an error";
    } catch (const ResolveError& e) {
        // The message names the missing parameter type and also who needed it, so a failure deep
        // in a chain can be traced back.
        EXPECT_NE(std::string(e.what()).find("Unbound"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("needed by"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(project->SingleSpawnedInfos().empty()) << "nothing cached on failure";

    // An abstract type bound for itself cannot be created.
    project->Bind<IAlpha>();
    EXPECT_THROW(project->Resolve<IAlpha>(), ResolveError);

    // Errors of constructors reach the caller.
    project->Bind<Throws>();
    EXPECT_THROW(project->Resolve<Throws>(), std::runtime_error);

    // A result seen as a type it is not is an error, not a bad cast.
    project->Bind<Plain>();
    // The untyped result remembers its real type, and As checks it before converting.
    Object plain = project->Resolve(TypeOf<Plain>());
    EXPECT_THROW(plain.As<Record>(), ResolveError);
}

TEST_F(InjectionContainerTest, CyclicConstructorDependencyNamesTheChain) {
    project->Bind<CycleA>();
    project->Bind<CycleB>();
    project->Bind<CycleC>();
    try {
        project->CompleteBinding();
        FAIL() << "expected an error";
    } catch (const ResolveError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("cyclic"), std::string::npos) << what;
        EXPECT_NE(what.find("CycleA -> ") , std::string::npos) << what;
        EXPECT_NE(what.find("CycleB -> "), std::string::npos) << what;
        // The arrow after CycleC shows that the chain is printed up to the repeated type, not just
        // to the last new one.
        EXPECT_NE(what.find("CycleC -> "), std::string::npos) << what;
    }
    // The chain is unwound: an unrelated resolution still works.
    project->Bind<Plain>();
    EXPECT_NE(project->Resolve<Plain>(), nullptr);
}
