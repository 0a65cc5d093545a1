/*
 * Plays the splash canvas on its own, with a hand-made bar and a small container that supplies the
 * signal bus, and checks its timing against consent. The fixture subscribes to the finish signal
 * first and notes when it arrives and whether the splash was still shown; MakeSplash then builds
 * the canvas. The tests cover consent given before the start, consent given later and a splash
 * destroyed while waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/signals/SignalTransceiver.h"
#include "monetization/KitTestSupport.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "platform/engine/ui/Canvas.h"
#include "store/boot/SplashCanvas.h"
#include "store/boot/SplashFinishedSignal.h"

using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashCanvas;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;
using PyxMonetization::Scripts::Runtime::ConsentSettings;
using PyxMonetization::Scripts::Runtime::PyxMonetizationEntry;

namespace {

struct Splash : kittest::KitFixture {
    KorvelInjector::KorvelContainer container;
    std::shared_ptr<SignalTransceiver> bus;
    SplashCanvas* splash = nullptr;
    engine::ui::RectTransform* slider = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    std::vector<std::string> events;
    // Stays negative until the finish signal arrives.
    double finishedAt = -1;

    // Binding has to be completed before the bus is resolved. The handler reads splash, which is
    // null until MakeSplash has run, so no finish signal may be sent before that.
    Splash() {
        container.BindInterfacesAndSelf<SignalTransceiver>();
        container.CompleteBinding();
        bus = container.Resolve<SignalTransceiver>();
        bus->Subscribe<SplashFinishedSignal>(engine::Delegate<void(SplashFinishedSignal)>([this](SplashFinishedSignal) {
            // Noting the active flag at the moment of the signal makes the order visible: the
            // splash must hide first and signal second.
            events.push_back(splash->gameObject()->activeSelf() ? "signal while shown" : "signal after hiding");
            finishedAt = H().engine().time();
        }));
    }

    // The splash canvas with a 400-pixel bar whose moving part starts at x = 0.
    void MakeSplash() {
        engine::GameObject* root = engine::ui::CreateUIObject("SplashCanvas");
        root->AddComponent<engine::ui::Canvas>();
        group = root->AddComponent<engine::ui::CanvasGroup>();
        splash = root->AddComponent<SplashCanvas>();
        engine::GameObject* bar = engine::ui::CreateUIObject("Bar", root);
        engine::GameObject* fill = engine::ui::CreateUIObject("Fill", bar);
        slider = fill->GetComponent<engine::ui::RectTransform>();
        slider->SetAnchors(engine::Vector2(0, 0.5f), engine::Vector2(0, 0.5f));
        // With the pivot on the right edge and the anchor on the bar's left, the anchored x is
        // where the filled part ends: at 0 the part spans -400 to 0, at 400 it spans 0 to 400.
        slider->SetPivot(engine::Vector2(1, 0.5f));
        slider->SetSizeDelta(engine::Vector2(400, 20));
        slider->SetAnchoredPosition(engine::Vector2(0));
        splash->SetSliderTransform(slider);
        splash->SetCanvasGroup(group);
        splash->InjectConstruct(container);
    }
    float SliderX() const { return slider->anchoredPosition().x; }
};

}  // namespace

TEST_F(Splash, PolicyAcceptedEarlierPlaysAtStartAndFinishesAfterSevenPointThreeFiveSeconds) {
    // Must come before MakeSplash, so that the splash finds the consent already given when it
    // starts.
    ConsentSettings::AcceptPolicy();
    MakeSplash();
    H().RunFrame();  // Start: the kit runs the routine at once
    ASSERT_TRUE(splash->HasStarted());
    // One frame has already passed, so the start lies one step before the current time.
    const double startedAt = H().engine().time() - H().fixedDelta();

    // The first frame counts towards the 3.5 seconds, hence one step less. That is half of the 7
    // second fill, and out-quad gives 1 - (1 - 0.5)^2 = 0.75, so 300 of 400 pixels.
    H().RunSeconds(3.5 - H().fixedDelta());
    EXPECT_NEAR(SliderX(), 400 * 0.75f, 1.0f);  // default ease, out-quad
    H().RunSeconds(3.5);                     // 7.0 s: bar full, fade begins
    EXPECT_NEAR(SliderX(), 400, 0.01f);
    EXPECT_NEAR(group->alpha(), 1, 0.01f);
    EXPECT_TRUE(events.empty());
    H().RunSeconds(0.3);  // 7.3 s
    // The fade lasts from 7.0 to 7.35 seconds, so at 7.3 the splash is faint but still visible.
    EXPECT_GT(group->alpha(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(splash->gameObject()->activeSelf());
    H().RunSeconds(0.1);  // 7.4 s

    EXPECT_EQ(events, std::vector<std::string>{"signal after hiding"});
    EXPECT_NEAR(finishedAt - startedAt, 7.35, 0.02);
    EXPECT_FALSE(splash->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 0);

    H().RunSeconds(10);  // plays once
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(Splash, WaitsWhileThePolicyIsNotAccepted) {
    MakeSplash();
    // Far longer than the 7.35 seconds of a full run, so a splash that ignored the missing consent
    // would have finished by now.
    H().RunSeconds(20);
    EXPECT_FALSE(splash->HasStarted());
    EXPECT_EQ(SliderX(), 0);
    EXPECT_EQ(group->alpha(), 1);
    EXPECT_TRUE(splash->gameObject()->activeSelf());
    EXPECT_TRUE(events.empty());

    PyxMonetizationEntry::OnAccepted();  // the player accepts
    // No frame runs in between: the routine must start inside the acceptance call itself.
    EXPECT_TRUE(splash->HasStarted());
    H().RunSeconds(7.3);
    EXPECT_TRUE(events.empty());
    H().RunSeconds(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"signal after hiding"});
}

TEST_F(Splash, ADestroyedSplashLeavesThePolicyEvent) {
    MakeSplash();
    H().RunFrame();
    engine::GameObject::Destroy(splash->gameObject());
    H().RunFrame();
    // A callback left behind would be called by the acceptance below and reach a destroyed
    // component.
    EXPECT_TRUE(PyxMonetization::Scripts::Runtime::PyxKit::Get().Entry().onPolicyAcceptedCallback.empty());
    PyxMonetizationEntry::OnAccepted();
    // Longer than a full run, so a routine that had started anyway would have sent its signal.
    H().RunSeconds(8);
    EXPECT_TRUE(events.empty());
}
