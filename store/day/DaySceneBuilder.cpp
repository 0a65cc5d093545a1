/*
 * Assembles the day's part of the scene in code, from signs found in the scene and UI objects
 * created under the HUD. One small shape atlas, tinted by the palette, serves the HUD plate, both
 * buttons and the summary window. Each block creates its objects first, then adds the behaviour
 * component, hands it its widgets and stores it in the returned struct. The services those
 * components need are not set here; they arrive through each component's own Construct.
 */
#include "store/day/DaySceneBuilder.h"

#include <memory>
#include <string>

#include "framework/ui/ButtonWidgets.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/UIBuild.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;
using KorvelGames::BaseProject::UI::BaseButtonUI;

namespace {

// The day's palette.
constexpr Color PANEL{0.08f, 0.10f, 0.16f, 0.72f};
constexpr Color WINDOW{0.09f, 0.11f, 0.18f, 0.96f};
constexpr Color BACKDROP{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color ACCENT{0.27f, 0.74f, 0.96f, 1.0f};
constexpr Color GAIN{0.35f, 0.82f, 0.38f, 1.0f};
constexpr Color LOSS{0.95f, 0.38f, 0.34f, 1.0f};
constexpr Color MUTED{1.0f, 1.0f, 1.0f, 0.7f};
constexpr Color SIGN_LETTERS{1.0f, 1.0f, 1.0f, 1.0f};
// Morning, afternoon and evening skies (top, horizon).
const engine::Sky DAY_SKIES[3] = {
    engine::Sky::Gradient(Color{0.40f, 0.62f, 0.90f, 1}, Color{0.82f, 0.88f, 0.96f, 1}),
    engine::Sky::Gradient(Color{0.36f, 0.55f, 0.86f, 1}, Color{0.98f, 0.84f, 0.62f, 1}),
    engine::Sky::Gradient(Color{0.10f, 0.12f, 0.30f, 1}, Color{0.85f, 0.45f, 0.35f, 1}),
};

// The shapes are white so that the colour passed with each image decides how it looks; one sprite
// can then serve several colours.
std::shared_ptr<engine::SpriteAtlas> BuildAtlas() {
    engine::SpriteAtlasBuilder b;
    b.AddRoundedRect("RoundedRect", 64, 64, 14, Color::white());
    b.AddSolid("Solid", 4, 4, Color::white());
    // Drawn at half the window's size: stretched evenly, the corners stay round.
    b.AddRoundedRect("Window", 290, 280, 14, Color::white());
    return b.Build("DayShapes");
}

// Lettering in front of a sign, inside the store; the sign and its letters show together.
void Letter(GameObject* sign, GameObject* root, const std::string& word) {
    GameObject* group = GameObject::Create(sign->name() + "Group", root);
    // Position and scale are read before the sign moves under its group, so the lettering is laid
    // out from the sign's original placement.
    const Vector3 centre = sign->transform().position();
    const Vector3 size = sign->transform().localScale();
    sign->SetParent(group);
    GameObject* canvasObject = CreateUIObject("Letters", group);
    canvasObject->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    // The canvas is laid out at 100 units per world unit and scaled back by 0.01 below, so it
    // covers the sign exactly: a sign 1.2 wide gets a canvas 120 wide, which is 1.2 in the world.
    // The two factors must change together.
    RequireRect(canvasObject)->SetSizeDelta(Vector2(size.x, size.y) * 100.0f);
    // Half the depth reaches the sign's face on the negative z side; the extra 0.01 keeps the
    // letters from lying in the same plane as that face.
    canvasObject->transform().SetPosition(centre - Vector3(0, 0, size.z / 2 + 0.01f));
    canvasObject->transform().SetLocalScale(Vector3(0.01f));
    // The font takes 60% of the canvas height: a sign 0.5 high has a canvas 50 high and letters of
    // size 30.
    Text* t = AddText(CreateStretched("Text", canvasObject), word, size.y * 60.0f, TextAnchor::MiddleCenter, SIGN_LETTERS);
    t->SetFontStyle(FontStyle::Bold);
}

// Adds one line of the summary and returns its value text, which stays empty until the panel fills
// it. Rows are 48 high and 54 apart, so row 0 starts 100 below the window's top and row 5 starts
// at 370 and ends at 418. The button's top edge lies at 456, so a seventh row, ending at 472,
// would run into it.
Text* SummaryRow(GameObject* window, int index, const std::string& label, Color valueColour) {
    GameObject* row = CreateBox(label + "Row", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(500, 48), Vector2(0, -100 - 54.0f * index));
    AddText(CreateStretched("Label", row), label, 28, TextAnchor::MiddleLeft, MUTED);
    return AddText(CreateStretched("Value", row), "", 30, TextAnchor::MiddleRight, valueColour);
}

// Builds the backdrop, which carries the panel component, and the window inside it. The whole
// object is switched off only at the end, once widgets and button are connected.
DayEndPanel* BuildSummary(const std::shared_ptr<engine::SpriteAtlas>& atlas, GameObject* parent) {
    GameObject* o = CreateStretched("DayEndPanel", parent);
    AddImage(o, atlas->GetSprite("Solid"), BACKDROP, true);
    auto* panel = o->AddComponent<DayEndPanel>();
    GameObject* window = CreateBox("Window", o, Vector2(0.5f), Vector2(0.5f), Vector2(580, 560), Vector2(0));
    AddImage(window, atlas->GetSprite("Window"), WINDOW, true);
    window->AddComponent<UI::Panel::PanelScaleAnimation>();
    DayEndPanel::Texts texts;
    texts.dayText = AddText(CreateBox("Title", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(500, 60), Vector2(0, -24)), "Day 1", 42,
                            TextAnchor::MiddleCenter);
    texts.dayText->SetFontStyle(FontStyle::Bold);
    texts.satisfiedCustomers = SummaryRow(window, 0, "Customers served", Color::white());
    texts.income = SummaryRow(window, 1, "Income", GAIN);
    texts.supplyCosts = SummaryRow(window, 2, "Supply costs", LOSS);
    texts.otherCosts = SummaryRow(window, 3, "Other costs", LOSS);
    texts.totalProfit = SummaryRow(window, 4, "Profit", GAIN);
    texts.totalProfit->SetFontStyle(FontStyle::Bold);
    texts.balance = SummaryRow(window, 5, "Balance", Color::white());
    panel->SetTexts(texts);

    GameObject* next = CreateBox("NextDayButton", window, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(300, 76), Vector2(0, 28));
    Image* face = AddImage(next, atlas->GetSprite("RoundedRect"), ACCENT, true);
    auto* button = next->AddComponent<BaseButtonUI>();
    button->SetTargetGraphic(face);
    AddText(CreateStretched("Label", next), "START NEXT DAY", 30, TextAnchor::MiddleCenter)->SetFontStyle(FontStyle::Bold);
    // The listener is bound to this panel instance, so the button must not outlive it; both sit
    // under the same object.
    button->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(panel, &DayEndPanel::EndDay));
    o->SetActive(false);
    return panel;
}

}  // namespace

// Expects the three sign objects to be in the scene under these names, and hud.root to be set. The
// other two HUD parents are optional and fall back to the root.
DaySceneObjects BuildDayScene(StoreScene::SceneBuilder& b, const StoreScene::HudObjects& hud) {
    const auto atlas = BuildAtlas();
    DaySceneObjects out;

    GameObject* signsRoot = b.Find("OpenAndCloseSigns");
    GameObject* openSign = b.Find("OpenSign");
    GameObject* closedSign = b.Find("ClosedSign");
    // Lettering comes first because it creates the group objects that SetSigns is given as the
    // signs' parents.
    Letter(openSign, signsRoot, "OPEN");
    Letter(closedSign, signsRoot, "CLOSED");
    out.signs = signsRoot->AddComponent<OpenAndCloseSigns>();
    // The groups are what gets switched, so each sign and its letters change together. The closed
    // sign itself is the tutorial point, since its own transform carries the position on the wall.
    out.signs->SetSigns(openSign->transform().parent()->gameObject(), closedSign->transform().parent()->gameObject(), closedSign);
    openSign->transform().parent()->gameObject()->SetActive(false);
    // Visibility now rests with the group. The sign itself has to be active, or showing the group
    // would bring up the letters alone.
    openSign->SetActive(true);

    // The scene starts under the first sky; the changer swaps to the others.
    engine::Engine::Current().Service<engine::LightingSettings>().SetSky(DAY_SKIES[0]);
    out.skyboxChanger = GameObject::Create("SkyboxChanger")->AddComponent<SkyboxChanger>();
    // The order must match SkyIndexFor: 0 for the day, 1 for the afternoon, 2 for the evening. The
    // changer counts index 0 as already showing, which is why the first sky is set on the lighting
    // above.
    out.skyboxChanger->SetDaySkyboxMaterials({DAY_SKIES[0], DAY_SKIES[1], DAY_SKIES[2]});

    GameObject* dayView = CreateBox("DayUI", hud.resources ? hud.resources : hud.root, Vector2(0, 1), Vector2(0, 1), Vector2(230, 56),
                                    Vector2(28, -160));
    AddImage(dayView, atlas->GetSprite("RoundedRect"), PANEL, false);
    Text* dayText = AddText(CreateBox("DayText", dayView, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(90, 48), Vector2(14, 0)), "Day 1", 26,
                            TextAnchor::MiddleLeft, ACCENT);
    dayText->SetFontStyle(FontStyle::Bold);
    // Same text as DayUI::GetTimeText(0), so the clock reads correctly for a new day even before
    // its first update.
    Text* timeText = AddText(CreateBox("TimeText", dayView, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(130, 48), Vector2(-12, 0)),
                             " 09:00 AM", 26, TextAnchor::MiddleRight);
    out.dayUI = dayView->AddComponent<DayUI>();
    out.dayUI->SetTexts(dayText, timeText);

    GameObject* endButton = CreateBox("DayEndButton", hud.root, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(280, 80), Vector2(0, 40));
    Image* face = AddImage(endButton, atlas->GetSprite("RoundedRect"), ACCENT, true);
    auto* button = endButton->AddComponent<BaseButtonUI>();
    button->SetTargetGraphic(face);
    AddText(CreateStretched("Label", endButton), "END DAY", 34, TextAnchor::MiddleCenter)->SetFontStyle(FontStyle::Bold);
    out.dayEndButton = endButton->AddComponent<DayEndButton>();
    button->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(out.dayEndButton, &DayEndButton::OnClick));
    // Taking the panels' sibling index puts the button ahead of them in the order, so panels are
    // drawn over it. Sibling indices count within one parent, so this relies on the panels being a
    // child of hud.root.
    if (hud.panels) endButton->SetSiblingIndex(hud.panels->GetSiblingIndex());

    out.dayEndPanel = BuildSummary(atlas, hud.panels ? hud.panels : hud.root);
    return out;
}

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
