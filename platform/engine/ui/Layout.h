#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine::ui {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Overrides the layout sizes of its object (negative = not set).
class LayoutElement : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Layout sizes of a rect: LayoutElement values first, then its layout group, then its
// graphic (image sprite size, text size); 0 when nothing says.
float GetMinSize(RectTransform* rt, int axis);
float GetPreferredSize(RectTransform* rt, int axis);
float GetFlexibleSize(RectTransform* rt, int axis);

// Arranges the active children of its object. Children are anchored to the top-left
// corner and sized and placed by the group during the UI layout pass.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void OnEnable() override;
    void OnDisable() override;

    virtual void SetLayout() = 0;
    virtual float PreferredSize(int axis) = 0;
    virtual float MinSize(int axis) { return PreferredSize(axis); }
    std::vector<RectTransform*> Children() const;

protected:
    RectTransform* Rt() const { return RequireRect(gameObject()); }
    float StartOffset(int axis, float requiredWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;

    void SetLayout() override;
    float PreferredSize(int axis) override;
    float MinSize(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    void ChildSizes(RectTransform* c, int axis, float& min, float& preferred, float& flexible) const;
    float Total(int axis, int which);  // 0 min, 1 preferred, 2 flexible
    void AlongAxis(int axis);
    bool _vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Fixed-size cells filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    float PreferredSize(int axis) override;

private:
    void CellCounts(int n, int& columns, int& rows) const;
};

// Sizes its rect to its own layout size.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit();
    void OnEnable() override;
    void OnDisable() override;
};

// A layout component on o was added, removed, enabled or disabled: queue its rect.
void MarkLayoutComponentChanged(GameObject* o);

// Runs the layout pass for the tree under root now (fitters bottom-up, then groups
// and positions top-down).
void ForceRebuildLayoutImmediate(RectTransform* root);

}  // namespace engine::ui
