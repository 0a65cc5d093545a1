/*
 * Checks the registry through which rendering learns what is alive in an engine and what has
 * changed since it last asked. Components join and leave as they are shown, hidden, enabled or
 * destroyed, and mesh renderers hold numbered slots whose changes pile up until they are taken. A
 * registry exists only after it has been attached to an engine, and it disappears with that
 * engine. The tests therefore attach first, then make one change and look at the slots or the list
 * of changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Headless.h"
#include "platform/engine/Transform.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/Outline.h"
#include "platform/engine/rendering/RendererRegistry.h"
#include "platform/engine/rendering/SpriteRenderer.h"

using namespace engine;

namespace {

// Collects the renderers in occupied slots, since a slot that was given up keeps its place with no
// renderer in it. Sorting by address makes the comparison independent of slot order.
std::vector<MeshRenderer*> Live(const RendererRegistry& r) {
    std::vector<MeshRenderer*> out;
    for (const auto& s : r.slots())
        if (s.renderer) out.push_back(s.renderer);
    std::sort(out.begin(), out.end());
    return out;
}

// Asking takes the whole change list, so a second call reports only what happened in between.
// Tests call it once per change.
bool Lists(RendererRegistry& r, const MeshRenderer* renderer) {
    const auto changes = r.TakeChanges();
    // The slot is -1 for an unregistered renderer. That is checked first because the cast would
    // turn -1 into a huge index.
    return renderer->registrySlot() >= 0 &&
           std::find(changes.begin(), changes.end(), static_cast<std::uint32_t>(renderer->registrySlot())) != changes.end();
}

}  // namespace

TEST(RendererRegistry, HoldsTheLiveComponentsFromWhenItIsAttached) {
    Headless app;
    GameObject* a = nullptr;
    GameObject* hidden = nullptr;
    // Of the three mesh renderers made here, one is on an inactive object and one is disabled, so
    // only A's counts as live.
    app.engine().LoadScene("Registry", [&](Scene&) {
        a = CreatePrimitive(PrimitiveType::Box, "A");
        hidden = CreatePrimitive(PrimitiveType::Sphere, "Hidden");
        hidden->SetActive(false);
        auto* off = CreatePrimitive(PrimitiveType::Box, "Off");
        off->GetComponent<MeshRenderer>()->SetEnabled(false);
        GameObject::Create("Light")->AddComponent<Light>();
        GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
        a->AddComponent<Outline>();
    });
    app.RunFrame();
    // Nobody asked for it yet: the components only look for it.
    EXPECT_EQ(RendererRegistry::Active(), nullptr);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->registrySlot(), -1);

    // The first call creates the registry and picks up components that already exist; later calls
    // for the same engine return the same one.
    RendererRegistry& r = RendererRegistry::Attach(app.engine());
    EXPECT_EQ(&RendererRegistry::Attach(app.engine()), &r);
    EXPECT_EQ(RendererRegistry::Active(), &r);
    EXPECT_EQ(Live(r), std::vector<MeshRenderer*>{a->GetComponent<MeshRenderer>()});
    EXPECT_EQ(r.lights().size(), 1u);
    EXPECT_EQ(r.sprites().size(), 1u);
    EXPECT_EQ(r.outlines().size(), 1u);
    // Renderers found on attaching are listed as changed, so a reader needs no separate first
    // pass.
    EXPECT_TRUE(Lists(r, a->GetComponent<MeshRenderer>()));

    // Shown later, it joins; hidden, it leaves; so do the others.
    hidden->SetActive(true);
    // No frame is run: joining and leaving happen within the call that shows or hides the object.
    EXPECT_EQ(Live(r).size(), 2u);
    EXPECT_TRUE(Lists(r, hidden->GetComponent<MeshRenderer>()));
    a->SetActive(false);
    EXPECT_EQ(Live(r), std::vector<MeshRenderer*>{hidden->GetComponent<MeshRenderer>()});
    EXPECT_TRUE(r.outlines().empty());
    // The light leaves because its object is inactive, the sprite because the component itself is
    // disabled; both ways have to work.
    app.engine().FindObject("Light")->SetActive(false);
    app.engine().FindObject("Sprite")->GetComponent<SpriteRenderer>()->SetEnabled(false);
    EXPECT_TRUE(r.lights().empty());
    EXPECT_TRUE(r.sprites().empty());

    // A slot given up and taken again has a new serial, and the change is listed.
    const auto slot = static_cast<std::size_t>(hidden->GetComponent<MeshRenderer>()->registrySlot());
    // Noted before the object is destroyed, since afterwards the renderer can no longer be asked
    // for its slot.
    const std::uint64_t serial = r.slots()[slot].serial;
    GameObject::Destroy(hidden);
    app.RunFrame();
    EXPECT_TRUE(Live(r).empty());
    EXPECT_EQ(r.meshRendererCount(), 0u);
    auto* b = CreatePrimitive(PrimitiveType::Box, "B")->GetComponent<MeshRenderer>();
    // The freed slot is reused, so the index alone cannot tell the old renderer from the new one.
    // The serial can, and readers that keep data per slot should compare it.
    EXPECT_EQ(static_cast<std::size_t>(b->registrySlot()), slot);
    EXPECT_NE(r.slots()[slot].serial, serial);
    const auto changes = r.TakeChanges();
    // The slot was both given up and taken again since the list was last taken, yet it appears
    // only once.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), static_cast<std::uint32_t>(slot)), 1);
}

TEST(RendererRegistry, ListsARendererAtEveryChangeThatCanAlterWhatItDraws) {
    Headless app;
    GameObject* root = nullptr;
    GameObject* item = nullptr;
    app.engine().LoadScene("Changes", [&](Scene&) {
        root = GameObject::Create("Root");
        auto* middle = GameObject::Create("Middle", root);
        item = CreatePrimitive(PrimitiveType::Box, "Item", middle, CreateMaterial("Item", Color::white()));
    });
    app.RunFrame();
    RendererRegistry& r = RendererRegistry::Attach(app.engine());
    auto* renderer = item->GetComponent<MeshRenderer>();
    auto* filter = item->GetComponent<MeshFilter>();
    struct Case {
        std::string what;
        std::function<void()> change;
    };
    auto other = Mesh::Create("Other", {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, {0, 1, 2});
    // The cases run in order on the same item and build on each other. The grandparent case needs
    // root two levels up, so it comes before the new parent, and the filter is removed last
    // because earlier cases use it.
    const std::vector<Case> cases = {
        {"its own transform", [&] { item->transform().SetLocalPosition({1, 0, 0}); }},
        {"a grandparent's transform", [&] { root->transform().SetPosition({0, 0, 5}); }},
        {"a new parent", [&] { item->SetParent(root); }},
        {"the shared material", [&] { renderer->SetSharedMaterial(CreateMaterial("Red", Color(1, 0, 0, 1))); }},
        {"its own copy of the material", [&] { renderer->material(); }},
        {"casting shadows", [&] { renderer->SetCastShadows(false); }},
        {"receiving shadows", [&] { renderer->SetReceiveShadows(false); }},
        {"the filter's mesh", [&] { filter->SetMesh(other); }},
        {"the filter's shape", [&] { filter->SetPrimitive(PrimitiveType::Sphere); }},
        {"the filter turned off", [&] { filter->SetEnabled(false); }},
        {"the filter turned on", [&] { filter->SetEnabled(true); }},
        {"a second filter", [&] { item->AddComponent<MeshFilter>(); }},
        {"a filter removed", [&] {
             // Destruction waits for the end of the frame, so this case runs one itself before the
             // list is checked.
             GameObject::Destroy(filter);
             app.RunFrame();
         }},
    };
    for (const Case& c : cases) {
        // Empties the list, so that only the change of this case can put the renderer on it.
        r.TakeChanges();
        // Read the pose, as a renderer does after each change it hears of.
        (void)item->transform().localToWorldMatrix();
        c.change();
        EXPECT_TRUE(Lists(r, renderer)) << c.what;
    }
    // Reading the world pose of an unchanged object lists nothing.
    r.TakeChanges();
    (void)item->transform().localToWorldMatrix();
    // Idle frames must not list it either, or an unchanged scene would be processed again every
    // frame.
    app.RunFrames(2);
    EXPECT_FALSE(Lists(r, renderer));
}

TEST(RendererRegistry, GoesWithItsEngineAndLeavesNoWatcherBehind) {
    {
        // The inner scope ends this engine before the checks below, which need it gone.
        Headless app;
        GameObject* item = nullptr;
        app.engine().LoadScene("First", [&](Scene&) { item = CreatePrimitive(PrimitiveType::Box, "Item"); });
        app.RunFrame();
        RendererRegistry::Attach(app.engine());
        // The renderer removed alone stops watching its transform, which still moves.
        GameObject::Destroy(item->GetComponent<MeshRenderer>());
        app.RunFrame();
        (void)item->transform().localToWorldMatrix();
        // The object outlives its renderer, so this move would reach a removed component if the
        // renderer were still watching.
        item->transform().SetPosition({1, 2, 3});
        EXPECT_EQ(RendererRegistry::Attach(app.engine()).meshRendererCount(), 0u);
    }
    EXPECT_EQ(RendererRegistry::Active(), nullptr);
    Headless next;
    next.engine().LoadScene("Second", [&](Scene&) { CreatePrimitive(PrimitiveType::Box, "Item"); });
    next.RunFrame();
    // A new engine does not inherit a registry: nothing is active until something attaches one,
    // and then the existing box is counted.
    EXPECT_EQ(RendererRegistry::Active(), nullptr);
    EXPECT_EQ(RendererRegistry::Attach(next.engine()).meshRendererCount(), 1u);
}
