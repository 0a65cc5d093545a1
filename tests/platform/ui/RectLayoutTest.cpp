/*
 * Checks the rectangles that anchors, layout groups and a scroll view produce against sizes worked
 * out by hand. Coordinates start at the bottom left with y pointing up, so lists and grids that
 * fill from the top are computed downwards from their upper edge. Tests change a property, bring
 * layout up to date by reading a rect, forcing the canvases or running a frame, and then compare
 * world rects. Expected numbers depend on the screen size or parent rect set earlier in the same
 * test.
 */
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/ScrollRect.h"
#include "UiFixture.h"

namespace uitest {
namespace {

// Nothing in the tree is edited when the screen size changes, so the second set of rects shows
// that positions are derived from anchors and offsets and not stored as absolute values.
TEST_F(UiTest, AnchorsLayOutRectsAtTwoScreenSizes) {
    Screen::Current().SetSize(1920, 1080);
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* root = canvas->gameObject();

    // Stretched panel with 10 px left/bottom and 20 px right/top margins.
    RectTransform* panel = CreateUIObject("Panel", root)->GetComponent<RectTransform>();
    // With anchors at opposite corners the offsets are margins: at 1920 x 1080 the panel is 1920 -
    // 10 - 20 = 1890 wide and 1080 - 30 = 1050 tall.
    panel->SetAnchors(Vector2(0), Vector2(1));
    panel->SetOffsetMin(Vector2(10, 10));
    panel->SetOffsetMax(Vector2(-20, -20));

    // A 200 x 100 badge anchored at the panel's top-right, pivot top-right, 5 px inside.
    RectTransform* badge = CreateUIObject("Badge", panel->gameObject())->GetComponent<RectTransform>();
    // Both anchors sit on the panel's corner at (1900, 1060). The pivot lands 5 px inside at
    // (1895, 1055), so the 200 x 100 rect starts at (1695, 955).
    badge->SetAnchors(Vector2(1), Vector2(1));
    badge->SetPivot(Vector2(1));
    badge->SetSizeDelta(Vector2(200, 100));
    badge->SetAnchoredPosition(Vector2(-5, -5));

    // Horizontally stretched bar at the bottom, centred pivot, 40 px tall, raised 30 px.
    RectTransform* bar = CreateUIObject("Bar", panel->gameObject())->GetComponent<RectTransform>();
    // Along the stretched axis the size is relative to the parent: 1890 - 100 = 1790, centred, so
    // it starts at 10 + 50 = 60. Its centre is at y 10 + 30 = 40, which puts the lower edge at 20.
    bar->SetAnchors(Vector2(0, 0), Vector2(1, 0));
    bar->SetSizeDelta(Vector2(-100, 40));
    bar->SetAnchoredPosition(Vector2(0, 30));

    ExpectRect(canvas->rectTransform()->WorldRect(), 0, 0, 1920, 1080);
    ExpectRect(panel->WorldRect(), 10, 10, 1890, 1050);
    ExpectRect(badge->WorldRect(), 1695, 955, 200, 100);
    ExpectRect(bar->WorldRect(), 60, 20, 1790, 40);
    // position() is the world point of the pivot, here the top-right corner, and not the rect's
    // lower left.
    EXPECT_NEAR(badge->position().x, 1895, 1e-3);
    EXPECT_EQ(panel->offsetMax(), Vector2(-20, -20));
    // For stretched anchors the size delta is offsetMax minus offsetMin: -20 - 10 = -30.
    EXPECT_EQ(panel->sizeDelta(), Vector2(-30, -30));

    Screen::Current().SetSize(1280, 720);
    // No frame has run since the resize, so reading the rect must itself apply the new size: 1280
    // - 30 = 1250 and 720 - 30 = 690.
    ExpectRect(panel->WorldRect(), 10, 10, 1250, 690);
    ExpectRect(badge->WorldRect(), 1055, 595, 200, 100);
    ExpectRect(bar->WorldRect(), 60, 20, 1150, 40);
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-5, -5));

    // A tween-like write of the transform reads back as anchoredPosition.
    Vector3 lp = badge->gameObject()->transform().localPosition();
    // The anchored x goes from -5 to -105. The following frame must not overwrite this with the
    // old anchored position.
    badge->gameObject()->transform().SetLocalPosition(lp + Vector3(-100, 0, 0));
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-105, -5));
    app.RunFrame();  // layout pass keeps it
    ExpectRect(badge->WorldRect(), 955, 595, 200, 100);
}

TEST_F(UiTest, LayoutGroupsPlaceChildren) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Vertical list: padding 10, spacing 5, children stretched to the width, heights from LayoutElement.
    RectTransform* list = MakeRect("List", canvas->gameObject(), Rect(100, 100, 300, 500));
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 10, 10, 10};
    v->spacing = 5;
    // The group takes over width and height, so rows need no size of their own: the width is 300 -
    // 2 * 10 = 280 and the heights come from the elements added below.
    v->childControlWidth = v->childControlHeight = true;
    v->childForceExpandWidth = true;
    v->childForceExpandHeight = false;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(CreateUIObject("Row", list->gameObject())->GetComponent<RectTransform>());
        rows.back()->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 40.0f + 10.0f * static_cast<float>(i);
    }
    auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
    // Replaces the height of 500 given above with the preferred height of the content. The rows
    // are therefore measured from a top edge at 280, not 600.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    // Horizontal toolbar: 50 x 50 buttons centred, not resized.
    RectTransform* bar = MakeRect("Bar", canvas->gameObject(), Rect(0, 0, 400, 100));
    auto* h = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childAlignment = TextAnchor::MiddleCenter;
    h->childForceExpandWidth = h->childForceExpandHeight = false;
    std::vector<RectTransform*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(CreateUIObject("B", bar->gameObject())->GetComponent<RectTransform>());
        buttons.back()->SetSizeDelta(Vector2(50, 50));
    }
    GameObject* hidden = CreateUIObject("Hidden", bar->gameObject());
    // An inactive child takes neither a slot nor spacing; if it did, the three visible buttons
    // would no longer be centred.
    hidden->SetActive(false);

    // Grid with 2 fixed columns.
    RectTransform* grid = MakeRect("Grid", canvas->gameObject(), Rect(1000, 0, 500, 500));
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = Vector2(100, 80);
    g->spacing = Vector2(10, 20);
    g->padding.left = 5;
    g->padding.top = 7;
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(CreateUIObject("C", grid->gameObject())->GetComponent<RectTransform>());

    // Lays everything out now, without stepping a frame.
    Canvas::ForceUpdateCanvases();

    // list height = 10 + 40 + 5 + 50 + 5 + 60 + 10 = 180, pivot bottom-left stays at y 100
    ExpectRect(list->WorldRect(), 100, 100, 300, 180);
    // The top edge is at 100 + 180 = 280. Each row subtracts the padding, the rows and gaps above
    // it and its own height; for the second row 10 + 40 + 5 = 55.
    ExpectRect(rows[0]->WorldRect(), 110, 280 - 10 - 40, 280, 40);
    ExpectRect(rows[1]->WorldRect(), 110, 280 - 55 - 50, 280, 50);
    ExpectRect(rows[2]->WorldRect(), 110, 110, 280, 60);

    // 3 * 50 + 2 * 10 = 170 wide, centred in 400: starts at 115; vertically centred at 25
    ExpectRect(buttons[0]->WorldRect(), 115, 25, 50, 50);
    ExpectRect(buttons[1]->WorldRect(), 175, 25, 50, 50);
    ExpectRect(buttons[2]->WorldRect(), 235, 25, 50, 50);

    // Cells fill a row from the left before starting the next one below. Columns step by 100 + 10,
    // rows by 80 + 20, so the third cell is back at x 1005 and at y 313.
    ExpectRect(cells[0]->WorldRect(), 1005, 500 - 7 - 80, 100, 80);
    ExpectRect(cells[1]->WorldRect(), 1115, 413, 100, 80);
    ExpectRect(cells[2]->WorldRect(), 1005, 500 - 7 - 80 - 20 - 80, 100, 80);
    // Axis 0 is width and axis 1 height. Three cells in two columns need two rows, giving 215 by
    // 187, independent of the rect's actual 500 x 500.
    EXPECT_FLOAT_EQ(GetPreferredSize(grid, 0), 5 + 100 * 2 + 10);
    EXPECT_FLOAT_EQ(GetPreferredSize(grid, 1), 7 + 80 * 2 + 20);

    // Deactivating a row re-flows at the next frame.
    rows[1]->gameObject()->SetActive(false);
    app.RunFrame();
    // Without the 50 px row and one gap the height is 10 + 40 + 5 + 60 + 10 = 125. The list
    // shrinks from the top, so the last row stays at y 110.
    ExpectRect(list->WorldRect(), 100, 100, 300, 125);
    ExpectRect(rows[2]->WorldRect(), 110, 110, 280, 60);
}

TEST_F(UiTest, ScrollViewDragIsClampedAndNormalised) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* view = MakeRect("Scroll", canvas->gameObject(), Rect(0, 0, 200, 300));
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = CreateUIObject("Content", view->gameObject())->GetComponent<RectTransform>();
    // Anchored and pivoted at the viewport's top edge, so anchoredPosition().y equals the distance
    // scrolled: 0 at the top, 900 - 300 = 600 at the end.
    content->SetAnchors(Vector2(0, 1), Vector2(1, 1));
    content->SetPivot(Vector2(0.5f, 1));
    content->SetSizeDelta(Vector2(0, 900));
    scroll->SetContent(content);
    std::vector<Vector2> values;
    scroll->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
    app.RunFrame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4);  // at the top

    // Drag up by 250 px: content moves 250 up.
    sim.PressFinger(0, {100, 100});
    // The press needs its own frame, so that the drag has a starting point to measure the 250 px
    // from.
    app.RunFrame();
    sim.MoveFinger(0, {100, 350});
    app.RunFrame();
    EXPECT_NEAR(content->anchoredPosition().y, 250, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 250.0f / 600.0f, 1e-4);
    // Far beyond the end: clamped at the bottom (600 px hidden).
    sim.MoveFinger(0, {100, 2000});
    // The finger is 1900 px above its start, but the offset stops at 600. Normalised position runs
    // from 1 at the top to 0 at the bottom.
    app.RunFrame();
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4);
    sim.ReleaseFinger(0);
    app.RunFrame();
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_FALSE(values.empty());

    // Half of the hidden 600 px, so the content sits at 300.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3);
    // Content outside the viewport mask is not hit: the mask clips raycasts.
    RectTransform* item = MakeRect("Item", content->gameObject(), Rect(0, -900, 200, 100));
    item->gameObject()->AddComponent<Image>();
    auto hits = EventSystem::current().RaycastAll(Vector2(100, 50));
    // Stops the test on an empty result, because hits[0] below would then read past the end.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject, view->gameObject());
}

}  // namespace
}  // namespace uitest
