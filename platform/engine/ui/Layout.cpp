/*
 * Measures UI rects and arranges them in two walks over the active tree. The first walk goes from
 * the leaves up and lets fitters resize their rects; the second goes from the root down, so that a
 * group places its children before they arrange their own. Groups and fitters share the size
 * queries here, which combine layout elements, nested groups and graphics. Axis 0 is horizontal
 * and axis 1 vertical throughout. Enabling or disabling a layout component only queues its rect.
 */
#include "platform/engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/UISystem.h"

namespace engine::ui {

namespace {
LayoutElement* Element(RectTransform* rt) {
    auto* le = rt->GetComponent<LayoutElement>();
    return le && le->enabled() ? le : nullptr;
}
LayoutGroup* Group(RectTransform* rt) {
    for (auto* g : rt->gameObject()->GetComponents<LayoutGroup>())
        if (g->enabled()) return g;
    return nullptr;
}
Graphic* FirstGraphic(RectTransform* rt) {
    for (auto* g : rt->gameObject()->GetComponents<Graphic>())
        if (g->enabled()) return g;
    return nullptr;
}
}  // namespace

// A minimum of 0 on the element counts as set and hides the group's minimum. Graphics contribute
// no minimum.
float GetMinSize(RectTransform* rt, int axis) {
    if (auto* le = Element(rt)) {
        float v = axis == 0 ? le->minWidth : le->minHeight;
        if (v >= 0) return v;
    }
    if (auto* g = Group(rt)) return g->MinSize(axis);
    return 0;
}

// An enabled group takes precedence over a graphic, and a set element value replaces either. The
// minimum still wins at the end: preferred 50 with minimum 80 gives 80.
float GetPreferredSize(RectTransform* rt, int axis) {
    float v = 0;
    if (auto* g = Group(rt)) v = g->PreferredSize(axis);
    else if (auto* gr = FirstGraphic(rt)) v = gr->PreferredSize()[axis];
    if (auto* le = Element(rt)) {
        float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
        if (p >= 0) v = p;
    }
    return std::max(v, GetMinSize(rt, axis));
}

// Only a layout element can supply flexibility; a nested group does not pass up that of its
// children.
float GetFlexibleSize(RectTransform* rt, int axis) {
    if (auto* le = Element(rt)) {
        float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0;
}

void MarkLayoutComponentChanged(GameObject* o) {
    if (auto* rt = o->GetComponent<RectTransform>()) rt->MarkLayoutForRebuild();
}

void LayoutElement::OnEnable() { MarkLayoutComponentChanged(gameObject()); }
void LayoutElement::OnDisable() { MarkLayoutComponentChanged(gameObject()); }
void LayoutGroup::OnEnable() { MarkLayoutComponentChanged(gameObject()); }
void LayoutGroup::OnDisable() { MarkLayoutComponentChanged(gameObject()); }
void ContentSizeFitter::OnEnable() { MarkLayoutComponentChanged(gameObject()); }
void ContentSizeFitter::OnDisable() { MarkLayoutComponentChanged(gameObject()); }

// ---------------------------------------------------------------- layout group

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (GameObject* c : gameObject()->children()) {
        if (!c->activeInHierarchy()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        // Element returns null for a disabled component, so ignoreLayout has an effect only while
        // its element is enabled.
        if (auto* le = Element(rt); le && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Relies on the anchor values running row by row in threes: value 5 gives 1.0 horizontally and
    // 0.5 vertically.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float available = Rt()->rect().size()[axis];
    // With size 300, padding 10 on both sides, 200 required and alignment 0.5, the surplus is 80
    // and the start is 10 + 40 = 50. When content is too large the surplus is negative, and
    // centred content overhangs both ends.
    float surplus = available - (requiredWithoutPadding + pad);
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    // Positions count from the left or top edge, so both anchors go to that edge, where the size
    // delta equals the child's size.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child->SetAnchors(amin, amax);
    Vector2 sd = child->sizeDelta();
    sd[axis] = size;
    child->SetSizeDelta(sd);
    Vector2 ap = child->anchoredPosition();
    Vector2 pv = child->pivot();
    // The anchored position refers to the pivot, and y grows upwards. Position 20 with size 100
    // and a central pivot becomes 70 on x and -70 on y.
    ap[axis] = axis == 0 ? pos + size * pv.x : -pos - size * (1.0f - pv.y);
    child->SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    // The current size is read before the anchors change, so a stretched child keeps the size it
    // had.
    SetChildAlongAxis(child, axis, pos, child->rect().size()[axis]);
}

// ---------------------------------------------------------------- horizontal / vertical

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* c, int axis, float& min, float& preferred, float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        // A child the group does not control reports its current size as both minimum and
        // preferred, so its own layout values are ignored.
        min = preferred = c->rect().size()[axis];
        flexible = 0;
    } else {
        min = GetMinSize(c, axis);
        preferred = std::max(min, GetPreferredSize(c, axis));
        flexible = GetFlexibleSize(c, axis);
    }
    // Forced expansion gives every child a weight of at least 1. For an uncontrolled child this
    // enlarges its slot, not the child.
    if (expand) flexible = std::max(flexible, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::Total(int axis, int which) {
    auto children = Children();
    bool main = (axis == 1) == _vertical;
    float total = 0;
    for (auto* c : children) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        float v = which == 0 ? mn : which == 1 ? pr : fl;
        // Sizes add up along the stacking axis, while across it the largest child decides. Heights
        // 30 and 50 in a vertical group with spacing 10 and padding 5 + 5 total 100.
        total = main ? total + v : std::max(total, v);
    }
    // Flexible totals are weights, not lengths, so spacing and padding must stay out of them.
    if (which == 2) return total;
    if (main && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
    return total + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) { return Total(axis, 1); }
float HorizontalOrVerticalLayoutGroup::MinSize(int axis) { return Total(axis, 0); }

void HorizontalOrVerticalLayoutGroup::AlongAxis(int axis) {
    auto children = Children();
    float size = Rt()->rect().size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float align = AlignmentOnAxis(axis);
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool main = (axis == 1) == _vertical;
    if (!main) {
        float inner = size - pad;
        for (auto* c : children) {
            float mn, pr, fl;
            ChildSizes(c, axis, mn, pr, fl);
            // A flexible child may fill the inner space; others stop at their preferred size. With
            // size 200 and padding 20, a child with minimum 20 and preferred 100 gets 100, or 180
            // if flexible. ChildSizes keeps preferred at or above minimum, so the clamp bounds
            // stay ordered.
            float required = std::clamp(inner, mn, fl > 0 ? std::max(mn, size) : pr);
            float start = StartOffset(axis, required);
            if (control) SetChildAlongAxis(c, axis, start, required);
            else SetChildAlongAxis(c, axis, start + (required - c->rect().size()[axis]) * align);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float totalPreferred = Total(axis, 1);
    float totalFlexible = Total(axis, 2);
    float surplus = size - totalPreferred;
    float multiplier = 0;
    if (surplus > 0) {
        // The total already contains the padding, and StartOffset adds it again, so it is taken
        // out here.
        if (totalFlexible == 0) pos = StartOffset(axis, totalPreferred - pad);
        else multiplier = surplus / totalFlexible;
    }
    for (auto* c : children) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        // Size 400, preferred total 300 and flexible total 2 give a multiplier of 50, so a child
        // with preferred 100 and weight 1 gets 150. Without a surplus, children keep their
        // preferred sizes and can run past the end.
        float childSize = pr + fl * multiplier;
        if (control) SetChildAlongAxis(c, axis, pos, childSize);
        else SetChildAlongAxis(c, axis, pos + (childSize - c->rect().size()[axis]) * align);
        // Advances by the slot rather than the child's actual size, so uncontrolled children stay
        // within their own slots.
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    // Widths go first so that sizes queried in the vertical pass see the widths just assigned.
    AlongAxis(0);
    AlongAxis(1);
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up so that no child is left over: 7 children in 3 rows need 3 columns.
        columns = std::max(1, (n + count - 1) / count);
    } else {
        float width = Rt()->rect().width;
        // A row has one gap fewer than cells, so one spacing is added before dividing: width 320,
        // cells of 100 and spacing 10 give 330 / 110 = 3. The small constant keeps rounding from
        // losing a column that fits exactly.
        columns = std::max(1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                                          (cellSize.x + spacing.x))));
    }
    rows = std::max(1, (n + columns - 1) / columns);
}

void GridLayoutGroup::SetLayout() {
    auto children = Children();
    int n = static_cast<int>(children.size());
    // An empty grid must leave here, since the clamp below would get an upper bound under its
    // lower one.
    if (n == 0) return;
    int cols, rows;
    CellCounts(n, cols, rows);
    // Unused columns are dropped so that alignment works on the occupied width; the row count then
    // has to be derived again.
    cols = std::clamp(cols, 1, n);
    rows = (n + cols - 1) / cols;
    Vector2 required(static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                     static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y);
    Vector2 start(StartOffset(0, required.x), StartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int x = i % cols, y = i / cols;
        SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

float GridLayoutGroup::PreferredSize(int axis) {
    int n = static_cast<int>(Children().size());
    int count = std::max(1, constraintCount);
    if (axis == 0) {
        int cols;
        if (constraint == Constraint::FixedColumnCount) cols = count;
        else if (constraint == Constraint::FixedRowCount) cols = std::max(1, (n + count - 1) / count);
        else cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        return static_cast<float>(padding.horizontal()) + cellSize.x * static_cast<float>(cols) + spacing.x * static_cast<float>(cols - 1);
    }
    int cols, rows;
    // Unlike the width, a flexible grid's height depends on the columns that fit the current rect.
    CellCounts(n, cols, rows);
    // All the fixed rows are reserved, even when there are too few children to fill them.
    if (constraint == Constraint::FixedRowCount) rows = count;
    return static_cast<float>(padding.vertical()) + cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1);
}

// ---------------------------------------------------------------- fitter and pass

void ContentSizeFitter::Fit() {
    RectTransform* rt = RequireRect(gameObject());
    // The width is applied before the height is measured, which matters for content such as a
    // flexible grid whose height follows its width.
    for (int axis = 0; axis < 2; ++axis) {
        FitMode mode = axis == 0 ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        float size = mode == FitMode::MinSize ? GetMinSize(rt, axis) : GetPreferredSize(rt, axis);
        rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
    }
}

namespace {
void ChildRects(RectTransform* rt, std::vector<RectTransform*>& out) {
    for (GameObject* c : rt->gameObject()->children())
        if (c->activeInHierarchy())
            if (auto* r = c->GetComponent<RectTransform>()) out.push_back(r);
}

void FitTree(RectTransform* rt) {
    std::vector<RectTransform*> kids;
    ChildRects(rt, kids);
    // Children are fitted first because a parent's group may measure their current rects.
    for (auto* k : kids) FitTree(k);
    for (auto* f : rt->gameObject()->GetComponents<ContentSizeFitter>())
        if (f->enabled()) f->Fit();
}

void PlaceTree(RectTransform* rt) {
    // The rect is applied before the group runs, since the group reads its own size to place
    // children.
    rt->Apply();
    if (auto* g = Group(rt)) g->SetLayout();
    std::vector<RectTransform*> kids;
    ChildRects(rt, kids);
    for (auto* k : kids) PlaceTree(k);
    for (auto* s : rt->gameObject()->GetComponents<ScrollRect>())
        if (s->isActiveAndEnabled() && !s->IsDragging()) s->Clamp();
}
}  // namespace

void ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    if (auto* ui = UISystem::Find()) ui->NoteTextsMayBeStale();
    UISystem::RebuildScope scope;  // what the pass moves queues nothing
    // Fitting runs once, before placement, so sizes that groups assign in PlaceTree do not reach
    // the fitters again in this call.
    FitTree(root);
    PlaceTree(root);
}

}  // namespace engine::ui
