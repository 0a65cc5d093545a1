/*
 * Builds the demo scene out of primitives, a sprite sign, a light, a player with a camera and a
 * small HUD, and supplies the per-frame behaviour of its moving parts. BuildDemoScene places the
 * objects in the world and ends with BuildDemoUi, which makes the canvas, the help panel and the
 * move stick. From then on the components run by themselves through Update: Spinner turns the box,
 * DemoPanel waits for Escape and DemoPlayer walks, looks and jumps. The player finds its camera
 * and the stick by lookup on each frame, so neither has to be wired to it.
 */
#include "app/DemoScene.h"

#include <algorithm>

#include "platform/engine/Transform.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/controls/Controls.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/Outline.h"
#include "platform/engine/rendering/SpriteRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"

namespace app {
namespace {

using engine::Color;
using engine::CreateMaterial;
using engine::CreatePrimitive;
using engine::PrimitiveType;

// Turns its object 45 degrees a second whatever the frame rate, since each step is scaled by the
// frame's delta time. A full circle therefore takes 8 seconds.
class Spinner : public engine::Component {
public:
    void Update() override {
        transform().Rotate({0, 45.0f * engine::Time::deltaTime(), 0});
        _elapsed += engine::Time::deltaTime();
        if (_elapsed >= 1.0f) {
            // Subtracting one second instead of resetting to zero carries the remainder over, so
            // the log keeps pace with real time: 1.016 becomes 0.016, not 0. There is at most one
            // log line per frame.
            _elapsed -= 1.0f;
            ++_turns;
            engine::Log::Info("demo: the box has spun for " + std::to_string(_turns) + " s, yaw " +
                              std::to_string(static_cast<int>(transform().eulerAngles().y)) + " degrees");
        }
    }

private:
    float _elapsed = 0;
    int _turns = 0;
};

std::shared_ptr<engine::Sprite> SignSprite() {
    auto tex = std::make_shared<engine::Texture2D>("DemoSign", 64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // The frame is three pixels wide on each side: columns 0 to 2 and 61 to 63, rows 0 to
            // 2 and 29 to 31.
            bool border = x < 3 || y < 3 || x > 60 || y > 28;
            // Integer division groups the pixels into 8 by 8 squares, and the parity of the sum
            // alternates them like a chessboard. Pixel (8, 0) gives 1 + 0, which is odd and light;
            // (8, 8) gives 1 + 1, which is even and dark. The border test comes first when the
            // colour is picked.
            bool stripe = ((x / 8) + (y / 8)) % 2 == 0;
            tex->SetPixel(x, y, border ? Color(1, 1, 1, 1) : stripe ? Color(0.95f, 0.35f, 0.55f, 1) : Color(0.98f, 0.75f, 0.82f, 1));
        }
    tex->Apply();
    return engine::Sprite::Create("DemoSign", tex, engine::Rect(0, 0, 64, 32));
}

namespace ui = engine::ui;

// A rect anchored to a corner of its parent (pivot there too), at an offset in pixels.
ui::RectTransform* Place(engine::GameObject* o, engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size) {
    // With both anchors and the pivot on the same point, the offset runs from the parent's corner
    // to the same corner of this rect. Anchor {0, 1} with offset {24, -24} puts the top left
    // corner 24 pixels right of and 24 below the parent's.
    auto* rt = ui::RequireRect(o);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

// The text hangs from the parent's top left corner, so a negative y offset moves it down. The
// component is returned so that callers can go on to set its colour or alignment.
ui::Text* AddText(engine::GameObject* parent, const std::string& name, const std::string& text, float size, engine::Vector2 offset,
                  engine::Vector2 box) {
    auto* o = ui::CreateUIObject(name, parent);
    Place(o, {0, 1}, offset, box);
    auto* t = o->AddComponent<ui::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    // Text takes no part in raycasts, so a label lying over a button is not itself a target for
    // the pointer.
    t->SetRaycastTarget(false);
    return t;
}

// Escape closes the panel.
class DemoPanel : public engine::Component {
public:
    void Update() override {
        // This component sits on the panel itself, so its own object is the one to switch off. The
        // move stick hangs from the root instead and is not part of what is hidden.
        if (engine::Controls::Current().escapePressed()) gameObject()->SetActive(false);
    }
};

// Builds the HUD as a tree under one canvas root: the panel with its texts, button and ring on one
// side, the move stick on the other. A child's offsets count from its own parent, so moving the
// panel moves all that it holds.
void BuildDemoUi() {
    engine::Engine::Current().Service<ui::EventSystem>();
    auto* root = ui::CreateUIObject("Hud");
    root->AddComponent<ui::Canvas>();
    root->AddComponent<ui::GraphicRaycaster>();

    auto* panel = ui::CreateUIObject("Panel", root);
    Place(panel, {0, 1}, {24, -24}, {470, 250});
    panel->AddComponent<ui::Image>()->SetColor(Color(0.08f, 0.10f, 0.16f, 0.82f));
    panel->AddComponent<DemoPanel>();
    AddText(panel, "Title", "<b>Lumaro Simulator</b>", 34, {20, -16}, {430, 44})->SetColor(Color(1, 0.84f, 0.31f, 1));
    AddText(panel, "Help",
            "<b>W A S D</b> or arrows: walk\n<color=#8FD3FF>Right mouse</color> drag: look\n<b>Space</b>: jump   <b>Esc</b>: close",
            22, {20, -70}, {430, 100});

    auto* button = ui::CreateUIObject("Panel Button", panel);
    Place(button, {0, 0}, {20, 18}, {170, 48});
    button->AddComponent<ui::Image>()->SetColor(Color(0.24f, 0.62f, 0.38f, 1));
    // The listener keeps a plain pointer to the panel. The button is a child of that panel, so the
    // two belong to the same tree.
    button->AddComponent<ui::Button>()->onClick.AddListener([panel] {
        engine::Log::Info("demo: the panel was closed");
        panel->SetActive(false);
    });
    // The label's box has the size of the button, 170 by 48, so centring the text in the box
    // centres it on the button.
    auto* label = AddText(button, "Label", "Close", 24, {0, 0}, {170, 48});
    label->SetAlignment(ui::TextAnchor::MiddleCenter);
    ui::RequireRect(label->gameObject())->SetPivot({0, 1});
    ui::RequireRect(label->gameObject())->SetAnchoredPosition({0, 0});

    // A clock ring: a radial fill over a grey disc.
    auto* ringBack = ui::CreateUIObject("Ring Back", panel);
    Place(ringBack, {1, 0}, {-24, 14}, {56, 56});
    auto* back = ringBack->AddComponent<ui::Image>();
    back->SetColor(Color(0.3f, 0.3f, 0.35f, 1));
    auto* ring = ui::CreateUIObject("Ring", ringBack);
    // Same size as the disc and set on its corner, so the fill covers it exactly and the grey
    // shows only where the fill is missing.
    Place(ring, {0, 0}, {0, 0}, {56, 56});
    auto* fill = ring->AddComponent<ui::Image>();
    fill->SetColor(Color(1, 0.84f, 0.31f, 1));
    fill->SetType(ui::ImageType::Filled);
    fill->SetFillMethod(ui::FillMethod::Radial360);
    // 0.65 of a full turn is 234 degrees; the other 126 degrees stay grey.
    fill->SetFillAmount(0.65f);

    // The move stick: appears where a finger or the mouse lands in the lower left.
    auto* area = ui::CreateUIObject("Move Joystick", root);
    Place(area, {0, 0}, {0, 0}, {420, 320});
    // Alpha 0 keeps the touch area invisible while it still carries an Image. The visible parts of
    // the stick are the two children made below.
    area->AddComponent<ui::Image>()->SetColor(Color(1, 1, 1, 0.0f));
    auto* stick = area->AddComponent<ui::FloatingJoystick>();
    auto* bg = ui::CreateUIObject("Background", area);
    Place(bg, {0.5f, 0.5f}, {0, 0}, {160, 160});
    bg->AddComponent<ui::Image>()->SetColor(Color(1, 1, 1, 0.25f));
    auto* handle = ui::CreateUIObject("Handle", bg);
    Place(handle, {0.5f, 0.5f}, {0, 0}, {70, 70});
    handle->AddComponent<ui::Image>()->SetColor(Color(1, 1, 1, 0.6f));
    // The handle is a child of the background, so it is placed relative to the background's centre
    // and goes along when the background moves.
    stick->SetBackground(ui::RequireRect(bg));
    stick->SetHandle(ui::RequireRect(handle));
}

}  // namespace

// Looks first and walks second: the new yaw is set before forward() and right() are read, so a
// step already follows this frame's turn. Height is then worked out on the same position, which is
// written back once at the end.
void DemoPlayer::Update() {
    auto& controls = engine::Controls::Current();
    const float dt = engine::Time::deltaTime();
    engine::Vector2 look = controls.lookDelta();
    // The look delta is already the movement of one frame, so it is not multiplied by dt. A delta
    // of 100 turns the player 15 degrees.
    _yaw += look.x * 0.15f;
    // Pitch stops 80 degrees either way, short of straight up or down. From 79, a look.y of -20
    // would give 82 and is held at 80.
    _pitch = std::clamp(_pitch - look.y * 0.15f, -80.0f, 80.0f);
    transform().SetEulerAngles({0, _yaw, 0});
    // Only the camera child is pitched, while the body gets the yaw. The body's forward() thus
    // stays level, and looking up neither lifts nor slows the walk. Without a camera child the
    // player still walks and turns.
    if (auto* head = gameObject()->FindChild("Main Camera")) head->transform().SetLocalEulerAngles({_pitch, 0, 0});

    engine::Vector2 m = controls.moveAxis();
    // A held stick replaces the move axis instead of adding to it, so using both at once does not
    // double the speed.
    if (auto* stick = engine::Engine::Current().FindFirst<ui::FloatingJoystick>(); stick && stick->IsHeld()) m = stick->Direction();
    engine::Vector3 p = transform().position() + (transform().forward() * m.y + transform().right() * m.x) * SPEED * dt;
    // A jump starts only at ground level, so it cannot be repeated in the air. Starting at 4.5 m/s
    // against 9.81 m/s², it rises about 1 m and lasts about 0.9 s.
    if (controls.jumpPressed() && p.y <= 0.0f) _vy = 4.5f;
    _vy -= 9.81f * dt;
    p.y = std::max(0.0f, p.y + _vy * dt);
    // On the ground the fall speed is cleared; otherwise gravity would keep adding to it for as
    // long as the player stands.
    if (p.y <= 0.0f) _vy = 0;
    transform().SetPosition(p);
}

void BuildDemoScene(engine::Scene&) {
    auto& settings = engine::LightingSettings::Current();
    settings.SetSky(engine::Sky::Gradient(Color(0.33f, 0.55f, 0.86f, 1), Color(0.86f, 0.90f, 0.96f, 1)));
    settings.SetAmbientLight(Color(0.40f, 0.42f, 0.48f, 1));

    auto* floor = CreatePrimitive(PrimitiveType::Box, "Floor", nullptr, CreateMaterial("Floor", Color(0.62f, 0.60f, 0.56f, 1)));
    floor->transform().SetLocalScale({10, 0.1f, 10});
    // Half of the 0.1 thickness lies below zero, which puts the top of the floor at y = 0, the
    // height DemoPlayer treats as ground.
    floor->transform().SetPosition({0, -0.05f, 0});

    auto* box = CreatePrimitive(PrimitiveType::Box, "Box", nullptr, CreateMaterial("Box", Color(0.95f, 0.55f, 0.20f, 1)));
    box->transform().SetPosition({0, 1, 3});
    box->AddComponent<Spinner>();

    auto* sphere = CreatePrimitive(PrimitiveType::Sphere, "Sphere", nullptr, CreateMaterial("Sphere", Color(0.30f, 0.65f, 0.95f, 1)));
    sphere->transform().SetPosition({-2, 0.5f, 2.5f});
    auto* outline = sphere->AddComponent<engine::Outline>();
    outline->SetColor(Color::green());
    outline->SetWidth(6);

    auto* cylinder = CreatePrimitive(PrimitiveType::Cylinder, "Cylinder", nullptr, CreateMaterial("Cylinder", Color(0.45f, 0.80f, 0.40f, 1)));
    cylinder->transform().SetPosition({2, 0.5f, 2.5f});
    cylinder->transform().SetLocalScale({0.8f, 0.5f, 0.8f});

    auto* capsule = CreatePrimitive(PrimitiveType::Capsule, "Capsule", nullptr, CreateMaterial("Capsule", Color(0.85f, 0.35f, 0.75f, 1)));
    capsule->transform().SetPosition({3.2f, 1, 4.5f});

    // A shelf made of parts: two sides and three boards.
    auto* shelf = engine::GameObject::Create("Shelf");
    shelf->transform().SetPosition({-3.2f, 0, 4.8f});
    // One material serves all the parts of the shelf.
    auto wood = CreateMaterial("Wood", Color(0.72f, 0.52f, 0.34f, 1));
    // Positions are local to the shelf, whose origin is at floor level. A side 1.5 high centred at
    // 0.75 reaches from 0 to 1.5.
    for (float x : {-0.6f, 0.6f}) {
        auto* side = CreatePrimitive(PrimitiveType::Box, "Side", shelf, wood);
        side->transform().SetLocalPosition({x, 0.75f, 0});
        side->transform().SetLocalScale({0.05f, 1.5f, 0.4f});
    }
    for (float y : {0.1f, 0.7f, 1.3f}) {
        auto* board = CreatePrimitive(PrimitiveType::Box, "Board", shelf, wood);
        board->transform().SetLocalPosition({0, y, 0});
        // The boards are 1.2 wide, the distance between the centres of the two sides at -0.6 and
        // 0.6, so their ends meet the sides.
        board->transform().SetLocalScale({1.2f, 0.04f, 0.4f});
    }

    auto* sign = engine::GameObject::Create("Sign");
    sign->transform().SetPosition({0, 2.6f, 5.5f});
    auto* sr = sign->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(SignSprite());
    // Two by one keeps the proportions of the 64 by 32 texture.
    sr->SetSize({2, 1});

    auto* light = engine::GameObject::Create("Directional Light");
    light->transform().SetEulerAngles({50, -30, 0});
    light->AddComponent<engine::Light>();

    auto* player = engine::GameObject::Create("Player");
    player->transform().SetPosition({0, 0, -3});
    player->AddComponent<DemoPlayer>();
    // DemoPlayer::Update looks this child up by name, so a rename here must be made there too. Its
    // local height of 1.6 is the player's eye level.
    auto* cam = engine::GameObject::Create("Main Camera", player);
    cam->transform().SetLocalPosition({0, 1.6f, 0});
    cam->AddComponent<engine::Camera>()->SetMain(true);

    BuildDemoUi();
}

}  // namespace app
