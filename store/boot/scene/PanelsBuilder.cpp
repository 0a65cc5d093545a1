/*
 * Builds the settings window, adds the shelf price panel beside it, and puts the gear button on
 * the HUD. BuildPanels needs the HudObjects that BuildHud filled, since it parents to hud.panels
 * and hud.buttons. Its Builder rasterises a separate atlas and assembles rows of a label plus a
 * slider or toggle; BuildSettingsPanel stores the resulting controls straight into SettingsPanel's
 * fields. The window is left inactive, and the pointers to it and to the gear's SettingsButton go
 * back in PanelObjects.
 */
#include "store/boot/scene/PanelsBuilder.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "framework/ui/PanelBackButton.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/ui/UIBuild.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/Text.h"
#include "store/prices/ShelfPricePanelBuilder.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;
using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsButton;
using KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel;

namespace {

// The HUD's palette, with a window opaque enough to read over the store.
constexpr Color BUTTON_COLOR{0.96f, 0.96f, 0.98f, 0.9f};
// Opaque, so that icons stay crisp on the light buttons.
constexpr Color ICON_COLOR{0.08f, 0.10f, 0.16f, 1.0f};
constexpr Color ACCENT_COLOR{0.27f, 0.74f, 0.96f, 1.0f};
constexpr Color WINDOW_COLOR{0.09f, 0.11f, 0.18f, 0.96f};
constexpr Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color TRACK_COLOR{1.0f, 1.0f, 1.0f, 0.22f};
constexpr Color HINT_COLOR{1.0f, 1.0f, 1.0f, 0.55f};

// Reference-pixel layout of the settings window.
constexpr float WINDOW_WIDTH = 620, WINDOW_HEIGHT = 580;
// Row i starts at 104 + 64 i px from the window's top. The seventh, i = 6, covers 488 to 548 of
// 580; an eighth would end at 612, outside the window, so adding one means changing the height or
// the spacing.
constexpr float ROW_WIDTH = 540, ROW_HEIGHT = 60, ROW_SPACING = 64, FIRST_ROW_Y = -104;
constexpr float TRACK_WIDTH = 300, TRACK_HEIGHT = 12, HANDLE_SIZE = 34, CHECKBOX_SIZE = 44;
constexpr float GEAR_DIAMETER = 80;

std::shared_ptr<engine::SpriteAtlas> BuildPanelAtlas() {
    engine::SpriteAtlasBuilder b;
    b.AddCircle("Circle", 96, Color::white());
    b.AddSolid("Solid", 4, 4, Color::white());
    // Drawn at half the window's size: stretched evenly, the corners stay round.
    b.AddRoundedRect("Window", static_cast<int>(WINDOW_WIDTH / 2), static_cast<int>(WINDOW_HEIGHT / 2), 14, Color::white());
    // A corner radius of half the height, 6 px, gives the track fully rounded ends. The sizes are
    // cast to whole pixels, so fractional constants would be cut off.
    b.AddRoundedRect("Track", static_cast<int>(TRACK_WIDTH), static_cast<int>(TRACK_HEIGHT), TRACK_HEIGHT / 2, Color::white());
    b.AddRoundedRect("Checkbox", static_cast<int>(CHECKBOX_SIZE), static_cast<int>(CHECKBOX_SIZE), 10, Color::white());
    // Canvas fills blend, so the hub's hole is left unpainted: the rim is a ring of short strokes.
    b.AddIcon("GearIcon", 64, 64, [](engine::PixelCanvas& c) {
        constexpr float PI = 3.14159265f;
        for (int tooth = 0; tooth < 8; ++tooth) {
            const float a = static_cast<float>(tooth) * PI / 4.0f;
            // Eight teeth, 45 degrees apart, run from radius 18 to 29. They start inside the rim,
            // whose outer edge is at 21, so teeth and rim join without a gap.
            c.DrawLine(32 + 18 * std::cos(a), 32 + 18 * std::sin(a), 32 + 29 * std::cos(a), 32 + 29 * std::sin(a), 11, Color::white());
        }
        constexpr int SEGMENTS = 48;
        for (int i = 0; i < SEGMENTS; ++i) {
            const float a0 = static_cast<float>(i) * 2 * PI / SEGMENTS, a1 = static_cast<float>(i + 1) * 2 * PI / SEGMENTS;
            // Strokes 11 wide along radius 15.5 cover 10 to 21 and leave a hole of radius 10. Each
            // spans 7.5 degrees, about 2 px, short enough for the rim to look round.
            c.DrawLine(32 + 15.5f * std::cos(a0), 32 + 15.5f * std::sin(a0), 32 + 15.5f * std::cos(a1), 32 + 15.5f * std::sin(a1), 11, Color::white());
        }
    });
    b.AddIcon("CheckIcon", 64, 64, [](engine::PixelCanvas& c) {
        // Both strokes share the point (26, 18), the low corner of the tick.
        c.DrawLine(12, 33, 26, 18, 9, Color::white());
        c.DrawLine(26, 18, 53, 48, 9, Color::white());
    });
    b.AddIcon("CloseIcon", 64, 64, [](engine::PixelCanvas& c) {
        c.DrawLine(14, 14, 50, 50, 9, Color::white());
        c.DrawLine(14, 50, 50, 14, 9, Color::white());
    });
    return b.Build("PanelShapes");
}

// Construction draws the atlas, so BuildPanels makes one Builder and uses it for both the window
// and the gear.
struct Builder {
    std::shared_ptr<engine::SpriteAtlas> atlas = BuildPanelAtlas();

    static GameObject* Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 position) {
        return engine::ui::CreateBox(name, parent, anchor, pivot, size, position);
    }

    // Spans the parent's width (inset by nothing) at its vertical middle, `height` tall.
    static GameObject* Bar(const std::string& name, GameObject* parent, float height) {
        GameObject* o = CreateUIObject(name, parent);
        RectTransform* rt = o->GetComponent<RectTransform>();
        // The anchors span the parent's width, so the size delta's x is added to that width; 0
        // keeps it exact, 300 px inside a slider.
        rt->SetAnchors(Vector2(0, 0.5f), Vector2(1, 0.5f));
        rt->SetPivot(Vector2(0.5f));
        rt->SetSizeDelta(Vector2(0, height));
        rt->SetAnchoredPosition(Vector2(0));
        return o;
    }

    static GameObject* Stretch(const std::string& name, GameObject* parent) {
        return engine::ui::CreateStretched(name, parent);
    }

    // An empty name gives an image without a sprite, which the sliders use for their invisible
    // touch area.
    Image* AddImage(GameObject* o, const std::string& sprite, Color color, bool raycastTarget) const {
        return engine::ui::AddImage(o, sprite.empty() ? nullptr : atlas->GetSprite(sprite), color, raycastTarget);
    }

    static Text* AddText(GameObject* o, const std::string& content, float size, TextAnchor alignment, Color color = Color::white()) {
        return engine::ui::AddText(o, content, size, alignment, color);
    }

    // One labelled line of the window; the control goes on its right.
    static GameObject* Row(const std::string& name, GameObject* window, int index, const std::string& label) {
        // Anchored to the window's top centre, so y is negative downwards: index 2 gives -104 -
        // 128 = -232.
        GameObject* row = Box(name + "Row", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(ROW_WIDTH, ROW_HEIGHT),
                              Vector2(0, FIRST_ROW_Y - static_cast<float>(index) * ROW_SPACING));
        // The label gets 540 - 300 - 20 = 220 px; a longer text would run towards the control.
        GameObject* text = Box("Label", row, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(ROW_WIDTH - TRACK_WIDTH - 20, ROW_HEIGHT), Vector2(0));
        AddText(text, label, 28, TextAnchor::MiddleLeft);
        return row;
    }

    // A slider whose touch area is the row's right part: a track, the filled part of
    // it and a round handle. Step sliders name their stops under the track.
    Slider* SliderRow(const std::string& name, GameObject* window, int index, const std::string& label,
                      std::initializer_list<const char*> stops = {}) const {
        GameObject* row = Row(name, window, index, label);
        // Shifted left by half a handle, 17 px, because the handle is centred on the track's end
        // at full value and would otherwise stick out of the row. The slider then covers 223 to
        // 523 of 540, just past the label.
        GameObject* o = Box(name + "Slider", row, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(TRACK_WIDTH, ROW_HEIGHT), Vector2(-HANDLE_SIZE / 2, 0));
        // The touch area is the full 60 px row height, far easier to hit than the 12 px track. The
        // parts drawn on it ignore raycasts, so touches land on the slider's own object.
        AddImage(o, "", Color::clear(), true);
        auto* slider = o->AddComponent<Slider>();

        GameObject* track = Bar("Background", o, TRACK_HEIGHT);
        AddImage(track, "Track", TRACK_COLOR, false);
        GameObject* fill = Bar("Fill", o, TRACK_HEIGHT);
        AddImage(fill, "Track", ACCENT_COLOR, false);
        GameObject* handle = Box("Handle", o, Vector2(0, 0.5f), Vector2(0.5f), Vector2(HANDLE_SIZE), Vector2(0));
        slider->SetTargetGraphic(AddImage(handle, "Circle", Color::white(), false));
        slider->SetFillRect(fill->GetComponent<RectTransform>());
        slider->SetHandleRect(handle->GetComponent<RectTransform>());

        // One stop would make the divisor zero, so names need at least two. Three give a step of
        // 0.5 and anchors 0, 0.5 and 1, which is 0, 150 and 300 px along the track. They are
        // labels only; no range or step is set on the slider here.
        if (stops.size() > 1) {
            const float step = 1.0f / static_cast<float>(stops.size() - 1);
            float at = 0;
            for (const char* stop : stops) {
                GameObject* s = Box(std::string("Stop") + stop, o, Vector2(at, 0), Vector2(0.5f, 0), Vector2(80, 20), Vector2(0, -8));
                AddText(s, stop, 17, TextAnchor::MiddleCenter, HINT_COLOR);
                at += step;
            }
        }
        return slider;
    }

    // A checkbox at the row's right end whose tick shows while it is on.
    Toggle* ToggleRow(const std::string& name, GameObject* window, int index, const std::string& label) const {
        GameObject* row = Row(name, window, index, label);
        GameObject* o = Box(name + "Toggle", row, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(CHECKBOX_SIZE), Vector2(0));
        auto* toggle = o->AddComponent<Toggle>();
        toggle->SetTargetGraphic(AddImage(o, "Checkbox", BUTTON_COLOR, true));
        // Leaves a 4 px margin around the tick: 36 px inside the 44 px box.
        GameObject* check = Box("Checkmark", o, Vector2(0.5f), Vector2(0.5f), Vector2(CHECKBOX_SIZE - 8), Vector2(0));
        toggle->SetGraphic(AddImage(check, "CheckIcon", ACCENT_COLOR, false));
        return toggle;
    }

    GameObject* RoundButton(const std::string& name, GameObject* parent, Vector2 anchor, float diameter, Vector2 position, const std::string& icon,
                            Button*& button) const {
        // The anchor doubles as the pivot, so with (1, 1) the position is the gap between the
        // button's corner and the parent's; negative values move it inwards.
        GameObject* o = Box(name, parent, anchor, anchor, Vector2(diameter), position);
        button = o->AddComponent<Button>();
        button->SetTargetGraphic(AddImage(o, "Circle", BUTTON_COLOR, true));
        AddImage(Box("Icon", o, Vector2(0.5f), Vector2(0.5f), Vector2(diameter * 0.56f), Vector2(0)), icon, ICON_COLOR, false);
        return o;
    }
};

// A full-screen backdrop that takes every touch while the window is open, and the
// window centred on it, springing open with its scale part.
PanelObjects BuildSettingsPanel(const Builder& b, const HudObjects& hud) {
    PanelObjects out;
    GameObject* root = Builder::Stretch("SettingsPanel", hud.panels);
    b.AddImage(root, "Solid", BACKDROP_COLOR, true);
    // The panel component sits on the backdrop's object, so switching that object off hides the
    // backdrop and the window together.
    auto* panel = root->AddComponent<SettingsPanel>();

    GameObject* window = Builder::Box("Window", root, Vector2(0.5f), Vector2(0.5f), Vector2(WINDOW_WIDTH, WINDOW_HEIGHT), Vector2(0));
    // A raycast target too, so a touch between the controls stops at the window instead of
    // reaching the backdrop.
    b.AddImage(window, "Window", WINDOW_COLOR, true);
    // Placed on the window rather than the root, so the backdrop does not scale with it.
    window->AddComponent<UI::Panel::PanelScaleAnimation>();

    GameObject* title = Builder::Box("Title", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(360, 64), Vector2(0, -18));
    Builder::AddText(title, "Settings", 44, TextAnchor::MiddleCenter)->SetFontStyle(FontStyle::Bold);
    // Ends at 92 px from the top, 12 above the first row.
    GameObject* rule = Builder::Box("Divider", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(ROW_WIDTH, 2), Vector2(0, -90));
    b.AddImage(rule, "Solid", TRACK_COLOR, false);

    // The index fixes the row's place and must be unique, or two rows would overlap; the order of
    // the calls does not move them.
    panel->_soundSlider = b.SliderRow("Sound", window, 0, "Sound");
    panel->_musicSlider = b.SliderRow("Music", window, 1, "Music");
    panel->_resolutionSlider = b.SliderRow("Resolution", window, 2, "Resolution", {"Low", "Medium", "High"});
    panel->_fpsLimitSlider = b.SliderRow("FpsLimit", window, 3, "Frame Rate", {"30", "60", "120"});
    panel->_sensitivitySlider = b.SliderRow("Sensitivity", window, 4, "Sensitivity");
    panel->_hapticToggle = b.ToggleRow("Haptic", window, 5, "Haptics");
    panel->_shadowsToggle = b.ToggleRow("Shadows", window, 6, "Shadows");

    Button* close = nullptr;
    // Covers 22 to 78 px from the top, so its centre, at 50, lines up with the title's, 18 + 32.
    b.RoundButton("CloseButton", window, Vector2(1, 1), 56, Vector2(-22, -22), "CloseIcon", close);
    panel->_closeButton = close;

    // Hidden only once everything is built, so the window starts closed with its controls already
    // assigned.
    root->SetActive(false);
    out.settingsPanel = panel;
    out.settingsWindow = window;
    return out;
}

}  // namespace

PanelObjects BuildPanels(const HudObjects& hud) {
    const Builder b;
    PanelObjects out = BuildSettingsPanel(b, hud);
    RackModule::BuildShelfPriceUpdatePanel(hud.panels);
    hud.panels->AddComponent<UI::Panel::PanelBackButton>();  // Escape closes the top panel

    // Left of the shop button, centred on the same line.
    Button* button = nullptr;
    // Measured from the top right corner, the shop button covers 28 to 128 px across and is
    // centred 78 px down. The gear starts at 146, a gap of 18, and its centre is at 38 + 40 = 78.
    // Moving or resizing either button means recomputing these offsets.
    GameObject* gear = b.RoundButton("SettingsButton", hud.buttons, Vector2(1, 1), GEAR_DIAMETER, Vector2(-146, -38), "GearIcon", button);
    out.settingsButton = gear->AddComponent<SettingsButton>();
    // SettingsButton sits on the same object as the Button and is given it directly.
    out.settingsButton->_button = button;
    return out;
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
