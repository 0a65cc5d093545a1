#include "store/tutorials/TutorialTemplates.h"

#include <cmath>
#include <memory>

#include "platform/engine/Resources.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::PixelCanvas;
using engine::SpriteAtlas;
using engine::SpriteAtlasBuilder;
using namespace engine::ui;
using LumaroSimulator::Scripts::Runtime::StoreScene::HudObjects;
using LumaroSimulator::Scripts::Runtime::StoreScene::ReferenceResolutionRoot;

namespace {

// The tutorials' palette: a warm hand that reads on the store's light walls and on
// dark panels alike, and the assistant's green accent.
constexpr Color HAND_COLOR{1.0f, 0.86f, 0.70f, 1.0f};
constexpr Color HAND_OUTLINE{0.20f, 0.14f, 0.10f, 1.0f};
constexpr Color POINTER_COLOR{0.55f, 0.93f, 0.19f, 1.0f};
constexpr Color PANEL_COLOR{0.09f, 0.11f, 0.18f, 0.94f};
constexpr Color TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 1.0f};

// A pointing hand, index finger up, drawn with an outline so it shows on any colour.
void DrawHand(PixelCanvas& c, const Color& fill, float grow) {
    c.FillRoundedRect(static_cast<int>(22 - grow), static_cast<int>(6 - grow), static_cast<int>(44 + 2 * grow), static_cast<int>(46 + 2 * grow),
                      12 + grow, fill);
    c.FillRoundedRect(static_cast<int>(28 - grow), static_cast<int>(44 - grow), static_cast<int>(14 + 2 * grow), static_cast<int>(46 + 2 * grow),
                      7 + grow, fill);
    c.FillRoundedRect(static_cast<int>(8 - grow), static_cast<int>(22 - grow), static_cast<int>(18 + 2 * grow), static_cast<int>(12 + 2 * grow),
                      6 + grow, fill);
}

std::shared_ptr<SpriteAtlas> TutorialAtlas() {
    static std::weak_ptr<SpriteAtlas> cached;
    if (auto atlas = cached.lock()) return atlas;
    SpriteAtlasBuilder b;
    b.AddIcon("Hand", 72, 96, [](PixelCanvas& c) {
        DrawHand(c, HAND_OUTLINE, 3);
        DrawHand(c, HAND_COLOR, 0);
    });
    b.AddIcon("EdgePointer", 64, 64, [](PixelCanvas& c) {
        c.FillCircle(32, 28, 24, POINTER_COLOR);
        c.FillTriangle({14, 44}, {50, 44}, {32, 63}, POINTER_COLOR);
    });
    b.AddIcon("Exclamation", 32, 32, [](PixelCanvas& c) {
        c.FillRoundedRect(13, 11, 6, 18, 3, PANEL_COLOR);
        c.FillCircle(16, 5, 3.5f, PANEL_COLOR);
    });
    b.AddIcon("Arrow", 64, 64, [](PixelCanvas& c) {
        c.FillTriangle({6, 34}, {58, 34}, {32, 4}, POINTER_COLOR);
        c.FillRect(22, 34, 20, 26, POINTER_COLOR);
    });
    b.AddRoundedRect("Rounded", 64, 64, 16, Color::white());
    b.AddSolid("Solid", 4, 4, Color::white());
    auto atlas = b.Build("TutorialShapes");
    cached = atlas;
    return atlas;
}

Image* AddSprite(GameObject* o, const std::string& sprite, Color color, bool raycastTarget = false) {
    return engine::ui::AddImage(o, sprite.empty() ? nullptr : TutorialAtlas()->GetSprite(sprite), color, raycastTarget);
}

void BuildOverlay(GameObject& root) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(InGameTutorialInfoPanel::OVERLAY_SORTING_ORDER);
    root.AddComponent<GraphicRaycaster>();
    auto* panel = root.AddComponent<InGameTutorialInfoPanel>();
    GameObject* layout = CreateUIObject("OverlayRoot", &root);
    layout->AddComponent<ReferenceResolutionRoot>()->Apply();

    InGameTutorialInfoPanel::References r;
    r.canvas = canvas;
    GameObject* background = CreateStretched("Background", layout);
    r.backgroundImage = AddSprite(background, "", BACKDROP_COLOR, true);
    r.backgroundImage->SetAlpha(0);
    background->SetActive(false);

    GameObject* popUp = CreateBox("InfoPopUp", layout, Vector2(0.5f), Vector2(0.5f), Vector2(TutorialInfo::DEFAULT_INFO_WIDTH, TutorialInfo::DEFAULT_INFO_HEIGHT),
                                  Vector2(0));
    AddSprite(popUp, "Rounded", PANEL_COLOR);
    r.infoPopUp = popUp;
    r.infoText = engine::ui::AddText(CreateStretched("InfoText", popUp, Vector2(0), Vector2(1), 24), "", 36, TextAnchor::MiddleCenter, TEXT_COLOR);
    r.infoText->SetRichText(true);
    popUp->transform().SetLocalScale(Vector3(0));
    popUp->SetActive(false);

    r.arrow = CreateBox("Arrow", layout, Vector2(0.5f), Vector2(0.5f), Vector2(72), Vector2(0));
    AddSprite(r.arrow, "Arrow", POINTER_COLOR);
    r.arrow->SetActive(false);

    // The hand's tip is its pivot, so a position names what the finger touches.
    GameObject* hand = CreateBox("Hand", layout, Vector2(0.5f), Vector2(0.42f, 0.98f), Vector2(72, 96), Vector2(0));
    r.handImage = AddSprite(hand, "Hand", Color::white());
    hand->SetActive(false);

    r.pinchObject = CreateBox("Pinch", layout, Vector2(0.5f), Vector2(0.5f), Vector2(120), Vector2(0));
    r.pinchObject->SetActive(false);

    r.tapToContinueText = CreateBox("TapToContinue", layout, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(600, 60), Vector2(0, 40));
    engine::ui::AddText(r.tapToContinueText, "Tap to continue", 30, TextAnchor::MiddleCenter, TEXT_COLOR);
    r.tapToContinueText->SetActive(false);

    GameObject* textBack = CreateBox("TutorialTextBackground", layout, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(760, 80), Vector2(0, 120));
    r.textBackgroundImage = AddSprite(textBack, "Rounded", PANEL_COLOR);
    r.textBackgroundImage->SetAlpha(0);
    r.tutorialText = engine::ui::AddText(CreateStretched("TutorialText", textBack), "", 34, TextAnchor::MiddleCenter, TEXT_COLOR);
    r.tutorialText->SetAlpha(0);

    panel->SetReferences(r);
    root.SetActive(false);
}

}  // namespace

void RegisterTutorialTemplates() {
    engine::Resources::RegisterTemplate("Panels/InGameTutorialInfoPanel", [](GameObject& root) { BuildOverlay(root); });
}

TutorialCanvas* AttachTutorialCanvas(const HudObjects& hud) {
    auto* canvas = hud.tutorialCanvas->AddComponent<TutorialCanvas>();
    TutorialCanvas::References r;
    r.buttonsCanvasGroup = hud.buttons ? hud.buttons->GetComponent<CanvasGroup>() : nullptr;
    r.joystickCanvasGroup = hud.joysticks ? hud.joysticks->GetComponent<CanvasGroup>() : nullptr;
    if (hud.resources)
        if (auto* group = hud.resources->GetComponent<CanvasGroup>()) r.otherCanvasGroups.push_back(group);
    r.canvasGroup = hud.tutorialCanvas->GetComponent<CanvasGroup>();
    r.assistantPanel = hud.assistantPanel;
    r.assistantText = hud.assistantText;
    r.assistantCanvas = hud.assistantCanvas;
    r.tint = hud.tutorialTint;
    if (r.assistantText) r.assistantText->SetRichText(true);

    GameObject* pointer = CreateBox("ArrowIndicatorUI", hud.tutorialCanvas, Vector2(0.5f), Vector2(0.5f), Vector2(64), Vector2(0));
    AddSprite(pointer, "EdgePointer", Color::white());
    GameObject* mark = CreateBox("ExclamationMark", pointer, Vector2(0.5f), Vector2(0.5f), Vector2(28), Vector2(0, -4));
    AddSprite(mark, "Exclamation", Color::white());
    pointer->SetActive(false);
    r.arrowIndicatorUi = pointer;
    r.exclamationMark = mark;
    canvas->SetReferences(r);
    return canvas;
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
