#pragma once
#include <memory>
#include <string>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace engine::ui {

// Small builders for UI made in code.

// A UI object spanning anchorMin..anchorMax of its parent, inset by `inset` pixels on every side.
GameObject* CreateStretched(const std::string& name, GameObject* parent, Vector2 anchorMin = Vector2(0), Vector2 anchorMax = Vector2(1),
                            float inset = 0);
// A UI object of a fixed size, placed relative to one anchor point of its parent.
GameObject* CreateBox(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 position);
// An image with a sprite (or none) and a colour.
Image* AddImage(GameObject* o, std::shared_ptr<Sprite> sprite, Color color, bool raycastTarget = true);
// A text that lets touches through.
Text* AddText(GameObject* o, const std::string& content, float size, TextAnchor alignment = TextAnchor::MiddleCenter,
              Color color = Color::white(), FontStyle style = FontStyle::Normal);

}  // namespace engine::ui
