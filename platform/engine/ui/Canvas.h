#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// A surface UI is drawn on. Root screen-space canvases cover the screen in pixels;
// world-space canvases use their own RectTransform. Nested canvases sort with their
// root unless overrideSorting is on.
class Canvas : public Component {
public:
    Canvas() { RectTransform::ComponentsChanged(); }
    ~Canvas() override { RectTransform::ComponentsChanged(); }
    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode m);
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int o) { _sortingOrder = o; }
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool o) { _overrideSorting = o; }
    // Extra vertex channels requested from the renderer (bit flags; informational headless).
    int additionalShaderChannels() const { return _shaderChannels; }
    void SetAdditionalShaderChannels(int flags) { _shaderChannels = flags; }
    static constexpr int CHANNEL_TEXCOORD1 = 1;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose sorting order applies: this one when root or overriding, else the parent's.
    Canvas* SortingCanvas();
    int EffectiveSortingOrder() { return SortingCanvas()->_sortingOrder; }
    bool IsScreenSpace() const { return _renderMode != RenderMode::WorldSpace; }
    RectTransform* rectTransform() const { return RequireRect(gameObject()); }

    // Runs the layout pass (fitters, groups, positions) now.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    int _shaderChannels = 0;
};

// Lets pointer events hit the graphics of the canvas on the same object.
class GraphicRaycaster : public Component {};

// Alpha, interactivity and raycast blocking for a subtree. Alpha 0 still takes pointers.
class CanvasGroup : public Component {
public:
    float alpha() const { return _alpha; }
    void SetAlpha(float a);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { _ignoreParentGroups = v; }

private:
    float _alpha = 1;
    bool _interactable = true, _blocksRaycasts = true, _ignoreParentGroups = false;
};

// Clips raycasts (and drawing) of its descendants to its rect.
class RectMask2D : public Component {};

// Combined CanvasGroup state for an object (its own groups and its ancestors').
float GroupAlpha(const GameObject* o);
bool GroupsAllowInteraction(const GameObject* o);
bool GroupsBlockRaycasts(const GameObject* o);
// Nearest active, enabled canvas on the object or its ancestors.
Canvas* FindCanvas(const GameObject* o);

}  // namespace engine::ui
