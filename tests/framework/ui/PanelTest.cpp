/*
 * Checks how panels open and close, how their scale parts play, and how two containers look panels
 * up by type. TogglePanel raises a static event, starts the parts one after another and, for a
 * close, switches the object off at a later update; tests then step the engine and read the active
 * flag, the scale and AnimationsCompleted. The scene container collects its panels when it is
 * constructed, so the scene has to be loaded first. The resource container instead builds a panel
 * from a template on the first request and keeps it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/ui/ResourcePanelContainer.h"
#include "framework/ui/ScenePanelContainer.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"

using namespace LumaroSimulator::Scripts::Runtime::UI::Panel;
using KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer;

namespace paneltest {
// These empty classes serve as lookup keys. The scene container matches the exact type, and the
// resource path uses the class name without its namespace, as in "Panels/WelcomeTutorialPanel".
class ShopPanel : public UIPanel {};
class DerivedShopPanel : public ShopPanel {};
class DayPanel : public UIPanel {};
class WelcomeTutorialPanel : public UIPanel {};
// Has no registered template, so a request for it has to fail.
class MissingPanel : public UIPanel {};
}  // namespace paneltest
using namespace paneltest;

namespace {

// Copies the panel's state inside the event callback. Reading it after TogglePanel returns would
// be too late, since an opening panel is already active by then.
struct Recorder {
    struct Entry {
        UIPanel* panel;
        bool opening;
        bool wasActive;
        bool completed;
    };
    std::vector<Entry> entries;
    engine::Event<UIPanel*, bool>::Token token;
    Recorder() {
        token = UIPanel::OnToggledEvent().Subscribe([this](UIPanel* p, bool opening) {
            entries.push_back({p, opening, p->gameObject()->activeSelf(), p->AnimationsCompleted()});
        });
    }
    // The event is static and outlives this object, while the callback holds its this pointer;
    // without this call a later toggle would write into a destroyed recorder.
    ~Recorder() { UIPanel::OnToggledEvent().UnsubscribeToken(token); }
};

// Builds a panel with one child object per scale part, so GetChild(i) is part i, and 0 parts gives
// a bare panel. The active flag is set last, once the parts are in place.
template <class T>
T* MakePanel(const std::string& name, bool active, int scaleParts = 1) {
    auto* o = engine::GameObject::Create(name);
    auto* panel = o->AddComponent<T>();
    for (int i = 0; i < scaleParts; ++i) engine::GameObject::Create(name + " part " + std::to_string(i), o)->AddComponent<PanelScaleAnimation>();
    o->SetActive(active);
    return panel;
}

float ScaleOf(engine::GameObject* o) { return o->transform().localScale().x; }

}  // namespace

TEST(UIPanel, OpensOnUnscaledTimeAndReportsBeforeActivation) {
    engine::Headless h;
    Recorder rec;
    auto* panel = MakePanel<ShopPanel>("shop", false);
    auto* part = panel->gameObject()->GetChild(0);
    h.engine().SetTimeScale(0);  // game time stopped: the panel still animates
    panel->TogglePanel(true);
    // No frame has run yet: the report, the activation and the snap to 0.85 all happen inside
    // TogglePanel, with the report first.
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_TRUE(rec.entries[0].opening);
    EXPECT_FALSE(rec.entries[0].wasActive);
    EXPECT_FALSE(rec.entries[0].completed);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ScaleOf(part), 0.85f);
    // The two steps bracket the opening: still running at 0.2 s, finished by 0.45 s.
    h.RunSeconds(0.2);
    EXPECT_FALSE(panel->AnimationsCompleted());
    h.RunSeconds(0.25);
    EXPECT_TRUE(panel->AnimationsCompleted());
    EXPECT_FLOAT_EQ(ScaleOf(part), 1.0f);

    // Opening again reports again and snaps back to 0.85.
    panel->TogglePanel(true);
    EXPECT_EQ(rec.entries.size(), 2u);
    EXPECT_FLOAT_EQ(ScaleOf(part), 0.85f);
    EXPECT_FALSE(panel->AnimationsCompleted());
}

TEST(UIPanel, ClosesAfterTheNextUpdateAndReportsOnlyShownPanels) {
    engine::Headless h;
    Recorder rec;
    auto* panel = MakePanel<ShopPanel>("shop", true);
    auto* part = panel->gameObject()->GetChild(0);
    panel->TogglePanel(false);
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_FALSE(rec.entries[0].opening);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // One frame is enough for a close. The part goes straight to scale 0, and only then is the
    // object switched off.
    h.RunFrame();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ScaleOf(part), 0.0f);
    EXPECT_TRUE(panel->AnimationsCompleted());

    // Already closed: no report, the parts still play, it stays inactive.
    panel->TogglePanel(false);
    EXPECT_EQ(rec.entries.size(), 1u);
    EXPECT_FALSE(panel->AnimationsCompleted());
    h.RunFrame();
    EXPECT_TRUE(panel->AnimationsCompleted());
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    // The own flag counts, not the parents'.
    auto* parent = engine::GameObject::Create("hidden parent");
    auto* child = MakePanel<DayPanel>("day", true);
    child->gameObject()->SetParent(parent);
    parent->SetActive(false);
    // The parent hides this panel, but its own flag is still true, so the close is reported as the
    // second entry.
    child->TogglePanel(false);
    EXPECT_EQ(rec.entries.size(), 2u);
}

TEST(UIPanel, ClosingWhileOpeningKeepsThePanelClosed) {
    engine::Headless h;
    auto* panel = MakePanel<ShopPanel>("shop", false);
    panel->TogglePanel(true);
    h.RunSeconds(0.1);
    panel->TogglePanel(false);
    // Well past the 0.45 s an opening can take, so an opening that was not cancelled would have
    // shown itself by now.
    h.RunSeconds(1.0);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->AnimationsCompleted());

    // And the other way round: opened again during a close.
    panel->TogglePanel(true);
    h.RunSeconds(0.1);
    panel->TogglePanel(false);
    // No frame runs between the two calls, so the close still has its deactivation pending. The
    // new opening has to drop it, or the panel would vanish at the next update.
    panel->TogglePanel(true);
    h.RunSeconds(1.0);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ScaleOf(panel->gameObject()->GetChild(0)), 1.0f);
}

TEST(UIPanel, PartsAreFoundOnceOnAnInactivePanelSkippingInactiveDescendants) {
    engine::Headless h;
    auto* o = engine::GameObject::Create("panel");
    auto* panel = o->AddComponent<ShopPanel>();
    o->AddComponent<PanelScaleAnimation>();  // on the panel's own object
    auto* hiddenPart = engine::GameObject::Create("hidden", o);
    hiddenPart->AddComponent<PanelScaleAnimation>();
    hiddenPart->SetActive(false);
    // The 3 is a marker: playing this part would snap it to 0.85.
    hiddenPart->transform().SetLocalScale(engine::Vector3(3));
    // The first toggle below searches for parts while the panel itself is inactive. The part on
    // the panel's own object still has to be found, while the hidden child is skipped.
    o->SetActive(false);

    panel->TogglePanel(true);
    EXPECT_FLOAT_EQ(ScaleOf(o), 0.85f);
    // Active from here on, but the part list was already built by the first toggle.
    hiddenPart->SetActive(true);
    h.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(ScaleOf(o), 1.0f);
    panel->TogglePanel(true);  // the list stays as found at the first toggle
    EXPECT_FLOAT_EQ(ScaleOf(hiddenPart), 3.0f);
}

TEST(UIPanel, PartsPlayOneAfterAnother) {
    engine::Headless h;
    auto* panel = MakePanel<ShopPanel>("shop", false, 2);
    auto* first = panel->gameObject()->GetChild(0);
    auto* second = panel->gameObject()->GetChild(1);
    panel->TogglePanel(true);
    // At 0.3 s the first part is under way while the second waits at 0.85, so waiting parts are
    // already snapped to their start scale. By 0.5 s the first is done and the second is moving;
    // by 0.85 s both have finished.
    h.RunSeconds(0.3);
    EXPECT_NE(ScaleOf(first), 0.85f);
    EXPECT_FLOAT_EQ(ScaleOf(second), 0.85f);
    h.RunSeconds(0.2);
    EXPECT_FLOAT_EQ(ScaleOf(first), 1.0f);
    EXPECT_NE(ScaleOf(second), 0.85f);
    EXPECT_FALSE(panel->AnimationsCompleted());
    h.RunSeconds(0.35);
    EXPECT_TRUE(panel->AnimationsCompleted());
    EXPECT_FLOAT_EQ(ScaleOf(second), 1.0f);
}

TEST(UIPanel, WithoutPartsTheStateChangesAtTheNextUpdate) {
    engine::Headless h;
    auto* panel = MakePanel<ShopPanel>("bare", true, 0);
    panel->TogglePanel(false);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Even with nothing to play, completion waits for the update, so callers see the same order as
    // with parts.
    EXPECT_FALSE(panel->AnimationsCompleted());
    h.RunFrame();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->AnimationsCompleted());
}

TEST(ScenePanelContainer, FindsScenePanelsOnceByExactType) {
    engine::Headless h;
    ShopPanel* shop = nullptr;
    DerivedShopPanel* derived = nullptr;
    // Loaded before the container is built, because that is when the panels are collected. Both
    // are inactive and still have to be found.
    h.engine().LoadScene("Store", [&](engine::Scene&) {
        shop = MakePanel<ShopPanel>("shop", false);
        derived = MakePanel<DerivedShopPanel>("derived", false);
    });
    ScenePanelContainer container;
    // The derived panel is neither returned for its base type nor counted as a second ShopPanel.
    EXPECT_EQ(container.GetPanel<ShopPanel>(), shop);
    EXPECT_EQ(container.GetPanel<DerivedShopPanel>(), derived);
    EXPECT_THROW(container.GetPanel<DayPanel>(), std::out_of_range);
    EXPECT_FALSE(container.IsAnyPanelActive());

    // Panels that appear later are not known, and do not count as active.
    auto* late = MakePanel<DayPanel>("late day", true);
    EXPECT_THROW(container.GetPanel<DayPanel>(), std::out_of_range);
    EXPECT_FALSE(container.IsAnyPanelActive());
    late->gameObject()->SetActive(false);

    derived->TogglePanel(true);
    EXPECT_TRUE(container.IsAnyPanelActive());
    // The object stays active here: a panel counts as active only while its component is enabled
    // too.
    derived->SetEnabled(false);
    EXPECT_FALSE(container.IsAnyPanelActive());
}

TEST(ScenePanelContainer, TwoPanelsOfOneTypeFail) {
    engine::Headless h;
    h.engine().LoadScene("Store", [&](engine::Scene&) {
        MakePanel<DayPanel>("a", false);
        MakePanel<DayPanel>("b", true);
    });
    // Inactive panels count as well, so "a" and "b" collide on the same type and the constructor
    // throws instead of picking one.
    EXPECT_THROW(ScenePanelContainer{}, std::invalid_argument);
}

TEST(ResourcePanelContainer, CreatesOneCopyFromPanelsTypeNameOnFirstRequest) {
    engine::Headless h;
    int builds = 0;
    engine::Resources::RegisterTemplate("Panels/WelcomeTutorialPanel", [&](engine::GameObject& root) {
        ++builds;
        root.AddComponent<WelcomeTutorialPanel>();
        root.SetActive(false);
    });
    h.engine().LoadScene("Store", [&](engine::Scene&) {});
    ScenePanelContainer scenePanels;
    ResourcePanelContainer container;
    WelcomeTutorialPanel* none = nullptr;
    // The template is registered, yet the try form creates nothing: it returns false and the
    // pointer stays null until GetPanel has made the copy.
    EXPECT_FALSE(container.TryGetPanel(none));
    EXPECT_EQ(none, nullptr);

    auto* first = container.GetPanel<WelcomeTutorialPanel>();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject()->IsPrototype());
    EXPECT_EQ(first->gameObject()->parent(), nullptr);
    EXPECT_FALSE(first->gameObject()->activeSelf());  // the template's state, untouched
    // Taken after the first request instead of assuming 1, so the later comparison holds however
    // many builds that request needed.
    int buildsAfterFirst = builds;
    EXPECT_EQ(container.GetPanel<WelcomeTutorialPanel>(), first);
    EXPECT_EQ(builds, buildsAfterFirst);  // no second load or copy
    WelcomeTutorialPanel* found = nullptr;
    EXPECT_TRUE(container.TryGetPanel(found));
    EXPECT_EQ(found, first);

    first->TogglePanel(true);
    EXPECT_FALSE(scenePanels.IsAnyPanelActive());  // resource copies are not scene panels

    // Asked twice to show that a failure leaves no entry behind; the try form below finds nothing
    // either.
    EXPECT_THROW(container.GetPanel<MissingPanel>(), std::runtime_error);
    EXPECT_THROW(container.GetPanel<MissingPanel>(), std::runtime_error);
    MissingPanel* missing = nullptr;
    EXPECT_FALSE(container.TryGetPanel(missing));
    EXPECT_EQ(ResourcePanelContainer::PathFor("InGameTutorialInfoPanel"), "Panels/InGameTutorialInfoPanel");
}

TEST(ResourcePanelContainer, InstallerBindsOneSharedContainer) {
    engine::Headless h;
    KorvelInjector::KorvelContainer container;
    LumaroSimulator::Scripts::PanelContainer::ResourcePanelInstaller().Install(container);
    container.CompleteBinding();
    // Both calls have to return the same instance. The bindings are installed and completed before
    // the first Resolve.
    EXPECT_EQ(container.Resolve<ResourcePanelContainer>(), container.Resolve<ResourcePanelContainer>());
}
