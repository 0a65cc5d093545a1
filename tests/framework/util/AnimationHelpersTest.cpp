/*
 * Drives the transform, tween, animator and type helpers on a headless engine and checks what they
 * leave behind. A test starts a coroutine or tween, moves time on by running frames or seconds,
 * then reads flags the coroutine wrote by reference into the test's locals. Waits are therefore
 * checked twice, once just before they may end and once just after. The animator tests share a
 * fixture with two states, and the registry tests share registrations made during static
 * initialisation.
 */
#include <gtest/gtest.h>

#include "framework/injection/KorvelContainer.h"
#include "framework/util/AnimatorHelper.h"
#include "framework/util/TransformHelper.h"
#include "framework/util/TweenHelper.h"
#include "framework/util/TypeHelper.h"
#include "platform/engine/Headless.h"
#include "platform/tween/Targets.h"

using engine::Vector2;
using engine::Vector3;
using Gameplay::Utility::AnimatorHelper;
using Gameplay::Utility::TransformHelper;
using Gameplay::Utility::TweenHelper;
using Gameplay::Utility::TypeHelper;

// ---------------------------------------------------------------- punch and tween waits

TEST(TransformHelper, PunchSwingsAndSettlesAtTheFlatScale) {
    engine::Headless h;
    engine::GameObject* o = engine::GameObject::Create("button");
    o->transform().SetLocalScale(Vector3(3));
    // The start scale of 3 differs from the target (2, 1.5) on both axes, so the check after one
    // frame can only pass if the helper sets the flat scale itself, with z at 0.
    tween::Sequence s = TransformHelper::PunchButtonAnimation(o->transform(), Vector2(2, 1.5f));
    EXPECT_NEAR(s.Duration(), 1.2f, 1e-5);
    h.RunFrame();
    EXPECT_NEAR(o->transform().localScale().x, 2, 0.01);  // snapped flat at once
    EXPECT_NEAR(o->transform().localScale().z, 0, 0.01);
    bool swung = false;
    // At 60 frames a second this loop covers about one second of the 1.2 s punch. Looking at each
    // frame matters because a single sample could fall where the swing crosses the rest scale. The
    // 0.3 s that follows carries the sequence past its end.
    for (int i = 0; i < 60; ++i) {
        h.RunFrame();
        swung = swung || std::abs(o->transform().localScale().x - 2) > 0.01f;
    }
    EXPECT_TRUE(swung);
    h.RunSeconds(0.3);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(o->transform().localScale(), Vector3(2, 1.5f, 0));
}

TEST(TweenHelper, WaitEndsWhenTheTweenCompletesOrStops) {
    engine::Headless h;
    engine::GameObject* o = engine::GameObject::Create("box");
    struct Run {
        bool done = false, cancelled = false;
    };
    // The tween and token are captured by value, but run is a reference, so a Run has to outlive
    // its coroutine.
    auto wait = [](tween::Tween t, async::CancellationToken token, Run& run) {
        async::Start([t, token, &run]() -> async::Task<> {
            try {
                co_await TweenHelper::WaitForCompletionAsync(t, token);
                run.done = true;
            } catch (const async::OperationCanceled&) {
                run.cancelled = true;
                // Rethrowing lets the cancellation leave the coroutine after the flag is set, so
                // the test also covers a started task that ends by cancellation.
                throw;
            }
        });
    };

    Run completes, killed, cancelled;
    async::CancellationTokenSource cts;
    // Only this tween can finish by itself: it needs 0.5 s, so it is pending at 0.3 s and done at
    // 0.6 s. The other two last 5 s, so within this test their waits can end only through Kill or
    // the token.
    tween::Tween a = tween::ScaleTo(o, 2.0f, 0.5f);
    tween::Tween b = tween::ScaleTo(o, 2.0f, 5.0f);
    tween::Tween c = tween::MoveTo(o, Vector3(1), 5.0f);
    wait(a, {}, completes);
    wait(b, {}, killed);
    wait(c, cts.Token(), cancelled);
    h.RunSeconds(0.3);
    EXPECT_FALSE(completes.done);
    TweenHelper::KillSequence(tween::NewSequence());  // harmless on a fresh sequence
    b.Kill();
    cts.Cancel();
    h.RunSeconds(0.3);
    EXPECT_TRUE(completes.done);
    EXPECT_TRUE(killed.done);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.done);
    EXPECT_TRUE(c.IsActive());  // cancelling the wait leaves the tween alone
}

TEST(TweenHelper, CancelledPunchStopsWhereItIs) {
    engine::Headless h;
    engine::GameObject* o = engine::GameObject::Create("button");
    async::CancellationTokenSource cts;
    bool finished = false, cancelled = false;
    async::Start([&]() -> async::Task<> {
        try {
            co_await TweenHelper::PunchButtonAnimation(o->transform(), cts.Token(), Vector2(1, 1));
            finished = true;
        } catch (const async::OperationCanceled&) {
            cancelled = true;
        }
    });
    h.RunSeconds(0.1);
    cts.Cancel();
    // Read right after Cancel with no frame in between, so the later comparison shows that the
    // punch stopped at the cancellation itself. The 1.5 s that follow are longer than the
    // animation, which would have reached its end scale had it gone on.
    Vector3 at = o->transform().localScale();
    h.RunSeconds(1.5);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(finished);
    EXPECT_EQ(o->transform().localScale(), at);  // not completed to (1, 1, 0)

    // Uncancelled it runs to its end.
    async::Start([&]() -> async::Task<> {
        // The default token is never cancelled, and finished is still false here, so it can be
        // reused for this run.
        co_await TweenHelper::PunchButtonAnimation(o->transform(), {}, Vector2(1, 1));
        finished = true;
    });
    h.RunSeconds(1.3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(o->transform().localScale(), Vector3(1, 1, 0));
}

TEST(TweenHelper, KillSequenceDoesNotComplete) {
    engine::Headless h;
    engine::GameObject* o = engine::GameObject::Create("panel");
    bool completed = false, killed = false;
    tween::Sequence s = tween::NewSequence();
    // The scale heads for 0 and is killed halfway through its 1 s. A kill that completed the tween
    // would leave exactly 0 and set completed, so a scale above 0 together with the kill callback
    // tells the two endings apart.
    s.Append(tween::ScaleTo(o, 0.0f, 1.0f)).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    h.RunSeconds(0.5);
    TweenHelper::KillSequence(s);
    h.RunSeconds(1);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_GT(o->transform().localScale().x, 0.0f);
}

// ---------------------------------------------------------------- animator waits

namespace {

// Idle is added first and is the state the animator starts in; Opening lasts 2 s, which the
// expected times below are based on. The engine member is declared first so that it exists before
// SetUp creates objects and is destroyed after the other members.
struct AnimatorFixture : ::testing::Test {
    engine::Headless h;
    engine::Animator* animator = nullptr;
    const int OPEN = engine::Animator::StringToHash("Opening");
    const int IDLE = engine::Animator::StringToHash("Idle");

    void SetUp() override {
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->AddState("Idle", 1, true).AddState("Opening", 2);
        animator = engine::GameObject::Create("lid")->AddComponent<engine::Animator>();
        animator->SetController(controller);
    }

    // Runs the routine; records its result and when it ended.
    struct Outcome {
        // Stays empty while the wait is pending and also when it is cancelled. EXPECT_FALSE on the
        // optional therefore means no result yet, whereas comparing it with false means the wait
        // ended and returned false.
        std::optional<bool> result;
        bool cancelled = false;
        double at = -1;
    };
    template <class F>
    void Run(Outcome& out, F make) {
        // make is called inside the try block, so a cancellation thrown from the awaited task is
        // recorded instead of escaping. The end time is stored on both paths, and out must outlive
        // the coroutine.
        async::Start([this, &out, make]() -> async::Task<> {
            try {
                out.result = co_await make();
            } catch (const async::OperationCanceled&) {
                out.cancelled = true;
            }
            out.at = h.engine().time();
        });
    }
};

}  // namespace

TEST_F(AnimatorFixture, PlayWaitsForTheRestOfTheState) {
    Outcome played, percentage;
    Run(played, [this] { return AnimatorHelper::PlayAsync(animator, OPEN, 0, {}); });
    // No frame has run yet, so the switch to Opening must happen in the synchronous part of
    // PlayAsync, before its first suspension.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, OPEN);
    h.RunSeconds(1.9);
    EXPECT_FALSE(played.result);
    h.RunSeconds(0.3);
    EXPECT_EQ(played.result, true);
    EXPECT_NEAR(played.at, 2.0, 0.05);

    // The clock already stands near 2.2 s from the first play, so the second one is measured from
    // its own start.
    double start = h.engine().time();
    Run(percentage, [this] { return AnimatorHelper::PlayAsync(animator, OPEN, 0.5f, 0, {}); });
    h.RunSeconds(1.5);
    EXPECT_EQ(percentage.result, true);
    EXPECT_NEAR(percentage.at - start, 1.0, 0.05);  // passed half of the 2 s state
}

TEST_F(AnimatorFixture, WaitsForTheStateToBeginAndNothingIsLeftOfAFinishedOne) {
    Outcome waited, finished;
    Run(waited, [this] { return AnimatorHelper::WaitAnimationCompletionAsync(animator, OPEN, 0, {}); });
    h.RunSeconds(0.5);  // still idle: waiting for the state
    EXPECT_FALSE(waited.result);
    animator->Play(OPEN, 0, 0.75f);  // a quarter (0.5 s) left
    h.RunSeconds(0.4);
    EXPECT_FALSE(waited.result);
    // Together with the 0.4 s above this makes 0.6 s since the jump, just past the 0.5 s that were
    // left.
    h.RunSeconds(0.2);
    EXPECT_EQ(waited.result, true);

    h.RunSeconds(1);  // the state is over
    Run(finished, [this] { return AnimatorHelper::WaitAnimationCompletionAsync(animator, OPEN, 0, {}); });
    h.RunFrame();
    EXPECT_EQ(finished.result, false);
    // A quarter of a 2 s state has passed, so (1 - 0.25) * 2 = 1.5 s remain.
    EXPECT_FLOAT_EQ(AnimatorHelper::CalculateRemainingAnimationDuration({0, 0, 0.25f, 2.0f}), 1.5f);
}

TEST_F(AnimatorFixture, InactiveObjectsCancellationAndDestructionEndTheWaits) {
    Outcome inactive, cancelled, destroyed;
    // The object goes inactive: the wait stops looking for the state and waits out the current one.
    Run(inactive, [this] { return AnimatorHelper::WaitAnimationCompletionAsync(animator, OPEN, 0, {}); });
    h.RunFrame();
    animator->gameObject()->SetActive(false);
    // Long enough to cover the 1 s Idle state. The result is true although Opening never played,
    // so true alone does not prove that the requested state ran.
    h.RunSeconds(1.2);
    EXPECT_EQ(inactive.result, true);
    animator->gameObject()->SetActive(true);

    async::CancellationTokenSource cts;
    Run(cancelled, [this, &cts] { return AnimatorHelper::WaitAnimationPercentageAsync(animator, 0.9f, OPEN, 0, cts.Token()); });
    h.RunFrame();
    cts.Cancel();
    h.RunFrame();
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.result);

    Run(destroyed, [this] { return AnimatorHelper::WaitAnimationPercentageAsync(animator, 0.5f, OPEN, 0, {}); });
    // Destruction takes effect at the end of a frame, so several frames run before the check. The
    // wait then returns false instead of throwing, unlike a cancelled one.
    engine::GameObject::Destroy(animator->gameObject());
    h.RunFrames(3);
    EXPECT_EQ(destroyed.result, false);
}

// ---------------------------------------------------------------- type registry

namespace typehelpertest {
struct IStrategy {
    virtual ~IStrategy() = default;
    virtual int Value() const = 0;
};
// Like AbstractStrategy, this leaves Value pure, so it can be registered but not constructed. The
// two concrete strategies carry an Inject declaration for the container.
struct IDerivedStrategy : IStrategy {};
struct AbstractStrategy : IStrategy {};
struct FirstStrategy : IStrategy {
    using Inject = KorvelInjector::Ctor<>::Answers<IStrategy>;
    int Value() const override { return 1; }
};
struct SecondStrategy : IStrategy {
    using Inject = KorvelInjector::Ctor<>::Answers<IStrategy>;
    int Value() const override { return 2; }
};
struct IUnused {
    virtual ~IUnused() = default;
    virtual void F() = 0;
};
struct Plain {};

// These initialisers run before the tests, in the order written, and that order is what the
// listing test expects. Moving a line changes the expected indices.
inline const bool FIRST = TypeHelper::Register<IStrategy, FirstStrategy>();
inline const bool DERIVED = TypeHelper::Register<IStrategy, IDerivedStrategy>();
inline const bool SECOND = TypeHelper::Register<IStrategy, SecondStrategy>();
inline const bool ABSTRACT = TypeHelper::Register<IStrategy, AbstractStrategy>();
inline const bool AGAIN = TypeHelper::Register<IStrategy, FirstStrategy>();
}  // namespace typehelpertest

TEST(TypeHelper, ListsTheRegisteredImplementationsInOrder) {
    using namespace typehelpertest;
    EXPECT_TRUE(FIRST && DERIVED && SECOND && ABSTRACT && AGAIN);
    auto types = TypeHelper::GetDerivedTypesOfInterface<IStrategy>();
    ASSERT_EQ(types.size(), 4u);  // the second registration of FirstStrategy changes nothing
    EXPECT_EQ(types[0], KorvelInjector::TypeOf<FirstStrategy>());
    EXPECT_EQ(types[1], KorvelInjector::TypeOf<IDerivedStrategy>());
    EXPECT_EQ(types[2], KorvelInjector::TypeOf<SecondStrategy>());
    EXPECT_EQ(types[3], KorvelInjector::TypeOf<AbstractStrategy>());
    // The lookup by runtime type must agree with the template form. An implementation is not a key
    // for itself, so asking for FirstStrategy below gives an empty list.
    EXPECT_EQ(TypeHelper::GetDerivedTypesOfInterface(KorvelInjector::TypeOf<IStrategy>()), types);
    EXPECT_TRUE(TypeHelper::GetDerivedTypesOfInterface<IUnused>().empty());
    EXPECT_TRUE(TypeHelper::GetDerivedTypesOfInterface<Plain>().empty());
    EXPECT_TRUE(TypeHelper::GetDerivedTypesOfInterface(KorvelInjector::TypeOf<FirstStrategy>()).empty());
}

TEST(TypeHelper, ConstructibleEntriesBindIntoAContainer) {
    using namespace typehelpertest;
    engine::Headless h;
    KorvelInjector::KorvelContainer container;
    // The registry lists four types, but the abstract ones have no create function and must be
    // skipped before binding. That leaves two bindings, resolved as an array in registration
    // order.
    for (KorvelInjector::Type type : TypeHelper::GetDerivedTypesOfInterface<IStrategy>())
        if (type->create) container.BindInterfacesAndSelf(type, KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    container.CompleteBinding();
    auto all = container.Resolve<KorvelInjector::Array<IStrategy>>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Value(), 1);
    EXPECT_EQ(all[1]->Value(), 2);
}
