/*
 * Plays simulated finger input into a headless engine and checks which touch events are raised and
 * which products end up selected. The first two tests drive a bare controller, the first one
 * calling Tick by hand after each frame. The later ones share a fixture that loads a scene, wires
 * the container through its installers and then taps the screen. A tap selects only while both
 * cashier states are set and no known panel is open, and it looks no further than the first hit on
 * the product layer. Setup order matters, because the bindings take a pointer that the scene
 * callback fills in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/input/Selection.h"
#include "framework/input/TouchInput.h"
#include "framework/ticking/TickableController.h"
#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Headless.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"

using namespace Gameplay::TouchInputModule;
using namespace Gameplay::UI::SelectionModule::Scripts::Runtime;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerCamera;
using LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState;
using LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer;
using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;
using StateControllerT = LumaroSimulator::Scripts::Runtime::StateController<PlayerState>;

namespace {

// Counts its selections instead of setting a flag, so a test can tell one Select call from two.
// Clearing selectable makes it refuse while its collider stays in the way.
class Product : public engine::Component, public ISelectable {
public:
    bool selectable = true;
    int selected = 0;
    bool IsSelectable() const override { return selectable; }
    void Select() override { ++selected; }
};

// Adds nothing to UIPanel, so the blocking behaviour seen in the tests is that of UIPanel itself.
class CounterPanel : public UIPanel {};

// A second selection service that ignores where the tap landed. Its call count shows whether a tap
// got as far as the services at all, even when no product was hit.
struct CountingSelection : ISelectionService {
    bool can = true;
    int calls = 0;
    bool CanSelect() override { return can; }
    void Select(InputInfo) override { ++calls; }
};

// Half of a 1920 x 1080 screen. A tap here looks straight ahead, so objects at x = 0, y = 0 are
// hit and one at x = 2, z = 3 is not.
const engine::Vector2 CENTRE{960, 540};

struct Checkout : ::testing::Test {
    // Declared first, so it is built before the members that need an engine and destroyed after
    // them.
    engine::Headless h;
    engine::InputSimulator input{h.engine()};
    // Both pointers are set by the scene callback in the constructor; the fixture never deletes
    // them.
    PlayerCamera* playerCamera = nullptr;
    CounterPanel* panel = nullptr;
    std::shared_ptr<KorvelInjector::KorvelContainer> container = std::make_shared<KorvelInjector::KorvelContainer>();
    std::shared_ptr<CountingSelection> extra = std::make_shared<CountingSelection>();

    Checkout() {
        // The callback has to run within LoadScene: playerCamera is bound right after it, and a
        // later callback would leave a null pointer in the binding.
        h.engine().LoadScene("Store", [&](engine::Scene&) {
            auto* cam = engine::GameObject::Create("Player Camera");
            auto* camera = cam->AddComponent<engine::Camera>();
            camera->SetMain(true);
            playerCamera = cam->AddComponent<PlayerCamera>();
            playerCamera->SetCamera(camera);
            panel = engine::GameObject::Create("panel")->AddComponent<CounterPanel>();
            // Panels created after the setup do not block selection, so this one has to exist
            // before the container is completed. It starts inactive so that it blocks nothing
            // until a test opens it.
            panel->gameObject()->SetActive(false);
        });
        container->BindInstance<PlayerCamera>(playerCamera);
        container->BindInterfacesAndSelf<StateControllerT>();
        container->Bind<ScenePanelContainer>();
        TouchInputInstaller().Install(*container);
        SelectionInstaller().Install(*container);
        // Bound beside whatever SelectionInstaller registers, not in its place: a single tap is
        // expected to reach both the product and this counter.
        container->BindInstance<ISelectionService>(std::static_pointer_cast<ISelectionService>(extra));
        LumaroSimulator::Scripts::Runtime::TickableModule::TickableInstaller().Install(*container);
        container->CompleteBinding();
        h.RunFrame();
    }
    // Runs before the members are destroyed, so the tickables are disposed while the engine and
    // the container still exist.
    ~Checkout() override { container->Resolve<LumaroSimulator::Scripts::Runtime::TickableModule::TickableController>()->Dispose(); }

    // The collider is what the tap hits and the layer decides whether that hit counts. Passing
    // another layer gives an object that lies in the way but has to be ignored.
    Product* AddProduct(const std::string& name, engine::Vector3 at, const char* layer = "ProductView") {
        auto* o = engine::GameObject::Create(name);
        o->transform().SetPosition(at);
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        o->AddComponent<engine::BoxCollider>(engine::Vector3(0), engine::Vector3(0.2f));
        return o->AddComponent<Product>();
    }
    // Press and release each get a frame of their own. With both in one frame, the controller
    // would have no frame in which the finger is down.
    void Tap(engine::Vector2 at = CENTRE) {
        input.PressFinger(0, at);
        h.RunFrame();
        input.ReleaseFinger(0);
        h.RunFrame();
    }
    // Selection needs both states; IsCashier alone is not enough, as the test that adds them one
    // by one shows.
    void SetCashier() {
        auto state = container->Resolve<StateControllerT>();
        state->AddState(PlayerState::IsCashier);
        state->AddState(PlayerState::IsCashierCameraPositionSet);
    }
};

}  // namespace

// No container ticks this controller, so the frame helper calls Tick itself, after RunFrame has
// brought the simulated input up to date.
TEST(TouchInputController, PressHoldAndReleaseFramesRaiseTheirEvents) {
    engine::Headless h;
    engine::InputSimulator input(h.engine());
    TouchInputController controller(std::make_shared<DefaultTouchInputService>());
    std::vector<std::string> log;
    // The three handlers log different coordinates, so each entry shows both which event fired and
    // that its position was filled in. They are subscribed in the order up, held, down, which is
    // not the order expected below.
    controller.OnTappedUpEvent.Subscribe([&](InputInfo i) { log.push_back("up " + std::to_string(int(i.MouseScreenPosition.x)) + " " + std::to_string(int(i.MouseScreenPosition.z))); });
    controller.OnTappingEvent.Subscribe([&](InputInfo i) { log.push_back("held " + std::to_string(int(i.MouseScreenPosition.x))); });
    controller.OnTappedDownEvent.Subscribe([&](InputInfo i) { log.push_back("down " + std::to_string(int(i.MouseScreenPosition.y))); });
    auto frame = [&] {
        h.RunFrame();
        controller.Tick();
    };
    input.PressFinger(3, {100, 200});
    frame();
    // The press frame raises two events, the held one before the down one. Code listening to both
    // sees a held event before it learns of the press.
    EXPECT_EQ(log, (std::vector<std::string>{"held 100", "down 200"}));
    log.clear();
    input.PressFinger(4, {700, 700});  // a second finger is ignored
    input.MoveFinger(3, {150, 200});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"held 150"}));
    log.clear();
    // The release reports the last position the finger moved to, x = 150 and not the 100 where it
    // went down, with z = 0.
    input.ReleaseFinger(3);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"up 150 0"}));
    log.clear();
    // Finger 4 is still pressed at this point, yet the frame stays silent: a finger that came
    // second does not take over when the first one lifts.
    frame();
    EXPECT_TRUE(log.empty());
}

TEST(TouchInputController, ReportsTouchesAndPointersOverTheUI) {
    engine::Headless h;
    engine::InputSimulator input(h.engine());
    TouchInputController controller(std::make_shared<DefaultTouchInputService>());
    // A 100 x 100 button in the middle of a 1920 x 1080 screen.
    engine::GameObject* canvas = engine::ui::CreateUIObject("canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    auto* image = engine::ui::CreateUIObject("button", canvas)->AddComponent<engine::ui::Image>();
    image->gameObject()->SetLayer(engine::LayerMask::NameToLayer("UI"));
    h.RunFrame();
    EXPECT_FALSE(controller.IsTouchOverUIElement());  // no finger

    // The button covers x 910 to 1010 and y 490 to 590, so the centre lies on it and (100, 100)
    // does not. Ids 2 and 5 show that the check does not depend on finger 0.
    input.PressFinger(2, CENTRE);
    h.RunFrame();
    EXPECT_TRUE(controller.IsTouchOverUIElement());
    input.ReleaseFinger(2);
    // One frame carries the release and the next has no finger at all, so the following press
    // starts from a clean state.
    h.RunFrames(2);
    input.PressFinger(5, {100, 100});
    h.RunFrame();
    EXPECT_FALSE(controller.IsTouchOverUIElement());
    input.ReleaseFinger(5);
    h.RunFrames(2);

    // No finger is down any more, so these answers come from the position in the event data alone.
    engine::ui::PointerEventData e;
    e.position = CENTRE;
    EXPECT_TRUE(controller.IsPointerOverUIObject(e));
    e.position = {100, 100};
    EXPECT_FALSE(controller.IsPointerOverUIObject(e));
    e.position = CENTRE;
    image->gameObject()->SetLayer(engine::LayerMask::NameToLayer("Default"));  // hit, but not on the UI layer
    EXPECT_FALSE(controller.IsPointerOverUIObject(e));
}

// Two products stand at the same depth, one of them off to the side, so the tap has to choose by
// position and not just pick any selectable object.
TEST_F(Checkout, TapInCashierModeSelectsTheProductUnderThePointer) {
    auto* product = AddProduct("lipstick", {0, 0, 3});
    auto* aside = AddProduct("aside", {2, 0, 3});
    SetCashier();
    Tap();
    EXPECT_EQ(product->selected, 1);
    EXPECT_EQ(aside->selected, 0);
    EXPECT_EQ(extra->calls, 1);  // every service that can select is asked
}

// The same tap is repeated while the states are added one at a time. The count goes 0, 0, 1, so
// the last tap also proves that the first two missed because of the state and not because of the
// aim.
TEST_F(Checkout, NothingIsSelectedOutsideTheSettledCashierCamera) {
    auto* product = AddProduct("lipstick", {0, 0, 3});
    Tap();
    EXPECT_EQ(product->selected, 0);
    container->Resolve<StateControllerT>()->AddState(PlayerState::IsCashier);
    Tap();
    EXPECT_EQ(product->selected, 0);
    container->Resolve<StateControllerT>()->AddState(PlayerState::IsCashierCameraPositionSet);
    Tap();
    EXPECT_EQ(product->selected, 1);
}

TEST_F(Checkout, AnOpenScenePanelBlocksSelection) {
    auto* product = AddProduct("lipstick", {0, 0, 3});
    SetCashier();
    panel->TogglePanel(true);
    Tap();
    EXPECT_EQ(product->selected, 0);
    // Zero calls here means that the open panel stops the tap before any service is asked, not
    // just the one that looks for products.
    EXPECT_EQ(extra->calls, 0);
    // A panel made later (a resource copy) does not block.
    panel->gameObject()->SetActive(false);
    // This panel is active and the known one is closed, so the tap goes through only if panels
    // created after the setup are left out of the check.
    engine::GameObject::Create("overlay")->AddComponent<CounterPanel>();
    Tap();
    EXPECT_EQ(product->selected, 1);
}

// Along the line of sight stand the wall at z = 1, front at 2 and behind at 4. The search skips
// the wall by its layer, stops at front and does not go on to behind, although front refuses to be
// selected.
TEST_F(Checkout, OnlyTheFirstHitOnTheProductLayerCounts) {
    auto* front = AddProduct("front", {0, 0, 2});
    front->selectable = false;
    auto* behind = AddProduct("behind", {0, 0, 4});
    auto* wall = AddProduct("wall", {0, 0, 1}, "Default");  // not on the product layer: ignored
    SetCashier();
    Tap();
    EXPECT_EQ(front->selected, 0);
    EXPECT_EQ(behind->selected, 0);
    EXPECT_EQ(wall->selected, 0);

    // An inactive object no longer takes the hit, so behind becomes the first one on the layer.
    // The wall is still active in front of it, which shows that the layer filter works.
    front->gameObject()->SetActive(false);
    Tap();
    EXPECT_EQ(behind->selected, 1);
}

// The collider sits on the child and the selectable component on the parent, so the lookup has to
// climb from the object that was hit. At z = 1000 the child also shows that the search reaches at
// least that far.
TEST_F(Checkout, FarProductsAndSelectableAncestorsAreFound) {
    auto* hand = engine::GameObject::Create("hand");
    auto* selectable = hand->AddComponent<Product>();
    auto* part = engine::GameObject::Create("finger", hand);
    part->transform().SetPosition({0, 0, 1000});
    part->SetLayer(engine::LayerMask::NameToLayer("ProductView"));
    part->AddComponent<engine::BoxCollider>(engine::Vector3(0), engine::Vector3(0.2f));
    SetCashier();
    Tap();
    EXPECT_EQ(selectable->selected, 1);
}

TEST_F(Checkout, DisposedSelectionControllerNoLongerListens) {
    auto* product = AddProduct("lipstick", {0, 0, 3});
    SetCashier();
    // This works only if Resolve returns the instance that is already listening. Disposing a fresh
    // one would leave the tap selecting the product as before.
    container->Resolve<SelectionController>()->Dispose();
    Tap();
    EXPECT_EQ(product->selected, 0);
}
