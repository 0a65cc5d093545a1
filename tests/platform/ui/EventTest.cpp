/*
 * Sends simulated touches into a small UI built afresh in each test and checks what the controls
 * report back. Events are observed through counters and logs filled by listeners or by components
 * defined here, and the expectations compare their exact content and order. Finger changes are
 * made on sim and acted on when app.RunFrame() steps, so the tests run a frame between press, move
 * and release. Later steps in a test build on the state and counts left by earlier ones, so
 * reordering them changes the expected numbers.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/Selectable.h"

namespace uitest {
namespace {

// Stands for the game's world tap handling: touches that the UI did not take.
struct WorldTapProbe : Component {
    // Holds one entry per frame in which a press began, in order of the taps: true when the
    // pointer was over UI at that moment.
    std::vector<bool> overUi;
    void Update() override {
        // The query is made with the id of the touch itself, and in the frame the press begins, so
        // one tap adds one entry however long it lasts.
        if (Input::GetMouseButtonDown(0)) overUi.push_back(EventSystem::current().IsPointerOverGameObject(Input::GetTouch(0).fingerId));
    }
};

// The button and the probe both watch the same taps. The button counts clicks it received, the
// probe records whether the world should have ignored the tap, so each case can be checked from
// both sides.
TEST_F(UiTest, TapOnAButtonReachesItAndCountsAsOverUi) {
    Canvas* hud = MakeCanvas("Hud");
    auto* button = MakeWidget<Button>("Button", hud->gameObject(), Rect(100, 100, 200, 80));
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* probe = GameObject::Create("World")->AddComponent<WorldTapProbe>();
    app.RunFrame();

    Tap(0, {150, 120});
    EXPECT_EQ(clicks, 1);
    // The button covers x 100 to 300 and y 100 to 180, so (500, 500) misses it and the probe
    // appends false.
    Tap(0, {500, 500});  // off the button: the world's
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->overUi, (std::vector<bool>{true, false}));

    // A group that does not block raycasts lets the tap through to the world.
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    Tap(0, {150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->overUi.back(), false);
    // Alpha 0 still blocks; a non-interactable group blocks but does not click.
    group->SetBlocksRaycasts(true);
    // Alpha 0 and non-interactable are set together: the tap must still register as over UI while
    // clicks stays at 1. Making the group interactable again brings the click back although alpha
    // is still 0.
    group->SetAlpha(0);
    group->SetInteractable(false);
    Tap(0, {150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->overUi.back(), true);
    group->SetInteractable(true);
    Tap(0, {150, 120});
    EXPECT_EQ(clicks, 2);
    // Time scale 0 does not stop UI events.
    app.engine().SetTimeScale(0);
    Tap(0, {150, 120});
    EXPECT_EQ(clicks, 3);
}

// Sorting order decides between canvases and hierarchy order decides within one, the later sibling
// being on top. Both widgets in Low share one rect, so their order cannot come from position.
TEST_F(UiTest, RaycastOrderFollowsSortingOrderThenHierarchy) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    auto* back = MakeWidget<Button>("Back", low->gameObject(), Rect(0, 0, 100, 100));
    auto* front = MakeWidget<Button>("Front", low->gameObject(), Rect(0, 0, 100, 100));
    auto* overlay = MakeWidget<Button>("Overlay", high->gameObject(), Rect(50, 50, 100, 100));
    // A nested canvas with its own sorting goes above the high canvas.
    GameObject* nested = CreateUIObject("Nested", back->gameObject());
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    // Without the override the nested canvas would sort with Low at 0. With it, order 10 beats
    // High at 5 even though its parent Back lies at the bottom.
    nestedCanvas->SetOverrideSorting(true);
    nestedCanvas->SetSortingOrder(10);
    auto* popup = MakeWidget<Button>("Popup", nested, Rect(0, 0, 20, 20));

    // Returns the names hit at a point, topmost first. It raycasts anew on each call, so the same
    // point can be asked again after the hierarchy changes.
    auto names = [&](Vector2 p) {
        std::vector<std::string> out;
        for (auto& r : EventSystem::current().RaycastAll(p)) out.push_back(r.gameObject->name());
        return out;
    };
    // (60, 60) lies inside Overlay, which spans 50 to 150, and inside Front and Back, which span 0
    // to 100. Popup ends at 20 and is not a candidate here.
    EXPECT_EQ(names({60, 60}), (std::vector<std::string>{"Overlay", "Front", "Back"}));
    EXPECT_EQ(names({10, 10}), (std::vector<std::string>{"Front", "Back"}));  // nested canvas has no raycaster
    // A canvas takes part in raycasts through its own GraphicRaycaster, so Popup turns up at (10,
    // 10) once this is added.
    nested->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(names({10, 10}), (std::vector<std::string>{"Popup", "Front", "Back"}));
    // Two ways to drop out of the results: Front stays visible but its image stops being a target,
    // and High is disabled as a whole canvas. That leaves Back at (60, 60).
    front->GetComponent<Image>()->SetRaycastTarget(false);
    high->SetEnabled(false);
    EXPECT_EQ(names({60, 60}), (std::vector<std::string>{"Back"}));
    (void)overlay;
    (void)popup;
}

// Implements the full set of pointer and drag handlers and writes them into one log, so the
// relative order of different event kinds can be compared as well as their number.
struct DragRecorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string> log;
    void Add(const char* what, const PointerEventData& e) {
        // An entry reads as event, pointer id and x cut to an integer: finger 2 pressed at x 1100
        // gives "down#2@1100".
        log.push_back(std::string(what) + "#" + std::to_string(e.pointerId) + "@" + std::to_string(static_cast<int>(e.position.x)));
    }
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("end", e); }
};

// Two fingers act in the same frames on separate controls. Each log must hold one pointer id,
// which shows that press and drag state is kept per finger.
TEST_F(UiTest, DragEventsArePerFingerAndUpGoesToThePressedControl) {
    Canvas* hud = MakeCanvas("Hud");
    auto* left = MakeWidget<DragRecorder>("Left", hud->gameObject(), Rect(0, 0, 500, 500));
    auto* right = MakeWidget<DragRecorder>("Right", hud->gameObject(), Rect(1000, 0, 500, 500));

    sim.PressFinger(1, {100, 100});
    sim.PressFinger(2, {1100, 100});
    app.RunFrame();
    sim.MoveFinger(1, {105, 100});  // under the 10 px threshold
    // Moves 100 px in one step, so begin and drag both arrive in this frame while finger 1, at 5
    // px, still logs nothing.
    sim.MoveFinger(2, {1200, 100});
    app.RunFrame();
    // The distance from the press is now 600 px, so the drag begins here and reports x 700, the
    // current position and not the one where the finger went down.
    sim.MoveFinger(1, {700, 100});  // leaves its control: drag continues there
    app.RunFrame();
    sim.ReleaseFinger(1);
    sim.ReleaseFinger(2);
    app.RunFrame();

    // Left spans x 0 to 500, so the release at 700 is off the control: up and end still arrive,
    // click does not.
    EXPECT_EQ(left->log, (std::vector<std::string>{"down#1@100", "begin#1@700", "drag#1@700", "up#1@700", "end#1@700"}));
    // Right is released at 1200, inside its span of 1000 to 1500, so it gets a click even after a
    // drag. The click comes between up and end.
    EXPECT_EQ(right->log, (std::vector<std::string>{"down#2@1100", "begin#2@1200", "drag#2@1200", "up#2@1200", "click#2@1200", "end#2@1200"}));

    // Up off the pressed control: the up still goes to it, no click.
    left->log.clear();
    sim.PressFinger(3, {50, 50});
    app.RunFrame();
    sim.ReleaseFinger(3);
    app.RunFrame();
    EXPECT_EQ(left->log, (std::vector<std::string>{"down#3@50", "up#3@50", "click#3@50"}));
}

// Counts presses and releases on top of the normal button behaviour. The base handlers are called
// first so that clicks keep working; downs grows while interactable, ups on each release that
// arrives.
class PressHookButton : public Button {
public:
    int downs = 0, ups = 0;
    void OnPointerDown(PointerEventData& e) override {
        Button::OnPointerDown(e);
        if (IsInteractable()) ++downs;
    }
    void OnPointerUp(PointerEventData& e) override {
        Button::OnPointerUp(e);
        ++ups;
    }
};

// Plain object with a member function as listener. Two instances share the method, so removal has
// to match the object as well as the function.
struct ClickTarget {
    int hits = 0;
    void OnClick() { ++hits; }
};

TEST_F(UiTest, ButtonListenersAndOverriddenPointerHooks) {
    Canvas* hud = MakeCanvas("Hud");
    auto* button = MakeWidget<PressHookButton>("B", hud->gameObject(), Rect(0, 0, 100, 100));
    ClickTarget a, b;
    int persistent = 0;
    button->onClick.AddPersistentListener([&] { ++persistent; });
    button->onClick.AddListener(&a, &ClickTarget::OnClick);
    button->onClick.AddListener(&b, &ClickTarget::OnClick);
    Tap(0, {10, 10});
    EXPECT_EQ(button->downs, 1);
    EXPECT_EQ(button->ups, 1);
    // The sum is 3 when the persistent listener and both member listeners ran; the separate counts
    // are checked after the next tap.
    EXPECT_EQ(a.hits + b.hits + persistent, 3);

    // Removes the binding of a alone: after the second tap a stays at 1 while b reaches 2.
    EXPECT_TRUE(button->onClick.RemoveListener(&a, &ClickTarget::OnClick));
    Tap(0, {10, 10});
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 2);
    button->onClick.RemoveAllListeners();
    button->SetInteractable(false);
    Tap(0, {10, 10});
    // The first two taps were counted. In the third, IsInteractable() is false, so downs stays at
    // 2 and the persistent listener stays at 2 as well.
    EXPECT_EQ(button->downs, 2);  // not counted while not interactable
    EXPECT_EQ(persistent, 2);
    button->SetInteractable(true);
    Tap(0, {10, 10});
    EXPECT_EQ(b.hits, 2);
    EXPECT_EQ(persistent, 3);  // scene-wired listener survives RemoveAllListeners
}

// The listener appends to seen, so the final comparison catches a missing notification, an extra
// one and a wrong value alike.
TEST_F(UiTest, SliderNotifiesOnlyOnChangeAndSetWithoutNotifyIsSilent) {
    Canvas* hud = MakeCanvas("Hud");
    auto* slider = MakeWidget<Slider>("S", hud->gameObject(), Rect(100, 0, 200, 20));
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetValue(4);
    slider->SetValue(4);
    slider->SetValue(15);  // clamped to 10
    slider->SetValue(12);  // still 10: no change
    // Changes the stored value from 10 to 2 without an entry in seen. The next notified value is
    // therefore 7 and not 2.
    slider->SetValueWithoutNotify(2);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    slider->SetWholeNumbers(true);
    // Rounds to 7, and 7 in the range 0 to 10 normalises to 0.7.
    slider->SetValue(6.6f);
    EXPECT_EQ(seen, (std::vector<float>{4, 10, 7}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
    slider->SetMaxValue(5);  // re-clamps and notifies
    EXPECT_EQ(seen.back(), 5);

    // Pressing at 3/4 of the track sets 3/4 of the range (whole numbers: 4 of 0..5).
    seen.clear();
    // The track starts at x 100 and is 200 wide, so (250 - 100) / 200 = 0.75. Of the range 0 to 5
    // that is 3.75, rounded to 4, and a change from 5, so there is one notification.
    Tap(0, {250, 10});
    EXPECT_EQ(seen, (std::vector<float>{4}));
}

TEST_F(UiTest, ToggleGroupKeepsExactlyOneOn) {
    Canvas* hud = MakeCanvas("Hud");
    auto* group = MakeRect("Tabs", hud->gameObject(), Rect(0, 0, 400, 100))->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeWidget<Toggle>("T" + std::to_string(i), group->gameObject(), Rect(100.0f * static_cast<float>(i), 0, 90, 40));
        t->SetGroup(group);
        // The index is captured by value because i changes with the loop, while log is shared by
        // reference. An entry such as "2+" means that tab 2 went on.
        t->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(t);
    }
    app.RunFrame();  // group start: the first goes on
    EXPECT_TRUE(tabs[0]->isOn());
    log.clear();

    // The tabs are 100 px apart and 90 wide, so x 210 falls in tab 2. The old tab must report off
    // before the new one reports on.
    Tap(0, {210, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tabs[2]}));
    Tap(0, {210, 10});  // the only one on cannot switch off
    EXPECT_TRUE(tabs[2]->isOn());
    EXPECT_EQ(log.size(), 2u);

    // Silent for listeners but not for the group: tab 2 is still switched off, and neither change
    // is logged.
    tabs[1]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(tabs[2]->isOn());
    EXPECT_EQ(log.size(), 2u);
    // Must come before the next line, since a group that forbids switching off keeps its last
    // active toggle on.
    group->SetAllowSwitchOff(true);
    tabs[1]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(log.back(), "1-");
}

// The background is 200 px wide, so the stick radius is 100 px and a finger offset divided by 100
// gives the direction. One finger owns the stick from press to release.
TEST_F(UiTest, FloatingJoystickAppearsUnderTheFingerAndClampsToItsRadius) {
    Canvas* hud = MakeCanvas("Hud");
    RectTransform* area = MakeRect("MoveArea", hud->gameObject(), Rect(0, 0, 800, 600));
    area->gameObject()->AddComponent<Image>();
    auto* stick = area->gameObject()->AddComponent<FloatingJoystick>();
    RectTransform* bg = CreateUIObject("Background", area->gameObject())->GetComponent<RectTransform>();
    bg->SetSizeDelta(Vector2(200, 200));
    bg->gameObject()->AddComponent<Image>();
    RectTransform* handle = CreateUIObject("Handle", bg->gameObject())->GetComponent<RectTransform>();
    handle->SetSizeDelta(Vector2(80, 80));
    stick->SetBackground(bg);
    stick->SetHandle(handle);
    // A fraction of the radius: with 100 px, offsets shorter than 10 px read as zero.
    stick->deadZone = 0.1f;
    app.RunFrame();
    EXPECT_FALSE(bg->gameObject()->activeSelf());

    sim.PressFinger(7, {300, 200});
    app.RunFrame();
    EXPECT_TRUE(bg->gameObject()->activeSelf());
    EXPECT_NEAR(bg->position().x, 300, 1e-3);
    EXPECT_NEAR(bg->position().y, 200, 1e-3);
    EXPECT_EQ(stick->Direction(), Vector2(0));

    sim.MoveFinger(7, {305, 200});  // 0.05 of the radius: dead zone
    app.RunFrame();
    EXPECT_EQ(stick->Direction(), Vector2(0));
    // Offset (50, 50) gives (0.5, 0.5), of length about 0.71, so it is not clamped. The value is
    // not rescaled for the dead zone.
    sim.MoveFinger(7, {350, 250});
    app.RunFrame();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4);
    // Offset (0, 400) is 4 radii long and is cut to (0, 1), which places the handle at y 200 + 100
    // = 300.
    sim.MoveFinger(7, {300, 600});  // far above: clamped to length 1
    sim.PressFinger(8, {600, 300});  // another finger does not take it over
    app.RunFrame();
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4);
    EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-4);
    EXPECT_NEAR(handle->position().y, 300, 1e-3);  // 100 px radius above the centre
    sim.MoveFinger(8, {700, 300});
    app.RunFrame();
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4);

    // Finger 8 is still down, yet releasing the owner resets the direction and hides the
    // background; the stick is not handed over.
    sim.ReleaseFinger(7);
    app.RunFrame();
    EXPECT_EQ(stick->Direction(), Vector2(0));
    EXPECT_FALSE(bg->gameObject()->activeSelf());
}

}  // namespace
}  // namespace uitest
