/*
 * Base fixture for tests that walk through tutorials step by step. Start and Restart launch the
 * store and then subscribe to that run's signal bus, which fills completions as tutorials finish.
 * The other helpers look their object up in the running scene at each call, so the bus is the one
 * scene object kept between calls.
 */
#pragma once
// What the tutorial step tests read: the assistant's text, the overlay's hand, the
// guidance arrows, the toast and the completions announced on the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/ui/Text.h"
#include "store/boot/UIWarningScreen.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/interaction/InteractionButton.h"
#include "store/interaction/InteractionController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialCompletedSignal.h"
#include "store/tutorials/TutorialController.h"
#include "tests/store/StoreFixture.h"

namespace tutorialtest {

// Launch through Start or Restart instead of calling Launch directly, since they move the
// subscription to the new run's bus. With a bare Launch, completions would miss what the new run
// announces.
class TutorialSteps : public storetest::StoreFixture {
protected:
    using TutorialCanvas = LumaroSimulator::TutorialModule::Scripts::TutorialCanvas;
    using TutorialController = LumaroSimulator::TutorialModule::Scripts::TutorialController;
    using TutorialCompletedSignal = LumaroSimulator::TutorialModule::Scripts::TutorialCompletedSignal;
    using InGameTutorialInfoPanel = LumaroSimulator::TutorialModule::Scripts::InGameTutorialInfoPanel;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using ArrowIndicatorController = LumaroSimulator::Scripts::Runtime::ArrowIndicator::ArrowIndicatorController;
    using UIWarningScreen = LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen;

    // Launches and starts recording every completion signal.
    void Start(const std::string& save) {
        // The old subscription goes before the launch, and the new one follows it because the bus
        // has to be resolved from the run just started. A completion signalled during the launch
        // itself is therefore not recorded.
        StopListening();
        Launch(save);
        Listen();
    }
    void Restart() {
        StopListening();
        Relaunch();
        Listen();
    }
    void TearDown() override {
        // The bus holds a pointer to this fixture, so it is withdrawn before the base class tears
        // down.
        StopListening();
        StoreFixture::TearDown();
    }

    std::string Text() { return Find<TutorialCanvas>(true)->DisplayedAssistantText(); }
    bool TextShown() { return Find<TutorialCanvas>(true)->IsAssistantPanelShown(); }
    bool Done(int id) { return Resolve<TutorialController>()->IsTutorialCompleted(id); }
    bool Arrow(const std::string& key) { return Resolve<ArrowIndicatorController>()->IsArrowActive(key); }

    InGameTutorialInfoPanel* Overlay() { return Find<InGameTutorialInfoPanel>(true); }
    bool HandShown() {
        auto* overlay = Overlay();
        // A missing overlay counts as a hidden hand, so a test may ask before the panel exists.
        return overlay && overlay->IsHandShown();
    }
    // The hand shows, with its tip within a pixel of the point.
    bool HandAt(const engine::Vector3& point) {
        if (!HandShown()) return false;
        const engine::Vector3 p = Overlay()->HandPosition();
        // Each axis is judged by itself and z is ignored: an offset of 0.9 on both x and y passes,
        // while exactly 1 on either fails.
        return std::fabs(p.x - point.x) < 1 && std::fabs(p.y - point.y) < 1;
    }
    bool HandOnInteractButton() {
        auto* button = Find<LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionButton>(true);
        // The target is the position the button reports for tutorials, which need not be its own
        // transform.
        return button && HandAt(button->GetTutorialPosition());
    }
    // Where a UI object stands, as the hand is placed.
    engine::Vector3 PositionOf(const std::string& name) {
        engine::GameObject* o = engine().FindObject(name);
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
        // An unknown name fails the test but still yields a default vector.
        EXPECT_NE(o, nullptr) << name;
        return o ? o->transform().position() : engine::Vector3();
    }

    UIWarningScreen* Toast() { return Find<UIWarningScreen>(true); }
    // Reads the label even while the toast is hidden, so an old message can still be returned;
    // check ToastShown as well, or call ClearToast first.
    std::string ToastText() { return Toast()->WarningMessage()->text(); }
    bool ToastShown() { return Toast()->gameObject()->activeInHierarchy(); }
    bool ToastWhite() {
        const engine::Color c = Toast()->WarningMessage()->color();
        // Compares exactly and leaves alpha out, so a half-faded white toast still counts as
        // white.
        return c.r == 1 && c.g == 1 && c.b == 1;
    }
    // Puts the toast away, so a later check sees only what comes after.
    void ClearToast() {
        // Text and visibility are read separately by ToastText and ToastShown, so both are reset.
        Toast()->WarningMessage()->SetText("");
        Toast()->gameObject()->SetActive(false);
    }

    template <class T>
    T* Focused() {
        // Null means either that nothing is focused or that the focused object is not a T.
        return dynamic_cast<T*>(Resolve<LumaroSimulator::Scripts::Runtime::InteractionModule::InteractionController>()->CurrentInteractable());
    }
    LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerSelectionController* Hands() {
        return Find<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerSelectionController>();
    }

    // Tutorial ids in the order they were signalled. Neither Start nor Restart empties the list,
    // so it spans all launches of a test.
    std::vector<int> completions;

private:
    void Listen() {
        _bus = Resolve<SignalTransceiver>();
        _bus->Subscribe<TutorialCompletedSignal>(this, &TutorialSteps::OnCompleted);
    }
    void StopListening() {
        // The null check covers the first Start, before any subscription, and the reset makes a
        // second call harmless. The arguments must match those in Listen for the subscription to
        // be found.
        if (_bus) _bus->Unsubscribe<TutorialCompletedSignal>(this, &TutorialSteps::OnCompleted);
        _bus.reset();
    }
    void OnCompleted(TutorialCompletedSignal s) { completions.push_back(s.TutorialId); }

    // Shared ownership keeps the bus alive when a test calls Quit midway, so StopListening can
    // still unsubscribe afterwards.
    std::shared_ptr<SignalTransceiver> _bus;
};

}  // namespace tutorialtest
