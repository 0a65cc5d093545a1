/*
 * Runs the interaction controller in a headless engine against flat targets set up in front of a
 * camera. On a frame the controller picks the nearest usable target in reach, reports a change of
 * focus, and turns button presses and touches into uses according to the target's interaction
 * type. The fixture builds the scene, registers the touch and interaction controllers with the
 * tick runner and logs what they announce. Tests change a target's public fields, run a frame so
 * that the change is noticed, then compare the log, the use counts or the colours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/input/TouchInput.h"
#include "framework/ticking/TickableController.h"
#include "framework/ui/ScenePanelContainer.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/interaction/InteractionController.h"

using namespace LumaroSimulator::Scripts::Runtime;
using namespace LumaroSimulator::Scripts::Runtime::InteractionModule;
using HighlightModule::IColoredHighlightable;
using HighlightModule::IHighlightable;
using HighlightModule::IInteractableHighlight;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// The answers are read from public fields at the moment of the call, so a test can change the type
// or usability of a target while it is focused or pressed.
struct FakeInteractable : engine::Component, IInteractable {
    InteractionType type = InteractionType::DefaultClick;
    bool usable = true;
    int uses = 0;
    InteractionType GetInteractionType() const override { return type; }
    bool CanInteract() override { return usable; }
    void Interact(InteractionInfo) override { ++uses; }
};

// Offers no colour of its own, so what arrives in Highlight is the controller's fallback. The
// field starts as transparent black, which cannot be mistaken for the white fallback.
struct PlainHighlight : engine::Component, IHighlightable {
    Color colour{0, 0, 0, 0};
    bool lit = false;
    void Highlight(Color c) override {
        colour = c;
        lit = true;
    }
    void CloseHighlight() override { lit = false; }
};

struct ColouredHighlight : engine::Component, IColoredHighlightable {
    Color colour{0, 0, 0, 0};
    bool lit = false;
    void Highlight(Color c) override {
        colour = c;
        lit = true;
    }
    void CloseHighlight() override { lit = false; }
    // The same colour has to come back through Highlight, which shows that the controller asked
    // for it instead of using white.
    Color HighlightColor() const override { return Color(1, 0.5f, 0, 1); }
};

struct PerObjectHighlight : engine::Component, IInteractableHighlight {
    Color colour{0, 0, 0, 0};
    IInteractable* asked = nullptr;
    void Highlight(Color c) override { colour = c; }
    void CloseHighlight() override {}
    Color GetColor(IInteractable* interactable) override {
        // Remembers which object the colour was requested for, so a test can tell that the focused
        // one was passed.
        asked = interactable;
        return Color(0, 0, 1, 1);
    }
};

// Progress is kept apart from the named events, so tests can compare the whole event list without
// the frequent progress values in between.
struct Listener {
    std::vector<std::string> events;
    std::vector<float> progress;
};

class TestPanel : public UI::Panel::UIPanel {};

// A camera at the origin looking along +z, the controller and its scene views, and
// flat targets standing across the view.
class InteractionFixture : public ::testing::Test {
protected:
    explicit InteractionFixture(float frameTime = 1.0f / 60.0f) : app(Options(frameTime)) {}

    // Static because it runs while the first member, app, is being initialised, before the rest of
    // the fixture exists.
    static engine::Headless::Options Options(float frameTime) {
        engine::Headless::Options o;
        o.fixedDelta = frameTime;
        return o;
    }

    void SetUp() override {
        GameObject* eye = GameObject::Create("Eye");
        auto* camera = eye->AddComponent<engine::Camera>();
        // Tests turn world positions into screen positions through Camera::main(), so this camera
        // must be the main one.
        camera->SetMain(true);
        playerCamera = eye->AddComponent<PlayerModule::PlayerCamera>();
        playerCamera->SetCamera(camera);

        GameObject* buttonObject = engine::ui::CreateUIObject("InteractionButton");
        button = buttonObject->AddComponent<InteractionButton>();
        // The ring has an object of its own below the button, so it can be hidden without
        // switching off the button that takes the presses.
        GameObject* highlight = GameObject::Create("Highlight", buttonObject);
        button->SetHighlightImage(engine::ui::AddImage(highlight, nullptr, Color::white(), false));
        GameObject* crossObject = engine::ui::CreateUIObject("CrossHair");
        crossHair = crossObject->AddComponent<CrossHairView>();
        crossHair->SetImage(engine::ui::AddImage(crossObject, nullptr, Color::white(), false));

        GameObject* panelObject = engine::ui::CreateUIObject("Panel");
        panel = panelObject->AddComponent<TestPanel>();
        panelObject->SetActive(false);

        state = std::make_shared<InteractionController::PlayerStateController>();
        touch = std::make_shared<Gameplay::TouchInputModule::TouchInputController>(
            std::make_shared<Gameplay::TouchInputModule::DefaultTouchInputService>());
        // The engine's game objects own these three components. The empty deleters let the
        // controller hold them as shared pointers without deleting them a second time.
        controller = std::make_shared<InteractionController>(std::shared_ptr<InteractionButton>(button, [](auto*) {}),
                                                             std::shared_ptr<PlayerModule::PlayerCamera>(playerCamera, [](auto*) {}),
                                                             std::shared_ptr<CrossHairView>(crossHair, [](auto*) {}), state, touch,
                                                             std::make_shared<UI::Panel::ScenePanelContainer>());
        auto* runner = TickableModule::TickableController::GetTickableRunner();
        // The runner is given raw pointers, which do not keep the controllers alive; TearDown must
        // take them out before the fixture releases them.
        runner->Register(touch.get());
        runner->Register(controller.get());

        controller->OnInteractableFocused.Subscribe([this](IInteractable* i) { heard.events.push_back("focused " + NameOf(i)); });
        controller->OnInteractableLoseFocused.Subscribe([this](IInteractable* i) { heard.events.push_back("lost " + NameOf(i)); });
        controller->OnInteractionStartedEvent.Subscribe([this](IInteractable* i) { heard.events.push_back("used " + NameOf(i)); });
        controller->LongPressUpdateEvent.Subscribe([this](float p) { heard.progress.push_back(p); });
        // Runs a frame before there are targets, so a test starts with nothing focused and an
        // empty event list.
        app.RunFrame();
    }

    void TearDown() override {
        auto* runner = TickableModule::TickableController::GetTickableRunner();
        runner->Remove(touch.get());
        runner->Remove(controller.get());
        controller->Dispose();
    }

    // Casts sideways from the interface to the component base to reach the object's name; an
    // interactable that is not a component gives "?". The object must still be alive, so this
    // cannot be used on one that has been destroyed.
    static std::string NameOf(IInteractable* i) {
        auto* c = dynamic_cast<engine::Component*>(i);
        return c ? c->gameObject()->name() : "?";
    }

    // A 1 x 1 panel across the view at depth z (its front face at z - 0.05), offset sideways by x.
    template <class T = FakeInteractable>
    T* Target(const std::string& name, float z, float x = 0, const std::string& layer = "Default") {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(Vector3(x, 0, z));
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        o->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(1, 1, 0.1f));
        return o->AddComponent<T>();
    }

    // Calls the button's handler directly, without a screen position or pointer routing. The press
    // lasts until Release, however many frames run in between.
    void Press() {
        engine::ui::PointerEventData e;
        button->OnPointerDown(e);
    }
    void Release() {
        engine::ui::PointerEventData e;
        button->OnPointerUp(e);
    }

    engine::Headless app;
    PlayerModule::PlayerCamera* playerCamera = nullptr;
    InteractionButton* button = nullptr;
    CrossHairView* crossHair = nullptr;
    TestPanel* panel = nullptr;
    std::shared_ptr<InteractionController::PlayerStateController> state;
    std::shared_ptr<Gameplay::TouchInputModule::TouchInputController> touch;
    std::shared_ptr<InteractionController> controller;
    Listener heard;
};

using InteractionPick = InteractionFixture;
using InteractionFocus = InteractionFixture;
using InteractionUse = InteractionFixture;
using InteractionHighlight = InteractionFixture;

// Half a second is longer than the hold cooldown of 0.15 s, so several uses fall within one frame.
struct LongFrames : InteractionFixture {
    LongFrames() : InteractionFixture(0.5f) {}
};

}  // namespace

TEST_F(InteractionPick, NearestUsableObjectWithinReachIsFocused) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, bool>> targets;  // depth, usable ("wall" when not an interactable: depth < 0 means wall at -depth)
        int expected;                                // index into targets, -1 for none
    };
    // Reach is measured along the ray to the front face: a target at depth 4.5 is met at 4.45,
    // still beyond 4. In the wall case the target has index 1, because the wall takes index 0.
    const std::vector<Case> cases = {
        {"nearest of two", {{3.0f, true}, {2.0f, true}}, 1},
        {"unusable object in front hides nothing", {{1.5f, false}, {3.0f, true}}, 1},
        {"a wall in front hides nothing", {{-1.0f, true}, {2.5f, true}}, 1},
        {"nothing beyond 4 m", {{4.5f, true}}, -1},
        {"only unusable objects", {{2.0f, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FakeInteractable*> made;
        std::vector<GameObject*> objects;
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            auto [depth, usable] = c.targets[i];
            if (depth < 0) {
                GameObject* wall = GameObject::Create("Wall");
                wall->transform().SetPosition(Vector3(0, 0, -depth));
                wall->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(3, 3, 0.1f));
                objects.push_back(wall);
                // The null keeps this list in step with the case's targets, so the expected index
                // still points at the right entry after a wall.
                made.push_back(nullptr);
                continue;
            }
            auto* t = Target("T" + std::to_string(i), depth);
            t->usable = usable;
            made.push_back(t);
            objects.push_back(t->gameObject());
        }
        app.RunFrame();
        IInteractable* expected = c.expected < 0 ? nullptr : made[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(controller->CurrentInteractable(), expected);
        for (GameObject* o : objects) GameObject::Destroy(o);
        // This frame lets the destruction take effect, so the next case does not meet the old
        // targets.
        app.RunFrame();
    }
}

TEST_F(InteractionPick, ExactTieGoesToTheLaterHit) {
    // The targets are 1 wide and moved 0.2 to either side, spanning -0.7 to 0.3 and -0.3 to 0.7.
    // Both cover x = 0, so the central ray meets both front faces at 1.95.
    auto* left = Target("Left", 2.0f, -0.2f);
    auto* right = Target("Right", 2.0f, 0.2f);
    app.RunFrame();
    engine::RaycastHit hits[5];
    // Which of the two is reported last is decided by the physics query, so the test makes the
    // same kind of query and reads the order from it instead of assuming left or right.
    int n = engine::Physics::RaycastNonAlloc(engine::Ray(Vector3(0), Vector3(0, 0, 1)), hits, 5, 4.0f);
    ASSERT_EQ(n, 2);
    ASSERT_FLOAT_EQ(hits[0].distance, hits[1].distance);
    IInteractable* later = hits[1].gameObject() == left->gameObject() ? static_cast<IInteractable*>(left) : right;
    EXPECT_EQ(controller->CurrentInteractable(), later);
}

TEST_F(InteractionFocus, SwitchLoseAndBlockedStates) {
    auto* near = Target("Near", 2.0f);
    auto* far = Target("Far", 3.0f);
    app.RunFrame();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"focused Near"}));

    // A direct switch names only the new object; no lose-focus for the old one.
    near->usable = false;
    app.RunFrame();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"focused Near", "focused Far"}));

    // Losing every candidate raises lose-focus and resets the progress.
    far->usable = false;
    // Clearing first leaves just what the loss itself reports, a single 0.
    heard.progress.clear();
    app.RunFrame();
    EXPECT_EQ(heard.events.back(), "lost Far");
    EXPECT_EQ(heard.progress, (std::vector<float>{0.0f}));
    EXPECT_EQ(controller->CurrentInteractable(), nullptr);
    EXPECT_EQ(controller->CurrentInteractionInfo().HitPosition, Vector3(0));

    // Placing or being cashier clears the focus at the next frame.
    for (auto flag : {PlayerModule::PlayerState::PlacingObject, PlayerModule::PlayerState::IsCashier}) {
        far->usable = true;
        // The pass must begin with Far focused. From the second pass on, this frame also picks it
        // up again after the previous state was removed.
        app.RunFrame();
        ASSERT_EQ(controller->CurrentInteractable(), far);
        state->AddState(flag);
        app.RunFrame();
        EXPECT_EQ(controller->CurrentInteractable(), nullptr);
        EXPECT_EQ(heard.events.back(), "lost Far");
        state->RemoveState(flag);
    }
}

TEST_F(InteractionFocus, DestroyedFocusedObjectIsDroppedWithoutNamingIt) {
    auto* box = Target("Box", 2.0f);
    // A highlight is added so that the controller also has a highlight on the dying object to let
    // go of.
    box->gameObject()->AddComponent<PlainHighlight>();
    app.RunFrame();
    ASSERT_EQ(controller->CurrentInteractable(), box);
    GameObject::Destroy(box->gameObject());
    app.RunFrames(2);
    EXPECT_EQ(controller->CurrentInteractable(), nullptr);
    // No "lost Box" may appear: the listener would read the name of an object that no longer
    // exists.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"focused Box"}));
    Release();  // a release with nothing focused uses nothing
}

TEST_F(InteractionUse, ClickUsesOnReleaseWhereverThePressBegan) {
    auto* first = Target("First", 2.0f);
    auto* second = Target("Second", 3.0f);
    app.RunFrame();
    Press();
    first->usable = false;  // the focus moves to the second object while pressed
    // The release acts on what is focused at that moment. First was under the press but has lost
    // the focus, so Second gets the use.
    app.RunFrames(2);
    Release();
    EXPECT_EQ(first->uses, 0);
    EXPECT_EQ(second->uses, 1);
    EXPECT_EQ(heard.events.back(), "used Second");
}

// The counts can be checked as one sum: the primed 0.15 plus two frames of 0.5 make 1.15, which
// holds seven cooldowns of 0.15 and leaves 0.1.
TEST_F(LongFrames, HoldUsesAtOnceThenEveryCooldownEvenSeveralTimesAFrame) {
    auto* shelf = Target("Shelf", 2.0f);
    shelf->type = InteractionType::ClickAndHold;
    app.RunFrame();
    Press();
    // The press primes the timer to one cooldown: the first 0.5 s frame uses it at once
    // and three more times (0.15 + 0.5 = 4 x 0.15 + 0.05).
    app.RunFrame();
    EXPECT_EQ(shelf->uses, 4);
    // 0.05 kept + 0.5 = 3 x 0.15 + 0.1.
    app.RunFrame();
    EXPECT_EQ(shelf->uses, 7);
    Release();
    app.RunFrame();
    EXPECT_EQ(shelf->uses, 7);  // a release does not use a hold object
}

TEST_F(InteractionUse, LongPressFillsUsesAboveThresholdAndRepeatsWhileHeld) {
    auto* rack = Target("Rack", 2.0f);
    rack->type = InteractionType::LongPress;
    app.RunFrame();
    Press();
    // Stays below the 0.35 s threshold, so the progress grows but no use may happen yet.
    app.RunSeconds(0.3);
    EXPECT_EQ(rack->uses, 0);
    ASSERT_FALSE(heard.progress.empty());
    EXPECT_NEAR(heard.progress.back(), 0.3f / InteractionController::LONG_PRESS_DURATION, 0.06f);
    Release();
    EXPECT_EQ(rack->uses, 0);
    // The progress falls back to 0 within the release call; no frame runs between the two.
    EXPECT_EQ(heard.progress.back(), 0.0f);

    // Held past 0.35 s: used on every further holding frame.
    Press();
    int frames = 0;
    // The limit of 60 frames ends the loop if the use never comes, so the test fails on the count
    // instead of hanging.
    while (rack->uses == 0 && frames < 60) {
        app.RunFrame();
        ++frames;
    }
    EXPECT_EQ(rack->uses, 1);
    // 0.35 s is 21 frames at this rate and the time must exceed it, hence 22; one frame either way
    // allows for rounding.
    EXPECT_NEAR(frames, 22, 1);  // just past 0.35 s at 60 frames a second
    EXPECT_EQ(heard.progress.back(), 0.0f);
    app.RunFrames(3);
    // Three more frames give three more uses, 1 + 3 = 4: once past the threshold, the hold does
    // not have to fill again.
    EXPECT_EQ(rack->uses, 4);
    Release();
}

TEST_F(InteractionUse, LongPressNeedsThePressToStartOnTheSameObject) {
    auto* other = Target("Other", 1.5f);
    auto* rack = Target("Rack", 2.0f);
    rack->type = InteractionType::LongPress;
    other->type = InteractionType::ClickAndHold;
    app.RunFrame();
    Press();  // starts on Other
    other->usable = false;
    // A full second is far more than the threshold, so it is the start on Other that keeps Rack
    // unused, not a lack of time.
    app.RunSeconds(1.0);
    EXPECT_EQ(rack->uses, 0);
    Release();
}

TEST_F(InteractionUse, TouchActsOnlyOnTheFocusedObjectAndNotUnderAPanel) {
    auto* box = Target("Box", 2.0f);
    // Spans x from 1.1 to 2.1, so the central ray misses it and it cannot take the focus, though
    // its middle can still be tapped on the screen.
    auto* aside = Target("Aside", 2.0f, 1.6f);
    app.RunFrame();
    ASSERT_EQ(controller->CurrentInteractable(), box);
    engine::InputSimulator input(app.engine());
    // Projects the middle of the object to the screen and taps there. Frames run after both the
    // press and the release, so the controllers see the finger down and then up before the counts
    // are read.
    auto tapOn = [&](GameObject* o) {
        engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(o->transform().position());
        input.PressFinger(0, {p.x, p.y});
        app.RunFrames(2);
        input.ReleaseFinger(0);
        app.RunFrames(2);
    };
    tapOn(aside->gameObject());
    EXPECT_EQ(aside->uses, 0);
    EXPECT_EQ(box->uses, 0);
    tapOn(box->gameObject());
    EXPECT_EQ(box->uses, 1);

    // The same tap on the same object worked just before, so the open panel is what blocks it.
    panel->gameObject()->SetActive(true);
    app.RunFrame();
    tapOn(box->gameObject());
    EXPECT_EQ(box->uses, 1);
}

TEST_F(InteractionUse, TouchHeldOnARackMovesItButTouchesDoNotRepeatHolds) {
    auto* rack = Target("Rack", 2.0f);
    rack->type = InteractionType::LongPress;
    app.RunFrame();
    engine::InputSimulator input(app.engine());
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(rack->transform().position());
    input.PressFinger(0, {p.x, p.y});
    app.RunSeconds(0.5);
    // A rack is used again on further frames past the threshold, so the exact count depends on the
    // frames and just a minimum is asked.
    EXPECT_GE(rack->uses, 1);
    input.ReleaseFinger(0);
    app.RunFrames(2);

    rack->type = InteractionType::ClickAndHold;
    // The count so far is not exact, so the second half compares against this value.
    const int before = rack->uses;
    input.PressFinger(0, {p.x, p.y});
    app.RunSeconds(0.5);
    input.ReleaseFinger(0);
    app.RunFrames(2);
    // On the button, half a second of holding gives about four uses at a cooldown of 0.15 s; by
    // touch the count must not move.
    EXPECT_EQ(rack->uses, before);
}

TEST_F(InteractionHighlight, ColourComesFromTheHighlightKind) {
    auto* coloured = Target("Coloured", 2.0f);
    auto* colouredHighlight = coloured->gameObject()->AddComponent<ColouredHighlight>();
    app.RunFrame();
    EXPECT_TRUE(colouredHighlight->lit);
    EXPECT_EQ(colouredHighlight->colour, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(crossHair->Image()->color(), Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(button->HighlightImage()->gameObject()->activeSelf());
    // The hit lies on the front face: depth 2 less half of the thickness 0.1.
    EXPECT_EQ(controller->CurrentInteractionInfo().HitPosition.z, 1.95f);

    // Switching to another highlight closes the previous one.
    coloured->usable = false;
    // The targets stand one behind another at 2, 3, 3.5 and 3.8, all within the reach of 4. Making
    // the front one unusable therefore hands the focus to the next.
    auto* perObject = Target("PerObject", 3.0f);
    auto* perObjectHighlight = perObject->gameObject()->AddComponent<PerObjectHighlight>();
    app.RunFrame();
    EXPECT_FALSE(colouredHighlight->lit);
    EXPECT_EQ(perObjectHighlight->asked, perObject);
    EXPECT_EQ(perObjectHighlight->colour, Color(0, 0, 1, 1));

    perObject->usable = false;
    auto* plain = Target("Plain", 3.5f);
    auto* plainHighlight = plain->gameObject()->AddComponent<PlainHighlight>();
    app.RunFrame();
    // This kind names no colour, so it receives the white fallback.
    EXPECT_EQ(plainHighlight->colour, Color::white());

    // No highlight on the focused object: crosshair white, button ring hidden.
    plain->usable = false;
    Target("Bare", 3.8f);
    app.RunFrame();
    EXPECT_FALSE(plainHighlight->lit);
    EXPECT_EQ(crossHair->Image()->color(), Color::white());
    EXPECT_FALSE(button->HighlightImage()->gameObject()->activeSelf());
}
