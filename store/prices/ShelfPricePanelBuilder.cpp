/*
 * Builds the price panel's object tree in code: an atlas of plain shapes, a backdrop that carries
 * the panel component, and a window with texts, a slider, an energy row and buttons. Elements the
 * panel works with are collected in a Parts value and handed over by SetParts once the tree is
 * complete, while the buttons call the panel through a captured pointer. The root is deactivated
 * last, so the caller receives a closed panel.
 */
#include "store/prices/ShelfPricePanelBuilder.h"

#include <memory>
#include <string>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIBuild.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

// The HUD's palette: a dark window, white text, the accent for the slider and the
// confirm button, energy in yellow.
constexpr Color WINDOW_COLOR{0.09f, 0.11f, 0.18f, 0.96f};
constexpr Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color TRACK_COLOR{1.0f, 1.0f, 1.0f, 0.22f};
constexpr Color ACCENT_COLOR{0.27f, 0.74f, 0.96f, 1.0f};
constexpr Color BUTTON_COLOR{0.96f, 0.96f, 0.98f, 0.95f};
constexpr Color ICON_COLOR{0.08f, 0.10f, 0.16f, 1.0f};
constexpr Color ENERGY_COLOR{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Color HINT_COLOR{1.0f, 1.0f, 1.0f, 0.7f};
constexpr float WINDOW_WIDTH = 640, WINDOW_HEIGHT = 600;

// The shapes are white so that the image colour alone decides the look: one Track sprite serves
// both the pale background and the accent fill, and one Button sprite serves every button.
std::shared_ptr<engine::SpriteAtlas> BuildAtlas() {
    engine::SpriteAtlasBuilder b;
    b.AddSolid("Solid", 4, 4, Color::white());
    b.AddCircle("Circle", 96, Color::white());
    // Drawn at 320 by 300, half the window's 640 by 600 each way, which takes a quarter of the
    // pixels.
    b.AddRoundedRect("Window", static_cast<int>(WINDOW_WIDTH / 2), static_cast<int>(WINDOW_HEIGHT / 2), 14, Color::white());
    b.AddRoundedRect("Track", 420, 14, 7, Color::white());
    b.AddRoundedRect("Button", 240, 72, 18, Color::white());
    return b.Build("PricePanelShapes");
}

// Anchor and pivot are both at the top centre, so x counts from the parent's middle and y goes
// negative downwards. Position (60, -30) with size (400, 60) covers x from -140 to 260 and y from
// -30 to -90. The text starts empty.
Text* Label(GameObject* parent, const std::string& name, Vector2 position, Vector2 size, float fontSize, TextAnchor anchor,
            Color colour = Color::white()) {
    return AddText(CreateBox(name, parent, Vector2(0.5f, 1), Vector2(0.5f, 1), size, position), "", fontSize, anchor, colour);
}

Button* TextButton(const std::shared_ptr<engine::SpriteAtlas>& atlas, GameObject* parent, const std::string& name, Vector2 position,
                   Vector2 size, const std::string& caption, Color fill, Color captionColour) {
    GameObject* o = CreateBox(name, parent, Vector2(0.5f, 1), Vector2(0.5f, 1), size, position);
    auto* button = o->AddComponent<Button>();
    button->SetTargetGraphic(AddImage(o, atlas->GetSprite("Button"), fill, true));
    // The caption's font size is half the button's height: 64 gives 32, and 76 gives 38.
    AddText(CreateStretched("Caption", o), caption, size.y * 0.5f, TextAnchor::MiddleCenter, captionColour)->SetFontStyle(FontStyle::Bold);
    return button;
}

}  // namespace

ShelfPriceUpdateUIPanel* BuildShelfPriceUpdatePanel(GameObject* panelsRoot) {
    auto atlas = BuildAtlas();
    GameObject* root = CreateStretched("ShelfPriceUpdateUIPanel", panelsRoot);
    AddImage(root, atlas->GetSprite("Solid"), BACKDROP_COLOR, true);
    auto* panel = root->AddComponent<ShelfPriceUpdateUIPanel>();

    GameObject* window = CreateBox("Window", root, Vector2(0.5f), Vector2(0.5f), Vector2(WINDOW_WIDTH, WINDOW_HEIGHT), Vector2(0));
    AddImage(window, atlas->GetSprite("Window"), WINDOW_COLOR, true);
    window->AddComponent<UI::Panel::PanelScaleAnimation>();

    ShelfPriceUpdateUIPanel::Parts parts;
    // Centred on x -200 and 100 wide, the picture ends at -150, which leaves 10 before the name
    // text starts at -140.
    GameObject* imageBox = CreateBox("ProductImage", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(100), Vector2(-200, -30));
    parts.productImage = AddImage(imageBox, nullptr, Color::white(), false);
    parts.productNameText = Label(window, "ProductNameText", Vector2(60, -30), Vector2(400, 60), 36, TextAnchor::MiddleLeft);
    parts.productNameText->SetFontStyle(FontStyle::Bold);
    parts.productCostText = Label(window, "ProductCostText", Vector2(60, -84), Vector2(400, 40), 26, TextAnchor::MiddleLeft, HINT_COLOR);
    parts.marketPriceText = Label(window, "MarketPriceText", Vector2(0, -160), Vector2(560, 40), 28, TextAnchor::MiddleCenter, HINT_COLOR);
    parts.priceText = Label(window, "PriceText", Vector2(0, -210), Vector2(560, 56), 40, TextAnchor::MiddleCenter);
    parts.priceText->SetFontStyle(FontStyle::Bold);
    parts.profitText = Label(window, "ProfitText", Vector2(0, -262), Vector2(560, 40), 28, TextAnchor::MiddleCenter);

    // The slider between the minus and plus buttons.
    GameObject* sliderObject = CreateBox("PriceSlider", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(420, 60), Vector2(0, -320));
    // Fully transparent, so it draws nothing, yet it gives the slider a graphic over its whole 420
    // by 60 area, much taller than the 14 high bar.
    AddImage(sliderObject, nullptr, Color::clear(), true);
    auto* slider = sliderObject->AddComponent<Slider>();
    // The anchors span the slider's full width and the size delta adds 0 to it, so a bar is 420
    // wide and 14 high at mid height. The rect is returned because the slider needs the one of the
    // fill.
    auto bar = [&](const char* name, Color colour) {
        GameObject* o = CreateUIObject(name, sliderObject);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors(Vector2(0, 0.5f), Vector2(1, 0.5f));
        rt->SetPivot(Vector2(0.5f));
        rt->SetSizeDelta(Vector2(0, 14));
        rt->SetAnchoredPosition(Vector2(0));
        AddImage(o, atlas->GetSprite("Track"), colour, false);
        return rt;
    };
    // Created before the fill and the handle, since later siblings are drawn over earlier ones.
    bar("Background", TRACK_COLOR);
    slider->SetFillRect(bar("Fill", ACCENT_COLOR));
    GameObject* handle = CreateBox("Handle", sliderObject, Vector2(0, 0.5f), Vector2(0.5f), Vector2(40), Vector2(0));
    slider->SetTargetGraphic(AddImage(handle, atlas->GetSprite("Circle"), Color::white(), false));
    slider->SetHandleRect(handle->GetComponent<RectTransform>());
    parts.productPriceSlider = slider;

    // At x -260 and 260 with a width of 64, the buttons reach inwards to -228 and 228, which
    // leaves 18 to the slider's ends at -210 and 210.
    Button* minus = TextButton(atlas, window, "DecreaseButton", Vector2(-260, -320), Vector2(64, 64), "-", BUTTON_COLOR, ICON_COLOR);
    Button* plus = TextButton(atlas, window, "IncreaseButton", Vector2(260, -320), Vector2(64, 64), "+", BUTTON_COLOR, ICON_COLOR);
    // The captured pointer is not owning; the buttons sit below the panel's own object, so they
    // are destroyed along with it.
    minus->onClick.AddPersistentListener([panel] { panel->DecreasePrice(); });
    plus->onClick.AddPersistentListener([panel] { panel->IncreasePrice(); });

    // Energy the new price costs beyond the saved one.
    GameObject* energyRow = CreateBox("Energy", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(300, 50), Vector2(0, -400));
    // The label hangs on the row's left edge and the number on its right edge: 190 and 100 in a
    // row of 300 leave a gap of 10, and their alignments bring the two texts together at it.
    AddText(CreateBox("EnergyLabel", energyRow, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(190, 50), Vector2(0)), "ENERGY :", 28,
            TextAnchor::MiddleRight, ENERGY_COLOR);
    parts.energyText = AddText(CreateBox("EnergyText", energyRow, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(100, 50), Vector2(0)), "0", 32,
                               TextAnchor::MiddleLeft, ENERGY_COLOR);
    parts.energyText->SetFontStyle(FontStyle::Bold);

    Button* ok = TextButton(atlas, window, "ConfirmButton", Vector2(0, -480), Vector2(240, 76), "OK", ACCENT_COLOR, Color::white());
    ok->onClick.AddPersistentListener([panel] { panel->OnCompleted(); });
    // Covers x from 252 to 308, which keeps it 12 inside the window's right edge at 320.
    Button* close = TextButton(atlas, window, "CloseButton", Vector2(280, -18), Vector2(56, 56), "X", BUTTON_COLOR, ICON_COLOR);
    // Closes the panel without going through OnCompleted, unlike the OK button.
    close->onClick.AddPersistentListener([panel] { panel->TogglePanel(false); });

    // Comes after the last assignment to parts, because the panel gets its elements from this one
    // call.
    panel->SetParts(parts);
    root->SetActive(false);
    return panel;
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
