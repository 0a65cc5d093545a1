/*
 * Builds the checkout's visible parts in code: a world-space display standing on the register, and
 * a HUD layer with the cash drawer, the card keypad and the leave button. BuildCheckoutScene runs
 * the part builders in turn, shares one set of tinted shapes among them, and hands the finished
 * panels to the CashierUIController. The components it creates are returned in
 * CheckoutSceneObjects. Positions are mostly offsets from a parent's top edge, so a negative y
 * goes down.
 */
#include "store/checkout/CheckoutSceneBuilder.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/ButtonWidgets.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/UIBuild.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;
using KorvelGames::BaseProject::UI::BaseButtonUI;
using PaymentModule::CashPaymentModule::UI::CashPaymentButton;
using PaymentModule::CashPaymentModule::UI::CashPaymentPanel;
using CreditCardPaymentModule::UI::PosDeviceButton;
using CreditCardPaymentModule::UI::PosPaymentPanel;

namespace {

// The checkout's palette.
constexpr Color DISPLAY_BACK{0.05f, 0.12f, 0.10f, 1.0f};
constexpr Color DISPLAY_TEXT{0.55f, 1.0f, 0.7f, 1.0f};
constexpr Color DISPLAY_LABEL{0.55f, 0.75f, 0.65f, 1.0f};
constexpr Color DISPLAY_FRAME{0.12f, 0.12f, 0.15f, 1.0f};
constexpr Color PANEL{0.09f, 0.11f, 0.18f, 0.92f};
constexpr Color TRAY{0.22f, 0.17f, 0.13f, 1.0f};
constexpr Color COIN_COPPER{0.80f, 0.50f, 0.28f, 1.0f};
constexpr Color COIN_SILVER{0.80f, 0.82f, 0.86f, 1.0f};
constexpr Color NOTE_GREEN{0.52f, 0.74f, 0.50f, 1.0f};
// Dark lettering for the light faces (notes, digit keys, undo); the red and green keys use white
// instead.
constexpr Color INK{0.10f, 0.12f, 0.14f, 1.0f};
constexpr Color KEY{0.93f, 0.94f, 0.96f, 1.0f};
constexpr Color UNDO{0.98f, 0.78f, 0.26f, 1.0f};
constexpr Color DELETE{0.90f, 0.32f, 0.30f, 1.0f};
constexpr Color COMPLETE{0.30f, 0.76f, 0.40f, 1.0f};
constexpr Color TERMINAL{0.16f, 0.17f, 0.20f, 0.96f};
constexpr Color LEAVE{0.90f, 0.36f, 0.30f, 0.95f};

// World-space pixels per metre of the register's display.
constexpr float DISPLAY_PIXELS_PER_METRE = 1000.0f;
// In canvas pixels: 340 x 200 at 1000 per metre is 0.34 x 0.20 m, which leaves a 0.02 m border
// inside the 0.38 x 0.24 m frame.
constexpr Vector2 DISPLAY_SIZE{340, 200};

// The shapes are white because their colour comes from the image that uses them; one shape can
// then serve keys of different colours.
std::shared_ptr<engine::SpriteAtlas> BuildAtlas() {
    engine::SpriteAtlasBuilder b;
    b.AddCircle("Circle", 96, Color::white());
    b.AddRoundedRect("RoundedRect", 64, 64, 12, Color::white());
    b.AddSolid("Solid", 4, 4, Color::white());
    // Large shapes are drawn at half their on-screen size so their corners stay small.
    b.AddRoundedRect("Drawer", 490, 135, 10, Color::white());
    // Half of the 770 x 246 tray. Resizing the tray, the drawer or the terminal calls for a
    // matching change here, or its corners stretch unevenly.
    b.AddRoundedRect("Tray", 385, 123, 8, Color::white());
    b.AddRoundedRect("Terminal", 160, 295, 12, Color::white());
    return b.Build("CheckoutShapes");
}

// Carries the atlas to the part builders, so the shapes are drawn once per scene build rather than
// once per part.
struct Ui {
    std::shared_ptr<engine::SpriteAtlas> atlas = BuildAtlas();

    // Raycast is off by default, so plain backgrounds do not take clicks; a face that must be
    // pressed passes true.
    Image* Img(GameObject* o, const std::string& sprite, Color c, bool raycast = false) const {
        return AddImage(o, atlas->GetSprite(sprite), c, raycast);
    }
    static Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, TextAnchor anchor, Color c) {
        Text* t = AddText(CreateStretched(name, parent), text, size, anchor, c);
        return t;
    }
    // A pressable key: rounded (or round) face and a label.
    BaseButtonUI* Key(const std::string& name, GameObject* parent, Vector2 size, Vector2 position, Color face, const std::string& text,
                      Color ink, bool round = false, Text** label = nullptr) const {
        // Anchor and pivot are both the top left corner, so position is the key's own top left
        // corner measured from its parent's.
        GameObject* o = CreateBox(name, parent, Vector2(0, 1), Vector2(0, 1), size, position);
        Image* image = Img(o, round ? "Circle" : "RoundedRect", face, true);
        auto* button = o->AddComponent<BaseButtonUI>();
        button->SetTargetGraphic(image);
        // The lettering follows the key's height: 70 gives 29.4. The object name "Label" matters
        // too, as other builders look the text up by it.
        Text* t = Label(o, "Label", text, size.y * 0.42f, TextAnchor::MiddleCenter, ink);
        t->SetFontStyle(FontStyle::Bold);
        // Optional way out for callers that fill in the text later.
        if (label) *label = t;
        return button;
    }
};

// One line of the register display: a label on the left, the value on the right.
Text* DisplayLine(GameObject* screen, const std::string& name, const std::string& label, float y) {
    // 24 less than the display's width leaves a 12 pixel margin on both sides. The callers step y
    // by 46 for rows 40 high, so the fourth row, at -146, ends at 186 of 200.
    GameObject* row = CreateBox(name, screen, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(DISPLAY_SIZE.x - 24, 40), Vector2(0, y));
    AddText(CreateStretched("Label", row), label, 26, TextAnchor::MiddleLeft, DISPLAY_LABEL);
    Text* value = AddText(CreateStretched("Value", row), "", 30, TextAnchor::MiddleRight, DISPLAY_TEXT);
    // Needed for the GIVING line, whose value CashScreen wraps in colour tags; without it the tags
    // would show as text.
    value->SetRichText(true);
    return value;
}

// Stretched over the whole canvas, so the product, cash and card screens lie on top of one another
// and are switched by activating their objects.
GameObject* DisplayScreen(const std::string& name, GameObject* canvas) {
    GameObject* o = CreateStretched(name, canvas);
    return o;
}

// The register's display: a screen on a stand above the register, facing the cashier.
void BuildRegisterDisplay(StoreScene::SceneBuilder& b, const Ui& ui, CheckoutSceneObjects& out) {
    // The counter and the register must already be in the scene, since the display is placed from
    // their transforms.
    GameObject* counter = b.Find("Counter");
    GameObject* reg = b.Find("Register");
    const float yaw = counter->transform().eulerAngles().y;
    // Half the scale is half the height only for a mesh one unit high with its origin at the
    // centre, as a block is.
    const Vector3 top = reg->transform().position() + Vector3(0, reg->transform().localScale().y / 2, 0);
    // The cashier stands on the counter's local -Z side; turning the direction to world space
    // keeps the display right for a rotated counter.
    const Vector3 towardCashier = counter->transform().TransformDirection(Vector3(0, 0, -1));

    // A block is placed by its centre: at 0.06 with a height of 0.12 the stand rests exactly on
    // the register's top.
    b.Block(counter, "DisplayStand", top + Vector3(0, 0.06f, 0), Vector3(0.05f, 0.12f, 0.05f), DISPLAY_FRAME, "Default", false, yaw);
    // The frame spans 0.10 to 0.34 above the register, so it overlaps the stand's top by 0.02 and
    // no gap shows.
    const Vector3 screenCentre = top + Vector3(0, 0.22f, 0);
    b.Block(counter, "DisplayFrame", screenCentre, Vector3(0.38f, 0.24f, 0.03f), DISPLAY_FRAME, "Default", false, yaw);

    GameObject* canvasObject = CreateUIObject("RegisterDisplay", counter);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    RectTransform* rt = RequireRect(canvasObject);
    rt->SetSizeDelta(DISPLAY_SIZE);
    rt->SetPivot(Vector2(0.5f));
    // The frame's face is 0.015 from its centre, so 0.017 puts the canvas 0.002 in front of it; at
    // equal depth the two would flicker.
    canvasObject->transform().SetPosition(screenCentre + towardCashier * 0.017f);
    canvasObject->transform().SetRotation(counter->transform().rotation());
    canvasObject->transform().SetLocalScale(Vector3(1.0f / DISPLAY_PIXELS_PER_METRE));
    // Created before the screens, so it is drawn beneath them.
    ui.Img(CreateStretched("Back", canvasObject), "Solid", DISPLAY_BACK);

    GameObject* product = DisplayScreen("ProductScreen", canvasObject);
    AddText(CreateBox("Title", product, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(DISPLAY_SIZE.x, 50), Vector2(0, -14)), "TOTAL", 28,
            TextAnchor::MiddleCenter, DISPLAY_LABEL);
    Text* total = AddText(CreateBox("Total", product, Vector2(0.5f), Vector2(0.5f), Vector2(DISPLAY_SIZE.x, 90), Vector2(0, -20)), "", 64,
                          TextAnchor::MiddleCenter, DISPLAY_TEXT);
    total->SetFontStyle(FontStyle::Bold);
    out.productScreen = product->AddComponent<View::ProductScreen>();
    out.productScreen->SetCashValueText(total);
    out.productScreen->InitializeScreen(false);

    GameObject* cash = DisplayScreen("CashScreen", canvasObject);
    Text* cashTotal = DisplayLine(cash, "TotalLine", "TOTAL", -8);
    Text* received = DisplayLine(cash, "ReceivedLine", "CASH", -54);
    Text* change = DisplayLine(cash, "ChangeLine", "CHANGE", -100);
    Text* giving = DisplayLine(cash, "GivingLine", "GIVING", -146);
    out.cashScreen = cash->AddComponent<View::CashScreen>();
    out.cashScreen->SetTexts(cashTotal, received, change, giving);

    GameObject* card = DisplayScreen("CreditCardScreen", canvasObject);
    AddText(CreateBox("Title", card, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(DISPLAY_SIZE.x, 50), Vector2(0, -14)), "CARD PAYMENT", 28,
            TextAnchor::MiddleCenter, DISPLAY_LABEL);
    Text* due = AddText(CreateBox("Due", card, Vector2(0.5f), Vector2(0.5f), Vector2(DISPLAY_SIZE.x, 90), Vector2(0, -20)), "", 64,
                        TextAnchor::MiddleCenter, DISPLAY_TEXT);
    due->SetFontStyle(FontStyle::Bold);
    out.creditCardScreen = card->AddComponent<View::CreditCardScreen>();
    out.creditCardScreen->SetTextValue(due);
    card->SetActive(false);
}

// The cash drawer: a tray with the coins in front and the notes behind, and the
// undo, delete and complete keys on the right.
CashPaymentPanel* BuildCashDrawer(const Ui& ui, GameObject* parent) {
    GameObject* o = CreateBox("CashPaymentPanel", parent, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(980, 270), Vector2(0, 18));
    ui.Img(o, "Drawer", PANEL);
    auto* panel = o->AddComponent<CashPaymentPanel>();
    // Inset by 12: 270 - 24 gives the height 246. The tray ends at x 782, just short of the keys
    // at 790.
    GameObject* tray = CreateBox("Tray", o, Vector2(0, 1), Vector2(0, 1), Vector2(770, 246), Vector2(12, -12));
    ui.Img(tray, "Tray", TRAY);

    std::vector<CashPaymentButton*> buttons;
    const auto& values = CashPaymentPanel::COST_VALUES_AS_CENTS;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int cents = values[i];
        const bool coin = cents < 100;
        // Relies on exactly five values below 100 at the front of the list: 500 has index 6 and
        // lands in note column 1. Adding a coin means changing the 5 as well.
        const std::size_t column = coin ? i : i - 5;
        const Vector2 size = coin ? Vector2(104) : Vector2(136, 96);
        const float step = 150;
        // A coin is 104 wide and a note 136, so the extra 16 centres the coin in the note's
        // column. The 25 coin, at index 3, gets x = 22 + 450 + 16 = 488.
        const Vector2 position = coin ? Vector2(22 + static_cast<float>(column) * step + 16, -132) : Vector2(22 + static_cast<float>(column) * step, -14);
        // By value, 1 is copper, 5 to 50 are silver and 100 upward are green notes.
        const Color face = coin ? (cents < 5 ? COIN_COPPER : COIN_SILVER) : NOTE_GREEN;
        // The label starts empty; CashPaymentButton::Initialize writes the amount once the panel
        // starts.
        BaseButtonUI* key = ui.Key("Cash_" + std::to_string(cents), tray, size, position, face, "", INK, coin);
        auto* button = key->gameObject()->AddComponent<CashPaymentButton>();
        button->SetParts(key->gameObject()->FindChild("Label")->GetComponent<Text>(), key);
        buttons.push_back(button);
    }
    // The order must stay that of COST_VALUES_AS_CENTS, because the panel gives out values by
    // position and not by the buttons' names.
    panel->SetCashPaymentButtons(buttons);

    BaseButtonUI* undo = ui.Key("UndoButton", o, Vector2(180, 70), Vector2(790, -12), UNDO, "UNDO", INK);
    BaseButtonUI* del = ui.Key("DeleteButton", o, Vector2(180, 70), Vector2(790, -100), DELETE, "CLEAR", Color::white());
    BaseButtonUI* complete = ui.Key("CompleteButton", o, Vector2(180, 70), Vector2(790, -188), COMPLETE, "DONE", Color::white());
    // The three arguments have the same type, so a swapped order would still compile; complete
    // comes first here, though it is built last.
    panel->SetButtons(complete, undo, del);
    // Stays hidden until CashierUIController opens it for a cash payment.
    o->SetActive(false);
    return panel;
}

// The card terminal: a display over a grid of digit keys, with undo, delete and
// complete.
PosPaymentPanel* BuildCardKeypad(const Ui& ui, GameObject* parent) {
    constexpr float SIDE = 84, GAP = 12, PAD = 18;
    // Three keys, two gaps and the padding on both sides: 36 + 252 + 24 = 312.
    const float width = PAD * 2 + SIDE * 3 + GAP * 2;
    GameObject* o = CreateBox("PosPaymentPanel", parent, Vector2(1, 0.5f), Vector2(1, 0.5f), Vector2(width, 590), Vector2(-28, -40));
    ui.Img(o, "Terminal", TERMINAL);
    auto* panel = o->AddComponent<PosPaymentPanel>();
    GameObject* screen = CreateBox("Display", o, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(SIDE * 3 + GAP * 2, 80), Vector2(0, -PAD));
    ui.Img(screen, "RoundedRect", DISPLAY_BACK);
    Text* display = AddText(CreateStretched("Text", screen, Vector2(0), Vector2(1), 12), "0", 44, TextAnchor::MiddleRight, DISPLAY_TEXT);

    // Top left corner of a grid cell. The 96 clears the 80 high display plus a gap of 16; column
    // 1, row 3 gives x = 18 + 96 = 114 and y = -(18 + 96 + 288) = -402.
    auto at = [&](int column, int row) {
        return Vector2(PAD + static_cast<float>(column) * (SIDE + GAP), -(PAD + 96 + static_cast<float>(row) * (SIDE + GAP)));
    };
    std::vector<PosDeviceButton*> digits;
    auto digit = [&](int d, int column, int row) {
        Text* label = nullptr;
        BaseButtonUI* key = ui.Key("Digit_" + std::to_string(d), o, Vector2(SIDE), at(column, row), KEY, "", INK, false, &label);
        auto* button = key->gameObject()->AddComponent<PosDeviceButton>();
        button->SetParts(d, label, key);
        digits.push_back(button);
    };
    // Three to a row from the top left: 6 gives column 5 % 3 = 2 and row 5 / 3 = 1.
    for (int d = 1; d <= 9; ++d) digit(d, (d - 1) % 3, (d - 1) / 3);
    BaseButtonUI* decimal = ui.Key("DecimalButton", o, Vector2(SIDE), at(0, 3), KEY, ".", INK);
    // Zero is added after 1 to 9, so a position in digits is not the digit itself; SetParts gives
    // the button its value.
    digit(0, 1, 3);
    BaseButtonUI* undo = ui.Key("UndoButton", o, Vector2(SIDE), at(2, 3), UNDO, "UNDO", INK);
    // The usual 0.42 of the height would be about 35, too large for a four-letter word on a key 84
    // wide.
    undo->gameObject()->FindChild("Label")->GetComponent<Text>()->SetFontSize(24);
    // Two of these and a gap fill the grid's width: 2 x 132 + 12 = 276, the same as three keys and
    // two gaps.
    const Vector2 wide(SIDE * 1.5f + GAP / 2, SIDE * 0.8f);
    BaseButtonUI* del = ui.Key("DeleteButton", o, wide, at(0, 4), DELETE, "CLEAR", Color::white());
    BaseButtonUI* complete = ui.Key("CompleteButton", o, wide, at(0, 4) + Vector2(wide.x + GAP, 0), COMPLETE, "OK", Color::white());
    panel->SetParts(display, complete, undo, del, decimal, digits);
    // Opened by CashierUIController for a card payment.
    o->SetActive(false);
    return panel;
}

// Left active here; CashierUIController::Start hides it until the player becomes the cashier.
View::LeaveCheckOutButton* BuildLeaveButton(const Ui& ui, GameObject* parent) {
    // Placed by its centre: 138 - 110 and 64 - 36 both leave 28 to the screen's edges, the same
    // inset as the card keypad's.
    GameObject* o = CreateBox("LeaveCheckOutButton", parent, Vector2(0, 0), Vector2(0.5f, 0.5f), Vector2(220, 72), Vector2(138, 64));
    Image* face = ui.Img(o, "RoundedRect", LEAVE, true);
    auto* button = o->AddComponent<BaseButtonUI>();
    button->SetTargetGraphic(face);
    Text* t = Ui::Label(o, "Label", "LEAVE", 32, TextAnchor::MiddleCenter, Color::white());
    t->SetFontStyle(FontStyle::Bold);
    auto* leave = o->AddComponent<View::LeaveCheckOutButton>();
    button->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(leave, &View::LeaveCheckOutButton::OnLeaveCheckOut));
    return leave;
}

}  // namespace

// Call after the store's counter, register and HUD have been built. hiddenInCashierMode lists the
// HUD objects to hide while the player is the cashier.
CheckoutSceneObjects BuildCheckoutScene(StoreScene::SceneBuilder& b, const StoreScene::HudObjects& hud,
                                        const std::vector<engine::GameObject*>& hiddenInCashierMode) {
    const Ui ui;
    CheckoutSceneObjects out;
    BuildRegisterDisplay(b, ui, out);

    GameObject* cashier = CreateStretched("CashierUI", hud.root);
    out.cashPaymentPanel = BuildCashDrawer(ui, cashier);
    out.posPaymentPanel = BuildCardKeypad(ui, cashier);
    out.leaveCheckOutButton = BuildLeaveButton(ui, cashier);
    // Drawn below the toast and the panels.
    if (hud.panels) cashier->SetSiblingIndex(hud.panels->GetSiblingIndex());
    // Sits on the parent object, which stays active, so it can open the drawer and the keypad
    // while they are inactive.
    out.cashierUIController = cashier->AddComponent<Controller::CashierUIController>();
    out.cashierUIController->SetObjectsToClose(hiddenInCashierMode);
    out.cashierUIController->SetPaymentPanels(out.cashPaymentPanel->gameObject(), out.posPaymentPanel->gameObject());
    return out;
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule
