/*
 * Compares incremental layout with a full rebuild, and checks that a frame without changes leaves
 * no layout work pending. Build creates a tree that mixes anchors, layout groups, a fitter and
 * text, and runs a frame so that it starts out settled. The first test applies one change at a
 * time to a new tree, takes a snapshot after the normal frame step, forces a rebuild and expects
 * the same snapshot again. The second test watches the pending flag of the UI system around writes
 * that should or should not queue work.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"
#include "UiFixture.h"

namespace uitest {
namespace {

// The layout pass lays out only what changed. After any change and one frame, the
// screen must show what a full layout of the whole tree gives: the tree below is laid
// out, changed, stepped one frame, and then compared with a forced full rebuild.
struct Tree {
    // These are plain pointers into the scene and do not keep the objects alive. Once the canvas
    // is destroyed the whole struct is stale, so each case builds a new one.
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;  // stretched over the canvas with margins
    RectTransform* badge = nullptr;  // top-right corner of the panel
    RectTransform* dot = nullptr;    // centre of the badge
    RectTransform* list = nullptr;   // vertical group, height fitted to the rows
    // In order of creation. Moving a row among its siblings or out of the list does not reorder
    // this vector.
    std::vector<RectTransform*> rows;
    RectTransform* bar = nullptr;    // horizontal group sizing its children to their content
    Text* label = nullptr;
    // Comes after the label in the bar, so its x shows whether a change of the text's width has
    // reached the neighbours.
    RectTransform* icon = nullptr;
};

class StaleLayoutTest : public UiTest {
protected:
    Tree Build() {
        // Set on each build because one case shrinks the screen to 1280 x 720, which would
        // otherwise carry over into the next case.
        Screen::Current().SetSize(1920, 1080);
        Tree t;
        t.canvas = MakeCanvas("Canvas");
        t.panel = CreateUIObject("Panel", t.canvas->gameObject())->GetComponent<RectTransform>();
        t.panel->SetAnchors(Vector2(0), Vector2(1));
        t.panel->SetOffsetMin(Vector2(40, 40));
        t.panel->SetOffsetMax(Vector2(-40, -40));

        t.badge = CreateUIObject("Badge", t.panel->gameObject())->GetComponent<RectTransform>();
        t.badge->SetAnchors(Vector2(1), Vector2(1));
        t.badge->SetPivot(Vector2(1));
        t.badge->SetSizeDelta(Vector2(200, 100));
        t.dot = CreateUIObject("Dot", t.badge->gameObject())->GetComponent<RectTransform>();
        // No anchors are set, so it stays at its parent's centre and moves when the badge moves or
        // is resized, though nothing on the dot itself changes.
        t.dot->SetSizeDelta(Vector2(10, 10));

        t.list = CreateUIObject("List", t.panel->gameObject())->GetComponent<RectTransform>();
        t.list->SetAnchors(Vector2(0, 1), Vector2(0, 1));
        t.list->SetPivot(Vector2(0, 1));
        // The height of 0 is a placeholder: the fitter makes it 10 + 40 + 5 + 50 + 5 + 60 + 10 =
        // 180. The top-left pivot lets the list grow downwards.
        t.list->SetSizeDelta(Vector2(300, 0));
        auto* v = t.list->gameObject()->AddComponent<VerticalLayoutGroup>();
        v->spacing = 5;
        v->padding = {10, 10, 10, 10};
        v->childControlWidth = v->childControlHeight = true;
        v->childForceExpandHeight = false;
        t.list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 3; ++i) t.rows.push_back(AddRow(t.list, 40.0f + 10.0f * static_cast<float>(i)));

        t.bar = CreateUIObject("Bar", t.panel->gameObject())->GetComponent<RectTransform>();
        t.bar->SetAnchors(Vector2(0), Vector2(0));
        t.bar->SetPivot(Vector2(0));
        t.bar->SetSizeDelta(Vector2(800, 60));
        auto* h = t.bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 8;
        // Lets the group set the label's width from its text, which is what makes the text and
        // font cases move the icon.
        h->childControlWidth = true;
        h->childForceExpandWidth = false;
        GameObject* labelObject = CreateUIObject("Label", t.bar->gameObject());
        t.label = labelObject->AddComponent<Text>();
        t.label->SetFontSize(20);
        t.label->SetText("Hi");
        t.icon = CreateUIObject("Icon", t.bar->gameObject())->GetComponent<RectTransform>();
        t.icon->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 50;
        // Settles the first layout, so a snapshot taken right after Build is a valid starting
        // state.
        app.RunFrame();
        return t;
    }

    // Also used by the "row added" case, so a late row is built just like the first three.
    static RectTransform* AddRow(RectTransform* list, float height) {
        RectTransform* row = CreateUIObject("Row", list->gameObject())->GetComponent<RectTransform>();
        row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = height;
        return row;
    }

    // What the screen shows of every rect under the canvas: its world position as the
    // transforms hold it (no lazy re-application) and its size.
    static std::map<std::string, std::vector<float>> Snapshot(const Tree& t) {
        std::map<std::string, std::vector<float>> out;
        // A std::function captured by reference, because the lambda has to call itself for the
        // children.
        std::function<void(GameObject*, const std::string&)> walk = [&](GameObject* o, const std::string& path) {
            int i = 0;
            for (GameObject* c : o->children()) {
                // The sibling index keeps equally named rows apart, as in "/Panel0/List1/Row0". It
                // advances for inactive children too, so hiding a row does not rename those after
                // it.
                std::string p = path + "/" + c->name() + std::to_string(i++);
                if (!c->activeInHierarchy()) continue;
                if (auto* rt = c->GetComponent<RectTransform>()) {
                    Vector3 w = c->transform().position();
                    Rect r = rt->rect();
                    // Pivot position in the world plus size, so both a move and a resize show up
                    // as a difference.
                    out[p] = {w.x, w.y, r.width, r.height};
                }
                walk(c, p);
            }
        };
        walk(t.canvas->gameObject(), "");
        return out;
    }

    static void ExpectSame(const std::map<std::string, std::vector<float>>& shown, const std::map<std::string, std::vector<float>>& full,
                           const std::string& change) {
        // With equal counts, finding each path of the full layout in the shown one proves that the
        // two sets of paths are the same. A failed ASSERT leaves this helper, not the calling
        // test, so the remaining changes still run.
        ASSERT_EQ(shown.size(), full.size()) << change;
        for (const auto& [path, v] : full) {
            auto it = shown.find(path);
            // Must stop here on a missing path, since the next line dereferences the iterator.
            ASSERT_NE(it, shown.end()) << change << ": " << path;
            for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(it->second[k], v[k], 1e-3f) << change << ": " << path << " [" << k << "]";
        }
    }
};

// Each case pairs a name for the failure message with one edit. The edits cover a rect's own
// properties, hierarchy changes, group and text settings, and the screen.
TEST_F(StaleLayoutTest, EveryChangeThatMovesOrResizesIsLaidOutByTheNextFrame) {
    struct Change {
        const char* name;
        std::function<void(Tree&)> apply;
        int frames = 1;  // a destroyed object leaves at the end of its frame
    };
    const std::vector<Change> changes = {
        {"panel resized", [](Tree& t) { t.panel->SetOffsetMax(Vector2(-300, -200)); }},
        {"panel anchors", [](Tree& t) { t.panel->SetAnchors(Vector2(0.1f, 0), Vector2(0.6f, 0.8f)); }},
        {"panel pivot", [](Tree& t) { t.panel->SetPivot(Vector2(0, 1)); }},
        {"badge resized", [](Tree& t) { t.badge->SetSizeDelta(Vector2(320, 40)); }},
        {"row hidden", [](Tree& t) { t.rows[1]->gameObject()->SetActive(false); }},
        {"row height edited", [](Tree& t) {
             t.rows[0]->GetComponent<LayoutElement>()->preferredHeight = 90;
             // preferredHeight is written as a plain field, so the row is marked explicitly to get
             // the list laid out again.
             t.rows[0]->MarkLayoutForRebuild();
         }},
        {"row added", [](Tree& t) { AddRow(t.list, 70); }},
        {"row moved first", [](Tree& t) { t.rows[2]->gameObject()->SetAsFirstSibling(); }},
        {"row destroyed", [](Tree& t) { GameObject::Destroy(t.rows[0]->gameObject()); }, 2},
        {"badge moved into the list", [](Tree& t) { t.badge->gameObject()->SetParent(t.list->gameObject(), false); }},
        {"row moved out of the list", [](Tree& t) { t.rows[1]->gameObject()->SetParent(t.panel->gameObject(), false); }},
        {"screen resized", [](Tree&) { Screen::Current().SetSize(1280, 720); }},
        {"label text longer", [](Tree& t) { t.label->SetText("A much longer label"); }},
        {"label font larger", [](Tree& t) { t.label->SetFontSize(40); }},
        {"group spacing edited", [](Tree& t) {
             // Also a plain field followed by an explicit mark. Going from 8 to 30 shifts the icon
             // 22 px to the right.
             t.bar->GetComponent<HorizontalLayoutGroup>()->spacing = 30;
             t.bar->MarkLayoutForRebuild();
         }},
        {"group disabled", [](Tree& t) { t.list->GetComponent<VerticalLayoutGroup>()->SetEnabled(false); }},
        {"fitter added", [](Tree& t) { t.bar->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize; }},
        {"panel hidden and shown after a resize", [](Tree& t) {
             t.panel->gameObject()->SetActive(false);
             // The resize happens while the panel is inactive. Showing it again in the same frame
             // must still bring the new size to its children.
             t.panel->SetOffsetMax(Vector2(-500, -100));
             t.panel->gameObject()->SetActive(true);
         }},
    };
    for (const auto& change : changes) {
        for (auto* c : app.engine().FindAll<Canvas>(true)) GameObject::Destroy(c->gameObject());
        // Destroyed objects leave at the end of a frame, so this step clears the previous tree
        // before the next one is built.
        app.RunFrame();
        Tree t = Build();
        auto before = Snapshot(t);
        change.apply(t);
        app.RunFrames(change.frames);
        // Taken before the forced rebuild, which works on the same tree and would cover up
        // anything the frame left stale.
        auto shown = Snapshot(t);
        EXPECT_NE(shown, before) << change.name << " changed nothing on screen; the case tests nothing";
        ForceRebuildLayoutImmediate(t.canvas->rectTransform());
        ExpectSame(shown, Snapshot(t), change.name);
    }
}

// An idle UI costs nothing to lay out; a change queues only the subtree it can affect.
TEST_F(StaleLayoutTest, AnIdleFrameQueuesNothingAndAChangeQueuesItsSubtree) {
    Tree t = Build();
    auto& ui = UISystem::Current();
    app.RunFrame();
    EXPECT_FALSE(ui.HasPendingLayout());

    // A tween-like write of a transform is read back, not laid out again.
    Vector3 lp = t.dot->gameObject()->transform().localPosition();
    // The dot starts at anchored (0, 0) in the badge's centre, so moving the transform by 5 must
    // read back as (5, 0) with nothing queued.
    t.dot->gameObject()->transform().SetLocalPosition(lp + Vector3(5, 0, 0));
    app.RunFrame();
    EXPECT_FALSE(ui.HasPendingLayout());
    EXPECT_EQ(t.dot->anchoredPosition(), Vector2(5, 0));

    // Setting what is already set queues nothing.
    t.badge->SetSizeDelta(t.badge->sizeDelta());
    // Uses the current text, so the setter has to compare before it queues. The line above does
    // the same for a size.
    t.label->SetText(t.label->text());
    EXPECT_FALSE(ui.HasPendingLayout());

    t.label->SetText("Longer text");
    // The flag is set by the setter itself, before any frame, and cleared by the frame that does
    // the layout.
    EXPECT_TRUE(ui.HasPendingLayout());
    app.RunFrame();
    EXPECT_FALSE(ui.HasPendingLayout());
    // The icon must follow the new right edge of the label at the bar's spacing of 8, so the
    // queued work reached the sibling and not just the text.
    EXPECT_NEAR(t.icon->WorldRect().x, t.label->rectTransform()->WorldRect().xMax() + 8, 1e-3f);
}

}  // namespace
}  // namespace uitest
