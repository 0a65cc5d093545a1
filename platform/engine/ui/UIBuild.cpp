/*
 * Builds UI objects in code in two steps: CreateStretched or CreateBox makes an object and places
 * its rect, then AddImage or AddText puts a graphic on it and hands that component back for
 * further changes.
 */
#include "platform/engine/ui/UIBuild.h"

namespace engine::ui {

GameObject* CreateStretched(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, float inset) {
    GameObject* o = CreateUIObject(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(Vector2(0.5f));
    // With spread anchors the size delta is added to the anchored span, so an inset of 10 gives
    // -20 on both axes, 10 off each side around the centred pivot.
    rt->SetSizeDelta(Vector2(-2 * inset));
    rt->SetAnchoredPosition(Vector2(0));
    return o;
}

GameObject* CreateBox(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 position) {
    GameObject* o = CreateUIObject(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return o;
}

Image* AddImage(GameObject* o, std::shared_ptr<Sprite> sprite, Color color, bool raycastTarget) {
    auto* image = o->AddComponent<Image>();
    // With no sprite the setter is skipped, so the new image keeps its initial state.
    if (sprite) image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycastTarget);
    return image;
}

Text* AddText(GameObject* o, const std::string& content, float size, TextAnchor alignment, Color color, FontStyle style) {
    auto* text = o->AddComponent<Text>();
    text->SetText(content);
    text->SetFontSize(size);
    text->SetAlignment(alignment);
    text->SetColor(color);
    text->SetFontStyle(style);
    text->SetRaycastTarget(false);
    return text;
}

}  // namespace engine::ui
