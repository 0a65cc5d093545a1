#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Headless.h"
#include "platform/engine/animation/AnimationCurve.h"
#include "platform/engine/animation/Animator.h"

using namespace engine;

namespace {

TEST(AnimationCurve, HermiteAndWeightedTangents) {
    auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5);  // 3t^2 - 2t^3
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 1).Evaluate(0.5f), 0.25f, 1e-5);

    // Weights of exactly 1/3 are the plain Hermite curve.
    AnimationCurve unweighted({Keyframe(0, 0, 0, 2), Keyframe(1, 0, -2, 0)});
    AnimationCurve third({Keyframe(0, 0, 0, 2, 0, 1.0f / 3), Keyframe(1, 0, -2, 0, 1.0f / 3, 0)});
    for (float t : {0.1f, 0.37f, 0.5f, 0.8f}) EXPECT_NEAR(third.Evaluate(t), unweighted.Evaluate(t), 1e-4) << t;
    EXPECT_NEAR(unweighted.Evaluate(0.5f), 0.5f, 1e-5);
    // Weights of 1/2: the Bezier midpoint is (0.5, 0.75).
    AnimationCurve half({Keyframe(0, 0, 0, 2, 0, 0.5f), Keyframe(1, 0, -2, 0, 0.5f, 0)});
    EXPECT_NEAR(half.Evaluate(0.5f), 0.75f, 1e-4);

    // A steep tangent with a tiny weight makes a gentle arc; unweighted it overshoots.
    Keyframe k0(0, 0, 0, 30, 0, 0.01f), k1(0.5f, 0.25f), k2(1, 0, -30, 0, 0.01f, 0);
    AnimationCurve arc({k0, k1, k2});
    AnimationCurve plain({Keyframe(0, 0, 0, 30), k1, Keyframe(1, 0, -30, 0)});
    float arcMax = 0, plainMax = 0;
    for (int i = 0; i <= 100; ++i) {
        arcMax = std::max(arcMax, arc.Evaluate(static_cast<float>(i) / 100));
        plainMax = std::max(plainMax, plain.Evaluate(static_cast<float>(i) / 100));
    }
    EXPECT_LE(arcMax, 0.2501f);
    EXPECT_GT(arc.Evaluate(0.1f), 0.1f);
    EXPECT_GT(plainMax, 1.0f);

    // An infinite tangent holds the left value.
    AnimationCurve step({Keyframe(0, 1, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 5)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 5);
}

TEST(AnimationCurve, WrapModesBeforeAndAfterTheKeys) {
    struct Case {
        WrapMode mode;
        float t, expected;
    } cases[] = {
        {WrapMode::Clamp, 1.25f, 1},     {WrapMode::Once, 3, 1},          {WrapMode::Loop, 1.25f, 0.25f},
        {WrapMode::Loop, 3.5f, 0.5f},    {WrapMode::PingPong, 1.25f, 0.75f}, {WrapMode::PingPong, 2.25f, 0.25f},
        {WrapMode::Clamp, -1, 0},        {WrapMode::Loop, -0.25f, 0.75f}, {WrapMode::PingPong, -0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        curve.preWrapMode = curve.postWrapMode = c.mode;
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5) << static_cast<int>(c.mode) << " at " << c.t;
    }
    AnimationCurve empty;
    EXPECT_FLOAT_EQ(empty.Evaluate(3), 0);
    AnimationCurve one({Keyframe(2, 7)});
    EXPECT_FLOAT_EQ(one.Evaluate(-5), 7);
    EXPECT_EQ(one.AddKey(2, 1), -1);
    EXPECT_EQ(one.AddKey(1, 1), 0);
}

std::shared_ptr<AnimatorController> BoxController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Open", AnimatorParameterType::Trigger)
        .AddParameter("Carried", AnimatorParameterType::Bool)
        .AddParameter("Speed", AnimatorParameterType::Float)
        .AddState("Idle", 1, true)
        .AddState("Opening", 0.5f)
        .AddState("Opened", 2, true)
        .AddState("Closing", 0.5f)
        .AddState("Walk", 1, true)
        .AddTransition({"Idle", "Opening", {{"Open", AnimatorConditionMode::If}}})
        .AddTransition({"Opening", "Opened", {}, true, 1})
        .AddTransition({"", "Walk", {{"Carried", AnimatorConditionMode::If}, {"Speed", AnimatorConditionMode::Greater, 0.1f}}})
        .AddTransition({"Walk", "Idle", {{"Carried", AnimatorConditionMode::IfNot}}});
    return c;
}

TEST(Animator, TriggerTransitionsAndStateInfo) {
    Headless app;
    auto* a = GameObject::Create("Box")->AddComponent<Animator>();
    a->SetController(BoxController());
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FLOAT_EQ(info.length, 1);

    app.RunSeconds(0.5);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
    a->SetTrigger("Open");
    app.RunFrame();
    info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Opening"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    // The trigger was consumed: back in Idle it does not fire again.
    a->Play("Idle");
    app.RunFrame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Exit time: Opening (0.5 s) moves on to Opened after its length.
    a->Play(Animator::StringToHash("Opening"), 0);
    app.RunSeconds(0.45);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    app.RunSeconds(0.1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opened"));

    // A reset trigger does not fire; scaled time stops at time scale 0.
    a->Play("Idle");
    a->SetTrigger("Open");
    a->ResetTrigger("Open");
    app.engine().SetTimeScale(0);
    app.RunFrames(5);
    info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0);
    app.engine().SetTimeScale(1);

    // Any-state transition with a bool and a float condition; unknown names are ignored.
    a->SetBool("Carried", true);
    a->SetFloat("Missing", 3);
    a->Play("Nope");
    app.RunFrame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a->SetFloat("Speed", 0.5f);
    app.RunFrame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    app.RunFrames(3);  // stays (no self-transition)
    EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f + 3.0f / 60.0f);
    a->SetBool("Carried", false);
    app.RunFrame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(a->GetBool("Carried"));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_FALSE(a->HasParameter("Missing"));
}

// A controller shared by animators may gain states, transitions and parameters after
// they started; targets may be named by their full path; a transition from a state
// no layer has never fires.
TEST(Animator, ControllerGrownWhileInUse) {
    Headless app;
    auto controller = BoxController();
    auto* a = GameObject::Create("Box")->AddComponent<Animator>();
    auto* b = GameObject::Create("Other")->AddComponent<Animator>();
    a->SetController(controller);
    b->SetController(controller);
    app.RunFrame();
    EXPECT_FALSE(a->HasState(0, Animator::StringToHash("Shake")));

    controller->AddState("Shake", 0.5f)
        .AddParameter("Knock", AnimatorParameterType::Trigger)
        .AddTransition({"Idle", "Base Layer.Shake", {{"Knock", AnimatorConditionMode::If}}})
        .AddTransition({"Nowhere", "Opened", {{"Knock", AnimatorConditionMode::IfNot}}})
        .AddTransition({"Shake", "Idle", {}, true, 1});
    EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Base Layer.Shake")));
    b->Rebind();  // the new parameter
    b->SetTrigger("Knock");
    app.RunFrame();
    auto info = b->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Shake"));
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Shake"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // it never had the trigger
    app.RunSeconds(0.55);
    EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a->Play("Base Layer.Shake");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Shake"));
}

// An animator that has stepped keeps reading its own parameters after Rebind or a new
// controller, and two controllers' transitions never see each other's parameters.
TEST(Animator, ConditionsFollowRebindAndANewController) {
    Headless app;
    auto* a = GameObject::Create("Box")->AddComponent<Animator>();
    a->SetController(BoxController());
    app.RunFrame();
    a->Rebind();  // fresh parameters: the trigger set now must be the one the transition reads
    a->SetTrigger("Open");
    app.RunFrame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opening"));

    auto other = std::make_shared<AnimatorController>();
    other->AddParameter("Go", AnimatorParameterType::Bool)
        .AddParameter("Open", AnimatorParameterType::Float)
        .AddState("Rest", 1, true)
        .AddState("Run", 1, true)
        .AddTransition({"Rest", "Run", {{"Go", AnimatorConditionMode::If}, {"Open", AnimatorConditionMode::Greater, 2}}});
    a->SetController(other);
    a->SetBool("Go", true);
    a->SetFloat("Open", 1);
    app.RunFrame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
    a->SetFloat("Open", 3);
    app.RunFrame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_TRUE(a->GetBool("Go"));  // only triggers are consumed
}

}  // namespace
