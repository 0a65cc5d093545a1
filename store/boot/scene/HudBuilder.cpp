/*
 * Builds the store's touch HUD and its splash screen as trees of UI objects, and draws their
 * sprites into an atlas at run time. BuildHud makes one Builder, which rasterises the atlas, then
 * runs the Build functions in turn; they hang objects under the HUD root and record pointers to
 * them in HudObjects for other code to use. That order matters, since hud.root must exist first
 * and later siblings draw over earlier ones. Each canvas has a ReferenceResolutionRoot that
 * rescales itself when the screen changes, so the layout offsets are in pixels of a 1280 x 720
 * screen.
 */
#include "store/boot/scene/HudBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UIBuild.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;

// ---- reference-resolution root ----

float ReferenceResolutionRoot::ScaleFor(int screenWidth, int screenHeight) {
    // The smaller ratio wins, so the whole reference layout fits on both axes. A 2400 x 1080
    // screen gives min(1.875, 1.5) = 1.5.
    const float scale = std::min(static_cast<float>(screenWidth) / REFERENCE_WIDTH, static_cast<float>(screenHeight) / REFERENCE_HEIGHT);
    // A zero-sized screen would give scale 0, and Apply divides by the result, so 1 is used
    // instead.
    return scale > 0 ? scale : 1.0f;
}

// Can be called any number of times, since each value is set outright from the current screen size
// and nothing accumulates.
void ReferenceResolutionRoot::Apply() {
    engine::Screen& screen = engine::Screen::Current();
    const float scale = ScaleFor(screen.width(), screen.height());
    RectTransform* rt = RequireRect(gameObject());
    rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
    rt->SetPivot(Vector2(0.5f));
    rt->SetAnchoredPosition(Vector2(0));
    // Both anchors are one point, so the size delta is the full size. Dividing by the scale
    // cancels the local scale set next: 2400 x 1080 gives a rectangle of 1600 x 720, which times
    // 1.5 covers the screen exactly.
    rt->SetSizeDelta(Vector2(static_cast<float>(screen.width()), static_cast<float>(screen.height())) / scale);
    transform().SetLocalScale(Vector3(scale, scale, 1));
}

void ReferenceResolutionRoot::Awake() {
    // The token is kept for OnDestroy, because the handler is bound to this object and must not
    // outlive it.
    _subscription = engine::Screen::Current().onSizeChanged.Subscribe(this, &ReferenceResolutionRoot::OnScreenSizeChanged);
    // The event reports later changes only, so the present size has to be applied here.
    Apply();
}

void ReferenceResolutionRoot::OnDestroy() {
    // Zero means that nothing is subscribed. The token is reset at the end, so a second call does
    // nothing.
    if (_subscription == 0) return;
    // At shutdown the engine or its screen service may already be gone, so both are looked up in
    // ways that can return null; then there is nothing left to unsubscribe from.
    if (engine::Engine* e = engine::Engine::CurrentOrNull())
        if (auto* screen = e->FindService<engine::Screen>()) screen->onSizeChanged.UnsubscribeToken(_subscription);
    _subscription = 0;
}

// The new size is ignored because Apply reads it from the current screen.
void ReferenceResolutionRoot::OnScreenSizeChanged(int, int) { Apply(); }

// The HUD's ring sprite ("Ring", 128 px, white, 8 px wide, antialiased). Filling a
// clear circle over a white one blends to white, so the ring is drawn by coverage.
void AddRingSprite(engine::SpriteAtlasBuilder& b) {
    b.AddIcon("Ring", 128, 128, [](engine::PixelCanvas& c) {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Distance from the pixel's centre, hence the added half, to the middle of the
                // sprite.
                const float d = std::hypot(static_cast<float>(x) + 0.5f - 64.0f, static_cast<float>(y) + 0.5f - 64.0f);
                // Distance to the nearer edge of the band between radius 55 and 63, plus a half so
                // that coverage fades over one pixel. At d = 59 it is 4.5, clamped to 1; at d = 63
                // it is 0.5; from d = 63.5 outwards it is 0.
                const float a = std::clamp(std::min(63.0f - d, d - 55.0f) + 0.5f, 0.0f, 1.0f);
                if (a > 0) c.Blend(x, y, Color(1, 1, 1, a));
            }
    });
}

// ---- building blocks ----

namespace {

// Also tints the icons on the light round buttons and the energy count text, so a change here
// reaches beyond the panels.
constexpr Color PANEL_COLOR{0.08f, 0.10f, 0.16f, 0.72f};
constexpr Color BUTTON_COLOR{0.96f, 0.96f, 0.98f, 0.9f};
constexpr Color ACCENT_COLOR{0.27f, 0.74f, 0.96f, 1.0f};
constexpr Color MONEY_COLOR{0.35f, 0.82f, 0.38f, 1.0f};
constexpr Color ENERGY_COLOR{1.0f, 0.78f, 0.16f, 1.0f};
// Alpha is 1 so that nothing of the store shows through the splash.
constexpr Color SPLASH_BACKDROP{0.09f, 0.07f, 0.16f, 1.0f};

constexpr Color MONEY_COLOR_DARK{0.22f, 0.62f, 0.27f, 1.0f};

// Strokes of round-capped segments, blended once by coverage so that joints and
// overlaps stay one even colour.
void StrokeSegments(engine::PixelCanvas& c, const std::vector<std::pair<Vector2, Vector2>>& segments, float thickness, const Color& ink) {
    const float half = thickness * 0.5f;
    // Tests every pixel against every segment, so the cost grows with both; the canvases here are
    // small icons.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float cover = 0;
            for (const auto& [a, b] : segments) {
                const Vector2 ab = b - a;
                const float len2 = glm::dot(ab, ab);
                // Projects the pixel onto the segment. Clamping t to 0..1 measures pixels beyond
                // an end to the end point, which rounds the caps. A zero-length segment would
                // divide by zero, so it takes t = 0 and becomes a dot.
                const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                // With thickness 6, half is 3: a pixel 2.5 away is fully covered, one 3 away half
                // covered, and one 3.5 away not at all.
                cover = std::max(cover, std::clamp(half - glm::length(p - (a + ab * t)) + 0.5f, 0.0f, 1.0f));
            }
            if (cover > 0) c.Blend(x, y, ink.WithAlpha(ink.a * cover));
        }
}

// Points along an arc (degrees, counter-clockwise from +x; y up) as joined segments.
void AddArc(std::vector<std::pair<Vector2, Vector2>>& out, Vector2 centre, float radius, float fromDeg, float toDeg) {
    // The number of chords is fixed whatever the sweep; 250 degrees turn by about 10.4 degrees per
    // chord.
    constexpr int STEPS = 24;
    Vector2 prev;
    for (int i = 0; i <= STEPS; ++i) {
        // If toDeg is below fromDeg the angle decreases and the arc runs clockwise, as the lower
        // bowl of the dollar sign does.
        const float a = glm::radians(fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / STEPS);
        const Vector2 p = centre + radius * Vector2(std::cos(a), std::sin(a));
        // The first point has no predecessor, so 25 points give 24 segments.
        if (i > 0) out.emplace_back(prev, p);
        prev = p;
    }
}

// A dollar sign of the given height centred on (cx, cy): an S of two arcs and a bar.
void DrawDollar(engine::PixelCanvas& c, float cx, float cy, float height, const Color& ink) {
    // With this radius the two bowls stacked together span the height. The upper arc ends at 270
    // degrees and the lower starts at 90, both at (cx, cy), so the S joins there.
    const float r = height * 0.25f;
    std::vector<std::pair<Vector2, Vector2>> s;
    AddArc(s, {cx, cy + r}, r, 20, 270);    // upper bowl, from its right tip round the left
    AddArc(s, {cx, cy - r}, r, 90, -160);   // lower bowl, round the right to its left tip
    // The bar passes the bowls by 0.55 r at both ends: for height 14, r is 3.5 and the bar is 14 +
    // 2 x 1.925 = 17.85 long.
    s.emplace_back(Vector2(cx, cy - height * 0.5f - r * 0.55f), Vector2(cx, cy + height * 0.5f + r * 0.55f));
    StrokeSegments(c, s, height * 0.17f, ink);
}

// An open hand, palm towards the viewer: four fingers, the thumb out to the side.
void DrawOpenHand(engine::PixelCanvas& c) {
    const Color ink = Color::white();
    c.FillRoundedRect(17, 4, 30, 32, 9, ink);  // palm
    struct Finger {
        float x, top;
    };
    constexpr Finger FINGERS[] = {{20, 52}, {28, 57}, {36, 55}, {44, 47}};
    std::vector<std::pair<Vector2, Vector2>> fingers;
    // Fingers start at y = 26, inside the palm, so no gap shows at their base. Centres 8 px apart
    // with strokes 6 px wide leave 2 px between neighbours.
    for (const auto& f : FINGERS) fingers.emplace_back(Vector2(f.x, 26), Vector2(f.x, f.top));
    StrokeSegments(c, fingers, 6, ink);
    StrokeSegments(c, {{Vector2(21, 12), Vector2(9, 30)}}, 7, ink);  // thumb
}

// Plain shapes are white so that the colour given to AddImage tints them; the coin and energy
// icons carry their own colours and are shown with a white tint. The names must match the strings
// passed to AddImage.
std::shared_ptr<engine::SpriteAtlas> BuildHudAtlas() {
    engine::SpriteAtlasBuilder b;
    b.AddCircle("Circle", 128, Color::white());
    AddRingSprite(b);
    b.AddRoundedRect("RoundedRect", 64, 64, 14, Color::white());
    b.AddSolid("Solid", 64, 64, Color::white());  // large enough that stretched edges stay sharp
    b.AddIcon("JumpIcon", 64, 64, [](engine::PixelCanvas& c) {
        // The head of an upward arrow. The shaft reaches y = 32, 2 px past the head's base, so no
        // seam shows.
        c.FillTriangle({8, 30}, {56, 30}, {32, 58}, Color::white());
        c.FillRect(24, 6, 16, 26, Color::white());
    });
    b.AddIcon("HandIcon", 64, 64, DrawOpenHand);
    b.AddIcon("CartIcon", 64, 64, [](engine::PixelCanvas& c) {
        c.DrawLine(4, 56, 14, 56, 4, Color::white());
        c.DrawLine(14, 56, 22, 20, 4, Color::white());
        c.FillRect(20, 20, 36, 26, Color::white());
        c.FillCircle(26, 10, 6, Color::white());
        c.FillCircle(50, 10, 6, Color::white());
    });
    b.AddIcon("CoinIcon", 48, 48, [](engine::PixelCanvas& c) {
        c.FillCircle(24, 24, 23, MONEY_COLOR);
        // The dark disc is covered again out to radius 18, which leaves a dark ring 1.5 px wide.
        c.FillCircle(24, 24, 19.5f, MONEY_COLOR_DARK);
        c.FillCircle(24, 24, 18, MONEY_COLOR);
        DrawDollar(c, 24, 24, 14, Color::white());
    });
    b.AddIcon("EnergyIcon", 48, 48, [](engine::PixelCanvas& c) {
        // Two triangles, one pointing up and one down, overlap in the middle to form a lightning
        // bolt.
        c.FillTriangle({28, 46}, {10, 20}, {26, 22}, ENERGY_COLOR);
        c.FillTriangle({20, 2}, {38, 28}, {22, 26}, ENERGY_COLOR);
    });
    return b.Build("HudShapes");
}

// Constructing a Builder rasterises the whole atlas, so one instance is shared by const reference.
// The static helpers need no sprites.
struct Builder {
    std::shared_ptr<engine::SpriteAtlas> atlas = BuildHudAtlas();

    static GameObject* Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 position) {
        return engine::ui::CreateBox(name, parent, anchor, pivot, size, position);
    }

    // Spans anchorMin..anchorMax of the parent, inset by `inset` reference pixels.
    static GameObject* Area(const std::string& name, GameObject* parent, Vector2 anchorMin = Vector2(0), Vector2 anchorMax = Vector2(1),
                            float inset = 0) {
        return engine::ui::CreateStretched(name, parent, anchorMin, anchorMax, inset);
    }

    // An empty name means no sprite, only the colour. Decoration passes raycastTarget false so
    // that touches reach the control or touch area it lies on.
    Image* AddImage(GameObject* o, const std::string& sprite, Color color, bool raycastTarget = true) const {
        return engine::ui::AddImage(o, sprite.empty() ? nullptr : atlas->GetSprite(sprite), color, raycastTarget);
    }

    static Text* AddText(GameObject* o, const std::string& content, float size, TextAnchor alignment, Color color = Color::white()) {
        return engine::ui::AddText(o, content, size, alignment, color);
    }

    // A round button with an icon in the middle.
    GameObject* RoundButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, float diameter, Vector2 position,
                            const std::string& icon, bool withButton) const {
        GameObject* o = Box(name, parent, anchor, pivot, Vector2(diameter), position);
        Image* background = AddImage(o, "Circle", BUTTON_COLOR);
        if (withButton) o->AddComponent<Button>()->SetTargetGraphic(background);
        GameObject* iconObject = Box("Icon", o, Vector2(0.5f), Vector2(0.5f), Vector2(diameter * 0.5f), Vector2(0));
        AddImage(iconObject, icon, PANEL_COLOR, false);
        return o;
    }

    // A counter panel: icon at the left, value text beside it, tappable.
    GameObject* Counter(const std::string& name, GameObject* parent, Vector2 position, const std::string& icon, const std::string& value,
                        Text*& text) const {
        GameObject* o = Box(name, parent, Vector2(0, 1), Vector2(0, 1), Vector2(230, 56), position);
        Image* background = AddImage(o, "RoundedRect", PANEL_COLOR);
        o->AddComponent<Button>()->SetTargetGraphic(background);
        AddImage(Box("Icon", o, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(40), Vector2(10, 0)), icon, Color::white(), false);
        GameObject* textObject = Area("Text", o);
        RectTransform* rt = textObject->GetComponent<RectTransform>();
        // The text area is stretched, so the offsets are insets. The left one clears the icon, 10
        // + 40 px, plus a gap of 10; in a 230 x 56 panel this leaves 158 x 48 for the text.
        rt->SetOffsetMin(Vector2(60, 4));
        rt->SetOffsetMax(Vector2(-12, -4));
        text = AddText(textObject, value, 30, TextAnchor::MiddleLeft);
        return o;
    }
};

// Returns the object for parenting children and hands back its canvas through the reference, which
// callers point at a HudObjects field.
GameObject* ScreenCanvas(const std::string& name, GameObject* parent, int sortingOrder, Canvas*& canvas) {
    GameObject* o = CreateUIObject(name, parent);
    canvas = o->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(sortingOrder);
    o->AddComponent<GraphicRaycaster>();
    return o;
}

GameObject* ReferenceRoot(const std::string& name, GameObject* canvas) {
    GameObject* o = CreateUIObject(name, canvas);
    // Applied at once so that the root has its scale and size before children are added, without
    // relying on when Awake runs.
    o->AddComponent<ReferenceResolutionRoot>()->Apply();
    return o;
}

void BuildSticks(const Builder& b, HudObjects& hud) {
    hud.joysticks = Builder::Area("Joysticks", hud.root);
    hud.joysticks->AddComponent<CanvasGroup>();

    // The look area takes drags anywhere on the right half; the buttons lie above it.
    hud.rotationJoystick = Builder::Area("RotationJoystick", hud.joysticks, Vector2(0.5f, 0), Vector2(1, 1));
    // Transparent but a raycast target, so the area catches drags without being seen.
    b.AddImage(hud.rotationJoystick, "", Color::clear());

    // The move stick appears where the finger lands in the lower left.
    hud.moveJoystick = Builder::Area("MoveJoystick", hud.joysticks, Vector2(0, 0), Vector2(0.4f, 0.6f));
    b.AddImage(hud.moveJoystick, "", Color::clear());
    // The position is that of the ring's centre, so at first it covers x 80 to 300 and y 60 to 280
    // of the touch area.
    GameObject* background = Builder::Box("Background", hud.moveJoystick, Vector2(0, 0), Vector2(0.5f), Vector2(220), Vector2(190, 170));
    b.AddImage(background, "Ring", Color(1, 1, 1, 0.55f), false);
    hud.moveJoystickBackground = background->GetComponent<RectTransform>();
    // A child of the ring, so moving the ring carries the handle along.
    GameObject* handle = Builder::Box("Handle", background, Vector2(0.5f), Vector2(0.5f), Vector2(96), Vector2(0));
    b.AddImage(handle, "Circle", Color(1, 1, 1, 0.8f), false);
    hud.moveJoystickHandle = handle->GetComponent<RectTransform>();
}

void BuildButtons(const Builder& b, HudObjects& hud) {
    hud.buttons = Builder::Area("Buttons", hud.root);
    hud.buttons->AddComponent<CanvasGroup>();

    hud.jumpButton = b.RoundButton("JumpButton", hud.buttons, Vector2(1, 0), Vector2(1, 0), 130, Vector2(-48, 48), "JumpIcon", true);

    // Pointer down and up reach the interaction component itself, so it has no Button.
    hud.interactionButton =
        b.RoundButton("InteractionButton", hud.buttons, Vector2(1, 0), Vector2(1, 0), 160, Vector2(-200, 150), "HandIcon", false);
    // A negative inset grows the area: 160 + 2 x 8 = 176 px, so the ring stands out around the
    // button.
    GameObject* highlight = Builder::Area("Highlight", hud.interactionButton, Vector2(0), Vector2(1), -8);
    hud.interactionHighlight = b.AddImage(highlight, "Ring", ACCENT_COLOR, false);
    // Moved before the icon among the siblings, so the hand draws over the ring.
    highlight->SetAsFirstSibling();
    highlight->SetActive(false);
    hud.interactionTutorialPosition = Builder::Box("TutorialPosition", hud.interactionButton, Vector2(0.5f), Vector2(0.5f), Vector2(0), Vector2(0));

    hud.shopButton = b.RoundButton("ShopButton", hud.buttons, Vector2(1, 1), Vector2(1, 1), 100, Vector2(-28, -28), "CartIcon", true);

    // Parented to the root rather than to the buttons, so their CanvasGroup does not affect it.
    hud.crossHair = Builder::Box("CrossHairView", hud.root, Vector2(0.5f), Vector2(0.5f), Vector2(18), Vector2(0));
    hud.crossHairImage = b.AddImage(hud.crossHair, "Circle", Color::white(), false);
}

void BuildCounters(const Builder& b, HudObjects& hud) {
    hud.resources = Builder::Area("Resources", hud.root);
    hud.resources->AddComponent<CanvasGroup>();

    // The counters stack from the top: this one covers 28 to 84 px and the next starts at 94,
    // leaving a gap of 10.
    hud.moneyCounter = b.Counter("MoneyCurrencyView", hud.resources, Vector2(28, -28), "CoinIcon", "0 $", hud.moneyText);
    hud.energyCounter = b.Counter("EnergyCurrencyView", hud.resources, Vector2(28, -94), "EnergyIcon", "0", hud.energyText);

    hud.levelView = Builder::Box("ShopLevelUI", hud.resources, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(320, 56), Vector2(0, -28));
    b.AddImage(hud.levelView, "RoundedRect", PANEL_COLOR);
    GameObject* label = Builder::Box("LevelText", hud.levelView, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(136, 44), Vector2(14, 0));
    hud.levelText = Builder::AddText(label, "SHOP LVL 1", 22, TextAnchor::MiddleLeft);
    hud.levelText->SetFontStyle(engine::ui::FontStyle::Bold);
    GameObject* bar = Builder::Box("ExperienceBar", hud.levelView, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(154, 18), Vector2(152, 0));
    b.AddImage(bar, "Solid", Color(1, 1, 1, 0.2f), false);
    // Clips the fill to the bar; otherwise the unfilled part would show to its left, over the
    // level label.
    bar->AddComponent<RectMask2D>();
    // The fill sits left of the bar with its right edge at x = 0; moving x to the
    // bar's width fills the bar.
    GameObject* fill = Builder::Box("Fill", bar, Vector2(0, 0.5f), Vector2(1, 0.5f), Vector2(154, 18), Vector2(0, 0));
    b.AddImage(fill, "Solid", ACCENT_COLOR, false);
    // Half progress is x = 77. The fill and the bar must stay equally wide, or a full bar would
    // not line up.
    hud.experienceSlider = fill->GetComponent<RectTransform>();

    // Covers 96 to 180 px from the top, 12 below the level panel and 10 above the assistant's
    // panel.
    hud.orderDeliveryInfoView =
        Builder::Box("OrderDeliveryInfoView", hud.resources, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(420, 84), Vector2(0, -96));
    b.AddImage(hud.orderDeliveryInfoView, "RoundedRect", PANEL_COLOR);
    GameObject* time = Builder::Box("TimeText", hud.orderDeliveryInfoView, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(170, 60), Vector2(14, 0));
    hud.orderDeliveryTimeText = Builder::AddText(time, "", 28, TextAnchor::MiddleLeft);
    // Measured from the right edge, the ad button takes 12 to 102 px and this one 112 to 222. Its
    // left edge is thus at 198 of 420, clear of the time text, which ends at 184.
    hud.orderDeliverySkipWithEnergyButton =
        Builder::Box("SkipWithEnergyButton", hud.orderDeliveryInfoView, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(110, 60), Vector2(-112, 0));
    Image* skip = b.AddImage(hud.orderDeliverySkipWithEnergyButton, "RoundedRect", ENERGY_COLOR);
    hud.orderDeliverySkipWithEnergyButton->AddComponent<Button>()->SetTargetGraphic(skip);
    hud.orderDeliveryEnergyCountText =
        Builder::AddText(Builder::Area("EnergyCountText", hud.orderDeliverySkipWithEnergyButton), "", 28, TextAnchor::MiddleCenter, PANEL_COLOR);
    hud.orderDeliverySkipWithAdButton =
        Builder::Box("SkipWithAdButton", hud.orderDeliveryInfoView, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(90, 60), Vector2(-12, 0));
    Image* ad = b.AddImage(hud.orderDeliverySkipWithAdButton, "RoundedRect", ACCENT_COLOR);
    hud.orderDeliverySkipWithAdButton->AddComponent<Button>()->SetTargetGraphic(ad);
    Builder::AddText(Builder::Area("AdText", hud.orderDeliverySkipWithAdButton), "AD", 28, TextAnchor::MiddleCenter);
    hud.orderDeliveryInfoView->SetActive(false);
}

void BuildTutorialCanvas(const Builder& b, HudObjects& hud) {
    hud.tutorialCanvas = Builder::Area("TutorialCanvas", hud.root);
    auto* group = hud.tutorialCanvas->AddComponent<CanvasGroup>();
    // The overlay spans the whole screen, so blocking raycasts would cut off the controls beneath
    // it.
    group->SetBlocksRaycasts(false);
    hud.tutorialTint = b.AddImage(Builder::Area("Tint", hud.tutorialCanvas), "", Color(0, 0, 0, 0), false);

    hud.assistantPanel =
        Builder::Box("AssistantPanel", hud.tutorialCanvas, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(760, 110), Vector2(0, -190));
    hud.assistantCanvas = hud.assistantPanel->AddComponent<Canvas>();
    // Order 10 lifts the panel over the rest of the HUD at 0, even over siblings added later,
    // while the splash at 100 still covers it.
    hud.assistantCanvas->SetOverrideSorting(true);
    hud.assistantCanvas->SetSortingOrder(HudObjects::TUTORIAL_ASSISTANT_SORTING_ORDER);
    b.AddImage(hud.assistantPanel, "RoundedRect", PANEL_COLOR, false);
    GameObject* text = Builder::Area("AssistantText", hud.assistantPanel, Vector2(0), Vector2(1), 14);
    hud.assistantText = Builder::AddText(text, "", 30, TextAnchor::MiddleCenter);
    hud.assistantPanel->SetActive(false);
}

// The toast stands in the middle of the screen, between the assistant's panel above
// and the hand button below, so a tutorial's text and a toast both read, at either
// of the toast's scales.
void BuildWarningToast(HudObjects& hud) {
    // On a 720-high root the assistant's panel ends 300 px from the top and the hand button starts
    // at 410. The offset of 5 centres the toast between them at 355, so it covers 319 to 391.
    GameObject* o = Builder::Box("UIWarningScreen", hud.root, Vector2(0.5f), Vector2(0.5f), Vector2(820, 72), Vector2(0, 5));
    hud.warningScreen = o->AddComponent<PayMentModule::View::UIWarningScreen>();
    GameObject* text = Builder::Area("WarningMessage", o);
    hud.warningText = Builder::AddText(text, "", 40, TextAnchor::MiddleCenter, PayMentModule::View::UIWarningScreen::DEFAULT_COLOR);
    hud.warningText->SetRichText(true);
    hud.warningScreen->SetWarningMessage(hud.warningText);
    // Hidden both by zero scale and by being inactive, so showing it takes activation and a scale
    // above zero.
    o->transform().SetLocalScale(Vector3(0));
    o->SetActive(false);
}

void BuildSplash(const Builder& b, GameObject* parent, HudObjects& hud) {
    GameObject* o = ScreenCanvas("SplashCanvas", parent, HudObjects::SPLASH_SORTING_ORDER, hud.splashCanvas);
    hud.splashGroup = o->AddComponent<CanvasGroup>();
    hud.splash = o->AddComponent<SplashModule::SplashCanvas>();

    // The backdrop fills the screen and takes every touch while the splash shows.
    b.AddImage(Builder::Area("Backdrop", o), "", SPLASH_BACKDROP, true);
    // The backdrop hangs directly on the canvas; the title and bar go under this root because
    // their sizes are in reference pixels.
    GameObject* root = ReferenceRoot("SplashRoot", o);
    GameObject* title = Builder::Box("Title", root, Vector2(0.5f), Vector2(0.5f), Vector2(900, 110), Vector2(0, 70));
    hud.splashTitle = Builder::AddText(title, "Lumaro Simulator", 84, TextAnchor::MiddleCenter);
    hud.splashTitle->SetFontStyle(engine::ui::FontStyle::Bold);

    // Anchored a quarter of the way up, 180 px on a 720-high root, so it keeps its relative place
    // on taller ones.
    GameObject* bar = Builder::Box("ProgressBar", root, Vector2(0.5f, 0.25f), Vector2(0.5f), Vector2(560, 22), Vector2(0));
    b.AddImage(bar, "Solid", Color(1, 1, 1, 0.18f), false);
    bar->AddComponent<RectMask2D>();
    // Right edge at the bar's left edge: the slide to x = width fills the bar.
    GameObject* fill = Builder::Box("Fill", bar, Vector2(0, 0.5f), Vector2(1, 0.5f), Vector2(560, 22), Vector2(0));
    b.AddImage(fill, "Solid", ACCENT_COLOR, false);
    // The travel is 560, the bar's width: 40 percent is x = 224.
    hud.splashSlider = fill->GetComponent<RectTransform>();

    hud.splash->SetSliderTransform(hud.splashSlider);
    hud.splash->SetCanvasGroup(hud.splashGroup);
}

}  // namespace

HudObjects BuildHud(GameObject* parent) {
    const Builder b;
    HudObjects hud;
    GameObject* canvas = ScreenCanvas("HudCanvas", parent, HudObjects::HUD_SORTING_ORDER, hud.canvas);
    // Must come before the Build calls, which parent their objects to hud.root.
    hud.root = ReferenceRoot("HudRoot", canvas);

    // Sibling order is draw order: sticks at the back, then buttons and counters,
    // the tutorial overlay, the panels, and the toast in front.
    BuildSticks(b, hud);
    BuildButtons(b, hud);
    BuildCounters(b, hud);
    BuildTutorialCanvas(b, hud);
    hud.panels = Builder::Area("Panels", hud.root);
    BuildWarningToast(hud);
    // Takes parent, not hud.root: the splash has its own root canvas and is placed by sorting
    // order, not by sibling order.
    BuildSplash(b, parent, hud);
    return hud;
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
