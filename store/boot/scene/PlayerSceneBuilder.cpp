/*
 * Fits the player's controls onto a scene and HUD that already exist, adding components to their
 * objects, creating extra buttons and rings, and binding clicks to component methods.
 * BuildPlayerControls runs the steps in turn, and they fill one PlayerSceneObjects that is
 * returned by value. The interface steps take their parents from HudObjects and share one sprite
 * atlas through Ui, while the body and bin steps look objects up by name in the SceneBuilder.
 * Those names must be recorded before the call: the player's are required, the computer's and the
 * bin's may be absent.
 */
#include "store/boot/scene/PlayerSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/camera/Camera.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/UIBuild.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;

namespace {

constexpr float MOVE_SPEED = 3.5f;
constexpr float JUMP_HEIGHT = 1.2f;  // from the floor the jump starts at the pressed-down speed: about 0.5 m high
constexpr float MOVE_DEAD_ZONE = 0.1f;
// Both points are local to the camera object, so they turn with the view: the hand sits 0.42 below
// the eye and 0.85 along its z axis.
const Vector3 HAND_ANCHOR{0, -0.42f, 0.85f};
const Vector3 THROW_CHECK_POINT{0, -0.2f, 0.9f};
constexpr float THROW_CHECK_SIZE = 1.2f;  // extents; the tested box is half of them

// Tints for the sprites and labels below. PANEL repeats the INK colour at 0.72 alpha, so the scene
// shows through the placement panel.
struct Palette {
    static constexpr Color BUTTON{0.96f, 0.96f, 0.98f, 0.92f};
    static constexpr Color INK{0.08f, 0.10f, 0.16f, 1.0f};
    static constexpr Color PANEL{0.08f, 0.10f, 0.16f, 0.72f};
    static constexpr Color RING{1.0f, 1.0f, 1.0f, 0.95f};
    static constexpr Color WARNING{0.95f, 0.27f, 0.3f, 1.0f};
    static constexpr Color ACCENT{0.27f, 0.74f, 0.96f, 1.0f};
    static constexpr Color PLACE{0.35f, 0.82f, 0.38f, 1.0f};
    static constexpr Color CANCEL{0.93f, 0.36f, 0.38f, 1.0f};
    static constexpr Color SELL{1.0f, 0.78f, 0.16f, 1.0f};
};

// Shapes are drawn white so that the colour given to each Image decides how they look. The names
// here are the keys passed to Ui::Sprite, so renaming one means changing its callers too.
std::shared_ptr<engine::SpriteAtlas> BuildAtlas() {
    engine::SpriteAtlasBuilder b;
    b.AddCircle("Circle", 128, Color::white());
    AddRingSprite(b);
    b.AddRoundedRect("RoundedRect", 64, 64, 14, Color::white());
    return b.Build("PlayerControls");
}

// Holds the atlas for one build: constructing a Ui draws the sprites once, and the helpers then
// only look them up by name.
struct Ui {
    std::shared_ptr<engine::SpriteAtlas> atlas = BuildAtlas();

    Image* Sprite(GameObject* o, const std::string& sprite, Color colour, bool raycast = true) const {
        return AddImage(o, atlas->GetSprite(sprite), colour, raycast);
    }

    // A round button with a short label; `outline` (if asked) is a ring around it, hidden.
    GameObject* RoundButton(const std::string& name, GameObject* parent, Vector2 position, float diameter, const std::string& label,
                            Button*& button, GameObject** outline = nullptr) const {
        // Anchored to the parent's bottom right corner, so a negative x moves the button left and
        // a positive y moves it up.
        GameObject* o = CreateBox(name, parent, Vector2(1, 0), Vector2(1, 0), Vector2(diameter), position);
        Image* background = Sprite(o, "Circle", Palette::BUTTON);
        button = o->AddComponent<Button>();
        // The circle is the target graphic, so the button's state changes show on the background
        // and not on the label.
        button->SetTargetGraphic(background);
        AddText(CreateStretched("Label", o, Vector2(0), Vector2(1), 8), label, 22, TextAnchor::MiddleCenter, Palette::INK, FontStyle::Bold);
        // The negative inset lets the ring reach 7 units past the button on each side, where the
        // positive 8 above keeps the label inside it.
        if (outline) {
            *outline = CreateStretched("Outline", o, Vector2(0), Vector2(1), -7);
            // Raycasts are off so the ring, which is larger than the button, doesn't take touches
            // meant for it or widen its touch area.
            Sprite(*outline, "Ring", Palette::WARNING, false);
            (*outline)->SetAsFirstSibling();
            (*outline)->SetActive(false);
        }
        return o;
    }

    // Anchored to the middle of the panel's left edge, so x is the distance from that edge to the
    // button's left side.
    GameObject* PanelButton(const std::string& name, GameObject* parent, float x, const std::string& label, Color colour,
                            Button*& button) const {
        GameObject* o = CreateBox(name, parent, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(118, 78), Vector2(x, 0));
        Image* background = Sprite(o, "RoundedRect", colour);
        button = o->AddComponent<Button>();
        button->SetTargetGraphic(background);
        AddText(CreateStretched("Label", o, Vector2(0), Vector2(1), 6), label, 24, TextAnchor::MiddleCenter, Palette::INK, FontStyle::Bold);
        return o;
    }
};

// The HUD has already made these objects; this adds the behaviour components and hands them the
// HUD's images. The long-press ring is the one new object. The HUD pointers used here must be set,
// as they are dereferenced directly.
void BuildSticksAndButtons(const Ui& ui, const HudObjects& hud, PlayerSceneObjects& out) {
    out.moveJoystick = hud.moveJoystick->AddComponent<PlayerModule::JoystickModule::MoveJoystick>();
    out.moveJoystick->SetBackground(hud.moveJoystickBackground);
    out.moveJoystick->SetHandle(hud.moveJoystickHandle);
    out.moveJoystick->deadZone = MOVE_DEAD_ZONE;
    out.rotationJoystick = hud.rotationJoystick->AddComponent<PlayerModule::RotationJoystick>();

    out.jumpButton = hud.jumpButton->AddComponent<PlayerModule::JumpButton>();
    // The click is bound only if the HUD object carries a Button; otherwise the JumpButton
    // component is still added, without a click listener.
    if (auto* button = hud.jumpButton->GetComponent<Button>()) button->onClick.AddListener(out.jumpButton, &PlayerModule::JumpButton::OnClicked);

    out.interactionButton = hud.interactionButton->AddComponent<InteractionModule::InteractionButton>();
    out.interactionButton->SetHighlightImage(hud.interactionHighlight);
    out.interactionButton->SetTutorialPosition(hud.interactionTutorialPosition);
    // The ring reaches 14 units outside the interaction button, and its raycasts are off so
    // presses still land on the button beneath.
    GameObject* ring = CreateStretched("LongPressRing", hud.interactionButton, Vector2(0), Vector2(1), -14);
    Image* fill = ui.Sprite(ring, "Ring", Palette::ACCENT, false);
    // A filled radial image shows just a part of the circle, set by the fill amount. Zero makes
    // the ring start invisible, and the indicator gets this image to work with.
    fill->SetType(ImageType::Filled);
    fill->SetFillMethod(FillMethod::Radial360);
    fill->SetFillAmount(0);
    out.longPressIndicator = ring->AddComponent<InteractionModule::LongPressIndicator>();
    out.longPressIndicator->SetImage(fill);

    out.shopButton = hud.shopButton->AddComponent<PlayerModule::ShopButton>();
    out.shopButton->SetButton(hud.shopButton->GetComponent<Button>());

    out.crossHairView = hud.crossHair->AddComponent<InteractionModule::CrossHairView>();
    out.crossHairView->SetImage(hud.crossHairImage);
}

// Four round buttons in a square above the use button; shown while a box is held.
void BuildBoxButtons(const Ui& ui, const HudObjects& hud, PlayerSceneObjects& out) {
    out.boxButtons = CreateStretched("BoxButtons", hud.buttons);
    // Receives each new Button because RoundButton requires a reference. Every call overwrites it,
    // so the listeners below fetch the Button from its own object instead.
    Button* button = nullptr;
    // Columns and rows are 120 apart and the buttons 104 wide, which leaves gaps of 16. In the
    // lower row, Throw covers x from -144 to -40 and Put back from -264 to -160.
    out.placeButton = ui.RoundButton("PlaceButton", out.boxButtons, Vector2(-160, 450), 104, "Place", button);
    out.throwBoxButton = ui.RoundButton("ThrowBoxButton", out.boxButtons, Vector2(-40, 330), 104, "Throw", button, &out.throwBoxOutline);
    out.toggleBoxButton = ui.RoundButton("ToggleBoxButton", out.boxButtons, Vector2(-40, 450), 104, "Open", button, &out.toggleBoxOutline);
    out.putProductAgainButton = ui.RoundButton("PutProductAgainButton", out.boxButtons, Vector2(-160, 330), 104, "Put back", button);
    auto* place = out.placeButton->AddComponent<PlayerModule::PlaceButton>();
    out.placeButton->GetComponent<Button>()->onClick.AddListener(place, &PlayerModule::PlaceButton::OnClick);
    auto* throwBox = out.throwBoxButton->AddComponent<PlayerModule::ThrowBoxButton>();
    throwBox->SetOutline(out.throwBoxOutline);
    out.throwBoxButton->GetComponent<Button>()->onClick.AddListener(throwBox, &PlayerModule::ThrowBoxButton::OnClick);
    auto* toggle = out.toggleBoxButton->AddComponent<PlayerModule::ToggleBoxButton>();
    toggle->SetOutline(out.toggleBoxOutline);
    out.toggleBoxButton->GetComponent<Button>()->onClick.AddListener(toggle, &PlayerModule::ToggleBoxButton::OnClick);
    auto* putBack = out.putProductAgainButton->AddComponent<PlayerModule::PutProductAgainButton>();
    out.putProductAgainButton->GetComponent<Button>()->onClick.AddListener(putBack, &PlayerModule::PutProductAgainButton::PutToBoxAgain);
    // The controller sits on the parent and gets the four buttons, so it must be added after they
    // exist.
    auto* boxUi = out.boxButtons->AddComponent<PlayerModule::BoxUIController>();
    boxUi->SetButtons(out.placeButton, out.throwBoxButton, out.toggleBoxButton, out.putProductAgainButton);
    // Each button is hidden on its own while the parent stays active, so the controller's object
    // is not switched off with them and buttons can be shown one at a time.
    for (GameObject* o : {out.placeButton, out.throwBoxButton, out.toggleBoxButton, out.putProductAgainButton}) o->SetActive(false);
}

// The placement panel along the bottom: turn left, place, cancel, sell, turn right.
void BuildPlacementPanel(const Ui& ui, const HudObjects& hud, PlayerSceneObjects& out) {
    // Stands on the bottom edge, 24 units up and 60 right of the centre.
    GameObject* panel = CreateBox("PlaceableUI", hud.root, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(660, 100), Vector2(60, 24));
    ui.Sprite(panel, "RoundedRect", Palette::PANEL);
    out.placeableUI = panel->AddComponent<PlacementModule::PlaceableUI>();
    auto* ui_ = out.placeableUI;
    Button* b = nullptr;
    // Buttons are 118 wide and placed every 128 units, leaving gaps of 10: the first starts at 12
    // and the last ends at 524 + 118 = 642, inside the panel's 660.
    ui.PanelButton("TurnLeftButton", panel, 12, "Left", Palette::BUTTON, b);
    // Each listener must be added before the next PanelButton call, which points b at a different
    // button.
    b->onClick.AddListener(ui_, &PlacementModule::PlaceableUI::TurnLeft);
    ui.PanelButton("DropButton", panel, 140, "Place", Palette::PLACE, b);
    b->onClick.AddListener(ui_, &PlacementModule::PlaceableUI::Place);
    ui.PanelButton("CancelButton", panel, 268, "Cancel", Palette::CANCEL, b);
    b->onClick.AddListener(ui_, &PlacementModule::PlaceableUI::Cancel);
    ui.PanelButton("SellButton", panel, 396, "Sell", Palette::SELL, b);
    b->onClick.AddListener(ui_, &PlacementModule::PlaceableUI::Sell);
    ui.PanelButton("TurnRightButton", panel, 524, "Right", Palette::BUTTON, b);
    b->onClick.AddListener(ui_, &PlacementModule::PlaceableUI::TurnRight);
}

// Needs "Player" and "PlayerCamera" recorded in the builder, since Find returns null for an
// unknown name and both objects are used at once. Movement and selection are given the same
// CharacterController.
void BuildBody(SceneBuilder& b, PlayerSceneObjects& out) {
    GameObject* body = b.Find("Player");
    GameObject* eye = b.Find("PlayerCamera");
    auto* controller = body->GetComponent<engine::CharacterController>();

    out.playerMovementController = body->AddComponent<PlayerModule::PlayerMovementController>();
    out.playerMovementController->SetCameraTransform(eye);
    out.playerMovementController->SetCharacterController(controller);
    out.playerMovementController->SetMoveSpeed(MOVE_SPEED);
    out.playerMovementController->SetJumpHeight(JUMP_HEIGHT);

    GameObject* hand = GameObject::Create("BoxParent", eye);
    hand->transform().SetLocalPosition(HAND_ANCHOR);
    // PlayerSceneObjects has no field for the hand, so recording it lets other code reach it
    // through Find.
    b.Record("BoxParent", hand);

    GameObject* checkerObject = GameObject::Create("ThrowCollisionChecker", eye);
    checkerObject->transform().SetLocalPosition(THROW_CHECK_POINT);
    out.throwCollisionChecker = checkerObject->AddComponent<PlayerModule::ThrowCollisionChecker>();
    // A layer missing from this list is not in the checker's mask, so a new kind of obstacle on
    // its own layer has to be named here.
    out.throwCollisionChecker->SetLayerMask(engine::LayerMask::GetMask("Default", "Rack", "Shelf", "InteractionBreaker"));
    out.throwCollisionChecker->SetBounds(engine::Bounds{Vector3(0), Vector3(THROW_CHECK_SIZE)});
    // Switched off once configured, so the checker starts inactive; the selection controller below
    // receives it in that state.
    checkerObject->SetActive(false);

    out.playerSelectionController = body->AddComponent<PlayerModule::PlayerSelectionController>();
    out.playerSelectionController->SetBoxParent(hand);
    out.playerSelectionController->SetCharacterController(controller);
    out.playerSelectionController->SetThrowCollisionChecker(out.throwCollisionChecker);
    out.playerSelectionController->SetCamera(eye->GetComponent<engine::Camera>());
}

// The bin takes held boxes; it and the computer outline themselves while focused.
void BuildBin(SceneBuilder& b, PlayerSceneObjects& out) {
    if (GameObject* computer = b.Find("ComputerInteract")) computer->AddComponent<HighlightModule::DefaultMeshHighlightable>();
    GameObject* bin = b.Find("GarbageBin");
    // A scene without a bin is accepted, and garbageBin then stays null in the result, so callers
    // have to test it.
    if (!bin) return;
    out.garbageBin = bin->AddComponent<Garbage::GarbageBinInteractable>();
    out.garbageBin->SetGarbageEntry(b.Find("GarbageEntry"));
    bin->AddComponent<HighlightModule::DefaultMeshHighlightable>();
}

}  // namespace

// Call this after the area builders have recorded the player, camera and bin. The Ui is made first
// because the three interface steps draw from its atlas.
PlayerSceneObjects BuildPlayerControls(SceneBuilder& builder, const HudObjects& hud) {
    const Ui ui;
    PlayerSceneObjects out;
    BuildSticksAndButtons(ui, hud, out);
    BuildBoxButtons(ui, hud, out);
    BuildPlacementPanel(ui, hud, out);
    BuildBody(builder, out);
    BuildBin(builder, out);
    return out;
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
