/*
 * Builds the tutorial UI in code: an overlay, a welcome panel and the edge pointer on the HUD. The
 * first two are registered as templates under resource paths, while AttachTutorialCanvas extends
 * HUD objects that already exist. Each builder creates its objects, hides the parts that are shown
 * later, gathers pointers in a References record and hands that to the owning component. The
 * shapes come from one sprite atlas, drawn on demand and shared while something holds it.
 */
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
#include "platform/engine/ui/Selectable.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "store/tutorials/WelcomeTutorialPanel.h"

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
// Opaque here; the overlay sets the image's alpha to 0 after creating it, so the strength of the
// dimming is decided later.
constexpr Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Color CARD_COLOR{0.99f, 0.96f, 0.97f, 1.0f};
constexpr Color CARD_INK{0.22f, 0.12f, 0.20f, 1.0f};
constexpr Color CARD_ACCENT{0.91f, 0.36f, 0.58f, 1.0f};
// The same tone as PANEL_COLOR, slightly more see-through (0.85 against 0.94).
constexpr Color HINT_COLOR{0.09f, 0.11f, 0.18f, 0.85f};

// A pointing hand, index finger up, drawn with an outline so it shows on any colour.
void DrawHand(PixelCanvas& c, const Color& fill, float grow) {
    // Each part grows by the same amount on all sides: its origin moves back by grow and its size
    // gains twice that. With grow 3 the palm goes from x 22, width 44 to x 19, width 50, and its
    // corner radius from 12 to 15.
    c.FillRoundedRect(static_cast<int>(22 - grow), static_cast<int>(6 - grow), static_cast<int>(44 + 2 * grow), static_cast<int>(46 + 2 * grow),
                      12 + grow, fill);
    // The finger spans y 44 to 90 and the palm ends at y 52, so they overlap by 8 and join without
    // a gap.
    c.FillRoundedRect(static_cast<int>(28 - grow), static_cast<int>(44 - grow), static_cast<int>(14 + 2 * grow), static_cast<int>(46 + 2 * grow),
                      7 + grow, fill);
    // The thumb spans x 8 to 26 and reaches 4 into the palm, which begins at x 22.
    c.FillRoundedRect(static_cast<int>(8 - grow), static_cast<int>(22 - grow), static_cast<int>(18 + 2 * grow), static_cast<int>(12 + 2 * grow),
                      6 + grow, fill);
}

std::shared_ptr<SpriteAtlas> TutorialAtlas() {
    // The weak pointer lets callers share a living atlas without keeping it in memory; after the
    // last owner is gone, the next call draws it again.
    static std::weak_ptr<SpriteAtlas> cached;
    if (auto atlas = cached.lock()) return atlas;
    SpriteAtlasBuilder b;
    b.AddIcon("Hand", 72, 96, [](PixelCanvas& c) {
        // The enlarged dark hand must be drawn first; the normal one then covers all but a rim 3
        // pixels wide.
        DrawHand(c, HAND_OUTLINE, 3);
        DrawHand(c, HAND_COLOR, 0);
    });
    b.AddIcon("EdgePointer", 64, 64, [](PixelCanvas& c) {
        // The disc spans y 4 to 52 and the triangle begins at y 44, inside it, so the two merge
        // into a drop with its tip at y 63.
        c.FillCircle(32, 28, 24, POINTER_COLOR);
        c.FillTriangle({14, 44}, {50, 44}, {32, 63}, POINTER_COLOR);
    });
    b.AddIcon("Exclamation", 32, 32, [](PixelCanvas& c) {
        c.FillRoundedRect(13, 11, 6, 18, 3, PANEL_COLOR);
        c.FillCircle(16, 5, 3.5f, PANEL_COLOR);
    });
    b.AddIcon("Arrow", 64, 64, [](PixelCanvas& c) {
        // With y growing upward, as for the raised finger, this arrow points down: its tip is at y
        // 4 and its shaft runs from 34 to 60.
        c.FillTriangle({6, 34}, {58, 34}, {32, 4}, POINTER_COLOR);
        c.FillRect(22, 34, 20, 26, POINTER_COLOR);
    });
    // White shapes take on the colour of the image that uses them, so one sprite can serve
    // differently coloured parts.
    b.AddRoundedRect("Rounded", 64, 64, 16, Color::white());
    // Drawn at half the size they are shown at: stretched evenly, the corners stay round.
    b.AddRoundedRect("Card", 360, 200, 14, Color::white());
    b.AddRoundedRect("HintBox", 210, 45, 12, Color::white());
    // About half of DEFAULT_INFO_WIDTH by DEFAULT_INFO_HEIGHT (1212 by 449); a change to those
    // constants has to be repeated here.
    b.AddRoundedRect("PopUp", 606, 225, 14, Color::white());
    b.AddSolid("Solid", 4, 4, Color::white());
    // The local shared_ptr keeps the new atlas alive until the caller has it; the weak pointer
    // alone would expire at once.
    auto atlas = b.Build("TutorialShapes");
    cached = atlas;
    return atlas;
}

// Images are not raycast targets unless asked for, so decoration does not take taps meant for
// something else.
Image* AddSprite(GameObject* o, const std::string& sprite, Color color, bool raycastTarget = false) {
    return engine::ui::AddImage(o, sprite.empty() ? nullptr : TutorialAtlas()->GetSprite(sprite), color, raycastTarget);
}

void BuildOverlay(GameObject& root) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(InGameTutorialInfoPanel::OVERLAY_SORTING_ORDER);
    // The overlay has a canvas of its own, which needs its own raycaster before its graphics can
    // receive taps.
    root.AddComponent<GraphicRaycaster>();
    auto* panel = root.AddComponent<InGameTutorialInfoPanel>();
    GameObject* layout = CreateUIObject("OverlayRoot", &root);
    layout->AddComponent<ReferenceResolutionRoot>()->Apply();

    InGameTutorialInfoPanel::References r;
    r.canvas = canvas;
    GameObject* background = CreateStretched("Background", layout);
    // A raycast target, so while active the backdrop can catch taps across the layout. It starts
    // both transparent and inactive.
    r.backgroundImage = AddSprite(background, "", BACKDROP_COLOR, true);
    r.backgroundImage->SetAlpha(0);
    background->SetActive(false);

    GameObject* popUp = CreateBox("InfoPopUp", layout, Vector2(0.5f), Vector2(0.5f), Vector2(TutorialInfo::DEFAULT_INFO_WIDTH, TutorialInfo::DEFAULT_INFO_HEIGHT),
                                  Vector2(0));
    AddSprite(popUp, "PopUp", PANEL_COLOR);
    r.infoPopUp = popUp;
    r.infoText = engine::ui::AddText(CreateStretched("InfoText", popUp, Vector2(0), Vector2(1), 24), "", 36, TextAnchor::MiddleCenter, TEXT_COLOR);
    r.infoText->SetRichText(true);
    // The box starts at scale zero as well as inactive, so activating it is not enough to make it
    // visible; it must also be scaled up.
    popUp->transform().SetLocalScale(Vector3(0));
    popUp->SetActive(false);

    r.arrow = CreateBox("Arrow", layout, Vector2(0.5f), Vector2(0.5f), Vector2(72), Vector2(0));
    AddSprite(r.arrow, "Arrow", POINTER_COLOR);
    r.arrow->SetActive(false);

    // The hand's tip is its pivot, so a position names what the finger touches.
    GameObject* hand = CreateBox("Hand", layout, Vector2(0.5f), Vector2(0.42f, 0.98f), Vector2(72, 96), Vector2(0));
    // The pivot falls at about (30, 94) in the 72 by 96 sprite, by the fingertip, whose outline
    // ends at y 93. A redrawn hand needs a new pivot.
    r.handImage = AddSprite(hand, "Hand", Color::white());
    hand->SetActive(false);

    r.pinchObject = CreateBox("Pinch", layout, Vector2(0.5f), Vector2(0.5f), Vector2(120), Vector2(0));
    r.pinchObject->SetActive(false);

    r.tapToContinueText = CreateBox("TapToContinue", layout, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(600, 60), Vector2(0, 40));
    engine::ui::AddText(r.tapToContinueText, "Tap to continue", 30, TextAnchor::MiddleCenter, TEXT_COLOR);
    r.tapToContinueText->SetActive(false);

    GameObject* textBack = CreateBox("TutorialTextBackground", layout, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(760, 80), Vector2(0, 120));
    r.textBackgroundImage = AddSprite(textBack, "HintBox", PANEL_COLOR);
    // The text and its background are hidden by alpha instead of SetActive, so they become visible
    // by raising both alphas.
    r.textBackgroundImage->SetAlpha(0);
    r.tutorialText = engine::ui::AddText(CreateStretched("TutorialText", textBack), "", 34, TextAnchor::MiddleCenter, TEXT_COLOR);
    r.tutorialText->SetAlpha(0);

    panel->SetReferences(r);
    // The parts are hidden one by one as well, so activating the root shows nothing until the
    // panel turns something on.
    root.SetActive(false);
}

// A tappable card: a rounded panel with a title, a line of text and a call to action.
Button* Card(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size, Vector2 position, const std::string& title,
             const std::string& body) {
    GameObject* card = CreateBox(name, parent, anchor, Vector2(0.5f), size, position);
    Image* back = AddSprite(card, "Card", CARD_COLOR, true);
    auto* button = card->AddComponent<Button>();
    // The button is tied to the card's full-size back image, the one made a raycast target, so the
    // whole card can be tapped.
    button->SetTargetGraphic(back);
    // Sized from the card: on the 720 wide welcome card the band is 216 wide, and it hangs 18
    // below the top edge.
    GameObject* band = CreateBox("Band", card, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(size.x * 0.3f, 8), Vector2(0, -18));
    AddSprite(band, "HintBox", CARD_ACCENT);
    GameObject* titleObject = CreateBox("Title", card, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(size.x - 60, 80), Vector2(0, -36));
    Text* titleText = engine::ui::AddText(titleObject, title, 46, TextAnchor::MiddleCenter, CARD_ACCENT, FontStyle::Bold);
    titleText->SetRichText(true);
    GameObject* bodyObject = CreateStretched("Body", card, Vector2(0), Vector2(1), 40);
    // Replaces the even margin of 40 to make room for the other texts. The title ends 36 + 80 =
    // 116 below the top, within the 120 kept free, and the call to action ends 22 + 50 = 72 above
    // the bottom, within the 80. A card 400 high leaves 200 for the body, one 300 high leaves 100.
    bodyObject->GetComponent<RectTransform>()->SetOffsetMax(Vector2(-40, -120));
    bodyObject->GetComponent<RectTransform>()->SetOffsetMin(Vector2(40, 80));
    Text* bodyText = engine::ui::AddText(bodyObject, body, 30, TextAnchor::MiddleCenter, CARD_INK);
    bodyText->SetEnableWordWrapping(true);
    GameObject* cta = CreateBox("TapText", card, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(size.x - 60, 50), Vector2(0, 22));
    engine::ui::AddText(cta, "Tap to continue", 26, TextAnchor::MiddleCenter, CARD_ACCENT);
    card->SetActive(false);
    return button;
}

GameObject* Hint(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position, const std::string& text) {
    GameObject* hint = CreateBox(name, parent, anchor, Vector2(0.5f), Vector2(420, 90), position);
    AddSprite(hint, "HintBox", HINT_COLOR);
    // The hand is centred 44 from the left edge and 48 wide, so it ends at 68; the label starts at
    // 84, leaving a gap of 16.
    GameObject* hand = CreateBox("Hand", hint, Vector2(0, 0.5f), Vector2(0.5f), Vector2(48, 64), Vector2(44, 0));
    AddSprite(hand, "Hand", Color::white());
    GameObject* label = CreateStretched("Text", hint, Vector2(0), Vector2(1), 0);
    label->GetComponent<RectTransform>()->SetOffsetMin(Vector2(84, 0));
    engine::ui::AddText(label, text, 28, TextAnchor::MiddleCenter, TEXT_COLOR);
    hint->SetActive(false);
    return hint;
}

void BuildWelcomePanel(GameObject& root) {
    // Zero offsets between anchors (0, 0) and (1, 1) make the root fill its parent. Unlike the
    // overlay it adds no canvas, so it has to be placed under one to be drawn.
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetAnchors(Vector2(0), Vector2(1));
    rect->SetOffsetMin(Vector2(0));
    rect->SetOffsetMax(Vector2(0));
    auto* panel = root.AddComponent<WelcomeTutorialPanel>();
    WelcomeTutorialPanel::References r;
    r.welcomePanel = Card("WelcomeCard", &root, Vector2(0.5f), Vector2(720, 400), Vector2(0, -20), "Welcome to Lumaro!",
                          "Your very own beauty shop is ready to open. Let's set it up together!");
    r.assistantTutorial = Card("AssistantCard", &root, Vector2(0.5f), Vector2(640, 300), Vector2(0, -60), "I'm your assistant",
                               "Follow my notes at the top of the screen and the pointing hand.");
    // The hints are plain objects without buttons. This one is anchored at three quarters of the
    // width, the next one 330 in and 330 up from the lower left corner.
    r.lookTutorial = Hint("LookTutorial", &root, Vector2(0.75f, 0.5f), Vector2(0, -60), "Drag here to look around");
    r.moveTutorial = Hint("MoveTutorial", &root, Vector2(0, 0), Vector2(330, 330), "Use the stick to move");
    panel->SetReferences(r);
    root.SetActive(false);
}

}  // namespace

void RegisterTutorialTemplates() {
    // The path is the lookup key, so it must match the one under which the panel is requested, and
    // registration has to come before that request.
    engine::Resources::RegisterTemplate("Panels/InGameTutorialInfoPanel", [](GameObject& root) { BuildOverlay(root); });
    engine::Resources::RegisterTemplate("Panels/WelcomeTutorialPanel", [](GameObject& root) { BuildWelcomePanel(root); });
}

TutorialCanvas* AttachTutorialCanvas(const HudObjects& hud) {
    // The HUD's tutorialCanvas must exist; buttons, joysticks and resources are optional, and a
    // missing one leaves its group null or out of the list.
    auto* canvas = hud.tutorialCanvas->AddComponent<TutorialCanvas>();
    TutorialCanvas::References r;
    r.buttonsCanvasGroup = hud.buttons ? hud.buttons->GetComponent<CanvasGroup>() : nullptr;
    r.joystickCanvasGroup = hud.joysticks ? hud.joysticks->GetComponent<CanvasGroup>() : nullptr;
    // The group is added only when found, so otherCanvasGroups receives no null entry here.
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
    // As a child of the pointer the mark moves with it. The offset of -4 centres it on the disc,
    // whose centre is at y 28 in a sprite with its middle at y 32.
    GameObject* mark = CreateBox("ExclamationMark", pointer, Vector2(0.5f), Vector2(0.5f), Vector2(28), Vector2(0, -4));
    AddSprite(mark, "Exclamation", Color::white());
    pointer->SetActive(false);
    r.arrowIndicatorUi = pointer;
    r.exclamationMark = mark;
    canvas->SetReferences(r);
    return canvas;
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
