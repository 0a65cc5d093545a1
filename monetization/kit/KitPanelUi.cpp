/*
 * Builds panels out of nested stretched rectangles, each placed by minimum and maximum fractions
 * of its parent, so the layout follows the screen size. BuildOverlay must come first: it turns
 * root into a canvas and returns the content box. That box is then passed to AddButton, once for
 * each button in the row. Nothing is kept between calls, so the caller supplies each button's
 * index and the total count.
 */
#include "monetization/kit/KitPanelUi.h"

#include "platform/engine/ui/UIBuild.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"

namespace PyxMonetization::Scripts::Runtime {

using namespace engine;
using namespace engine::ui;

namespace {
GameObject* Stretch(const std::string& name, GameObject* parent, Vector2 min, Vector2 max) {
    return CreateStretched(name, parent, min, max);
}

Text* AddText(GameObject* o, const std::string& content, float size) {
    return engine::ui::AddText(o, content, size);
}
}  // namespace

GameObject* KitPanelUi::BuildOverlay(GameObject& root, const std::string& title, const std::string& message) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(SORTING_ORDER);
    root.AddComponent<GraphicRaycaster>();
    GameObject* shade = Stretch("Shade", &root, Vector2(0), Vector2(1));
    shade->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.75f));  // blocks touches to the game below
    GameObject* content = Stretch("Content", shade, Vector2(0.15f, 0.25f), Vector2(0.85f, 0.75f));
    content->AddComponent<Image>()->SetColor(Color(0.13f, 0.15f, 0.2f, 1));
    // The title, the message and the button row use separate height bands (0.72 to 0.95, 0.35 to
    // 0.72, 0.06 to 0.28). Changing one band means checking the others, or texts and buttons
    // overlap.
    AddText(Stretch("Title", content, Vector2(0.05f, 0.72f), Vector2(0.95f, 0.95f)), title, 40);
    AddText(Stretch("Message", content, Vector2(0.05f, 0.35f), Vector2(0.95f, 0.72f)), message, 26);
    return content;
}

GameObject* KitPanelUi::AddButton(GameObject* content, const std::string& name, const std::string& label, int index, int count, std::function<void()> onClick) {
    // The row spans 0.05 to 0.95 of the box, split evenly, with a 0.02 margin on both sides of a
    // button. For count 2 the width is 0.45: index 0 covers 0.07 to 0.48 and index 1 covers 0.52
    // to 0.93. Count must be at least 1 and index from 0 to count - 1.
    float width = 0.9f / static_cast<float>(count);
    float left = 0.05f + width * static_cast<float>(index);
    GameObject* o = Stretch(name, content, Vector2(left + 0.02f, 0.06f), Vector2(left + width - 0.02f, 0.28f));
    auto* image = o->AddComponent<Image>();
    image->SetColor(Color(0.2f, 0.55f, 0.95f, 1));
    auto* button = o->AddComponent<Button>();
    button->SetTargetGraphic(image);
    button->onClick.AddListener(Delegate<void()>(std::move(onClick)));
    AddText(Stretch("Label", o, Vector2(0), Vector2(1)), label, 28);
    return o;
}

}  // namespace PyxMonetization::Scripts::Runtime
