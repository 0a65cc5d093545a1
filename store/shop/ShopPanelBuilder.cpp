/*
 * Builds the shop window in code: backdrop, sidebar, the goods, licences and rewards sections, and
 * the wiring between buttons and views. BuildShopPanel is the entry point; it first registers the
 * templates and the store database, because the goods section loads its templates by name while it
 * is built. Small helpers make the boxes, labels, buttons and toggles and take their shapes from
 * one shared atlas. Much of the layout is derived from a few constants, so a change of one size
 * moves its neighbours. The panel is returned inactive, together with the pieces a caller may
 * need.
 */
#include "store/shop/ShopPanelBuilder.h"

#include <memory>
#include <string>

#include "framework/ui/ButtonWidgets.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/badges/UIBadgeObject.h"
#include "store/licences/LicenceContent.h"
#include "store/licences/LicensesSectionView.h"
#include "store/rewards/RewardDTO.h"
#include "store/shop/ShopSectionViews.h"
#include "store/shop/StoreItemAssetDatabase.h"
#include "store/shop/StoreUIItem.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;
using KorvelGames::BaseProject::UI::BaseButtonUI;
using Model::StoreItemAssetDatabase;
using Model::StoreItemCostType;
using Model::StoreItemInfo;

namespace {

// The shop's palette: a light, rosy window with a berry accent and a fresh green for buying.
struct Palette {
    // Partly see-through, so the scene stays dimly visible around the window.
    static constexpr Color BACKDROP{0.05f, 0.03f, 0.08f, 0.6f};
    static constexpr Color WINDOW{0.98f, 0.95f, 0.96f, 1.0f};
    static constexpr Color SIDEBAR{0.95f, 0.87f, 0.90f, 1.0f};
    static constexpr Color CARD{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color CART{0.99f, 0.91f, 0.94f, 1.0f};
    static constexpr Color FRAME{0.96f, 0.93f, 0.95f, 1.0f};
    static constexpr Color INK{0.20f, 0.14f, 0.22f, 1.0f};
    static constexpr Color MUTED{0.50f, 0.42f, 0.50f, 1.0f};
    static constexpr Color ACCENT{0.86f, 0.30f, 0.52f, 1.0f};
    static constexpr Color ACCENT_SOFT{0.99f, 0.80f, 0.87f, 1.0f};
    static constexpr Color BUY{0.26f, 0.70f, 0.45f, 1.0f};
    static constexpr Color AD{0.98f, 0.66f, 0.20f, 1.0f};
    static constexpr Color OFF{1.0f, 1.0f, 1.0f, 0.9f};
    static constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color BADGE{0.93f, 0.18f, 0.22f, 1.0f};
};

// Reference-pixel layout.
constexpr float WINDOW_W = 1220, WINDOW_H = 660;
constexpr float SIDEBAR_W = 200;
// 224 + 976 = 1200 leaves 20 of the window's 1220 at the right, and 96 + 548 = 644 leaves 16 of
// its 660 at the bottom; a larger content area needs a larger window.
constexpr float CONTENT_X = 224, CONTENT_TOP = 96, CONTENT_W = 976, CONTENT_H = 548;
constexpr float TAB_W = 190, TAB_H = 52;
constexpr float CARD_W = 312, CARD_H = 232, CARD_GAP = 12;
// Two cards and their gap take 636; 12 more make 648. The height is what the tab row leaves: 548 -
// 52 - 14 = 482, room for two rows of cards (476) before scrolling.
constexpr float CARDS_W = 2 * CARD_W + CARD_GAP + 12, CARDS_H = CONTENT_H - TAB_H - 14;
// The cart takes the rest: it starts at 648 + 12 = 660 and is 976 - 660 = 316 wide.
constexpr float CART_X = CARDS_W + 12, CART_W = CONTENT_W - CART_X;
// Leaves 12 on either side of the cart: 316 - 24 = 292.
constexpr float LINE_W = CART_W - 24, LINE_H = 58;
constexpr float STORE_CARD_W = 300, STORE_CARD_H = 400;
constexpr float LICENCES_H = 640;  // two rows of licence cards

// Names under which the templates are registered and later loaded; both sides must use the same
// one.
constexpr const char* PRODUCT_PARENT_TEMPLATE = "ShopPanel/ProductParent";
constexpr const char* CART_LINE_TEMPLATE = "ShopPanel/ProductInCartView";
// Each key ties a reward card to its entry in the store database.
constexpr const char* FREE_MONEY_KEY = "FreeMoney";
constexpr const char* FREE_ENERGY_KEY = "FreeEnergy";

// Shapes are drawn in white so that one sprite serves any colour given to Paint; the two reward
// pictures carry their own colours.
std::shared_ptr<engine::SpriteAtlas> BuildShopAtlas() {
    engine::SpriteAtlasBuilder b;
    const Color w = Color::white();
    b.AddSolid("Solid", 4, 4, w);
    b.AddCircle("Circle", 96, w);
    // Drawn at half size: stretched evenly, the corners stay round.
    b.AddRoundedRect("Window", static_cast<int>(WINDOW_W / 2), static_cast<int>(WINDOW_H / 2), 14, w);
    // 156 by 116, half of the 312 by 232 card. The size follows the constants, so the sprite keeps
    // the card's proportions when they change.
    b.AddRoundedRect("Card", static_cast<int>(CARD_W / 2), static_cast<int>(CARD_H / 2), 9, w);
    b.AddRoundedRect("Tall", static_cast<int>(STORE_CARD_W / 2), static_cast<int>(STORE_CARD_H / 2), 10, w);
    b.AddRoundedRect("Panel", static_cast<int>(CART_W / 2), static_cast<int>(CARDS_H / 2), 10, w);
    b.AddRoundedRect("Line", static_cast<int>(LINE_W / 2), static_cast<int>(LINE_H / 2), 8, w);
    // Fixed numbers, unlike the shapes above: half of a 190 by 52 tab. They must be changed by
    // hand if the tab size changes.
    b.AddRoundedRect("Pill", 95, 26, 12, w);
    b.AddRoundedRect("Frame", 75, 75, 10, w);
    b.AddIcon("CloseIcon", 64, 64, [](engine::PixelCanvas& c) {
        c.DrawLine(16, 16, 48, 48, 8, Color::white());
        c.DrawLine(16, 48, 48, 16, 8, Color::white());
    });
    b.AddIcon("PlusIcon", 48, 48, [](engine::PixelCanvas& c) {
        c.DrawLine(10, 24, 38, 24, 7, Color::white());
        c.DrawLine(24, 10, 24, 38, 7, Color::white());
    });
    b.AddIcon("MinusIcon", 48, 48, [](engine::PixelCanvas& c) { c.DrawLine(10, 24, 38, 24, 7, Color::white()); });
    b.AddIcon("PlayIcon", 48, 48, [](engine::PixelCanvas& c) {
        c.FillTriangle(Vector2(14, 8), Vector2(14, 40), Vector2(40, 24), Color::white());
    });
    b.AddIcon("CartIcon", 64, 64, [](engine::PixelCanvas& c) {
        c.DrawLine(6, 52, 16, 52, 5, Color::white());
        c.DrawLine(16, 52, 22, 22, 5, Color::white());
        c.DrawLine(22, 22, 52, 22, 5, Color::white());
        c.DrawLine(52, 22, 58, 44, 5, Color::white());
        c.DrawLine(58, 44, 18, 44, 5, Color::white());
        c.FillCircle(26, 12, 5, Color::white());
        c.FillCircle(48, 12, 5, Color::white());
    });
    // A green banknote with a coin, and a lightning bolt: the two ad rewards.
    b.AddIcon("MoneyReward", 160, 120, [](engine::PixelCanvas& c) {
        // Painted back to front: the lighter note is inset by 8 on each side and leaves a dark
        // border of that width, and the coin comes last to overlap the note.
        c.FillRoundedRect(8, 28, 128, 72, 10, Color(0.30f, 0.66f, 0.40f, 1));
        c.FillRoundedRect(16, 36, 112, 56, 6, Color(0.45f, 0.80f, 0.52f, 1));
        c.FillCircle(72, 64, 18, Color(0.30f, 0.66f, 0.40f, 1));
        c.FillCircle(72, 64, 11, Color(0.45f, 0.80f, 0.52f, 1));
        c.FillCircle(128, 30, 24, Color(0.96f, 0.76f, 0.22f, 1));
        c.FillCircle(128, 30, 17, Color(1.0f, 0.86f, 0.36f, 1));
    });
    b.AddIcon("EnergyReward", 120, 140, [](engine::PixelCanvas& c) {
        const Color bolt(1.0f, 0.78f, 0.18f, 1), edge(0.93f, 0.55f, 0.10f, 1);
        // The darker bolt goes first; the smaller, brighter one over it leaves the darker colour
        // as an outline. In both, a rectangle joins the two triangles.
        c.FillTriangle(Vector2(70, 136), Vector2(22, 62), Vector2(62, 62), edge);
        c.FillTriangle(Vector2(50, 4), Vector2(98, 78), Vector2(58, 78), edge);
        c.FillRect(44, 58, 40, 24, edge);
        c.FillTriangle(Vector2(68, 128), Vector2(30, 66), Vector2(62, 66), bolt);
        c.FillTriangle(Vector2(52, 12), Vector2(90, 74), Vector2(58, 74), bolt);
        c.FillRect(48, 62, 32, 16, bolt);
    });
    return b.Build("ShopPanelShapes");
}

// One atlas per engine run, made on first use.
std::shared_ptr<engine::SpriteAtlas> g_atlas;
// Registers the release once, during static initialisation; the value exists just to make the
// lambda run.
const bool g_reset = [] {
    engine::Engine::RegisterStaticReset([] { g_atlas.reset(); });
    return true;
}();

// Returns a reference to the global, which turns null at a static reset, so copy the pointer to
// keep the atlas longer.
const std::shared_ptr<engine::SpriteAtlas>& Atlas() {
    if (!g_atlas) g_atlas = BuildShopAtlas();
    return g_atlas;
}

// An empty name gives an image without a sprite, for pictures that are filled in later. Unless
// raycastTarget is set the image takes no touches, so decorations do not cover the controls
// beneath them.
Image* Paint(GameObject* o, const std::string& sprite, Color color, bool raycastTarget = false) {
    return AddImage(o, sprite.empty() ? nullptr : Atlas()->GetSprite(sprite), color, raycastTarget);
}

// A box placed from its parent's top-left corner (x right, y down).
GameObject* At(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    // Anchor and pivot are both the top-left corner, and the engine's y runs upward; hence the
    // minus: y = 96 lies 96 below the parent's top.
    return CreateBox(name, parent, Vector2(0, 1), Vector2(0, 1), Vector2(w, h), Vector2(x, -y));
}

Text* Label(GameObject* parent, const std::string& name, const std::string& content, float x, float y, float w, float h, float size,
            Color color = Palette::INK, TextAnchor anchor = TextAnchor::MiddleLeft, FontStyle style = FontStyle::Normal) {
    return AddText(At(name, parent, x, y, w, h), content, size, anchor, color, style);
}

// B is the component to attach. Icon and label are optional: an icon alone is centred, and with a
// label the two share the width.
template <class B = Button>
B* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w, float h, const std::string& sprite, Color color,
              const std::string& label = "", const std::string& icon = "", float labelSize = 22) {
    GameObject* o = At(name, parent, x, y, w, h);
    auto* button = o->AddComponent<B>();
    // The background is the part that takes the touches; the icon is painted without them.
    button->SetTargetGraphic(Paint(o, sprite, color, true));
    if (!icon.empty()) {
        // 60% of the shorter side: 27.6 on a button 46 high.
        const float s = std::min(w, h) * 0.6f;
        // Beside a label, the icon's centre is h * 0.55 from the left, 33 on a button 60 high, and
        // the label's box begins at h * 0.8, which is 48.
        Paint(CreateBox("Icon", o, label.empty() ? Vector2(0.5f) : Vector2(0, 0.5f), Vector2(0.5f), Vector2(s), Vector2(label.empty() ? 0 : h * 0.55f, 0)),
              icon, Palette::WHITE);
    }
    if (!label.empty()) {
        GameObject* text = CreateStretched("Label", o);
        if (!icon.empty()) text->GetComponent<RectTransform>()->SetOffsetMin(Vector2(h * 0.8f, 0));
        AddText(text, label, labelSize, TextAnchor::MiddleCenter, Palette::WHITE, FontStyle::Bold);
    }
    return button;
}

// A tab-like toggle: a soft pill that turns berry with white text while on.
Toggle* MakeToggle(GameObject* parent, const std::string& name, float x, float y, float w, float h, const std::string& label, ToggleGroup* group) {
    GameObject* o = At(name, parent, x, y, w, h);
    auto* toggle = o->AddComponent<Toggle>();
    toggle->SetTargetGraphic(Paint(o, "Pill", Palette::OFF, true));
    // The accent pill lies over the base and is made before the label, so the label is drawn on
    // top of both.
    GameObject* on = CreateStretched("On", o);
    toggle->SetGraphic(Paint(on, "Pill", Palette::ACCENT));
    AddText(CreateStretched("Label", o), label, 24, TextAnchor::MiddleCenter, Palette::INK, FontStyle::Bold);
    toggle->SetGroup(group);
    return toggle;
}

// A red dot on the corner of a control while its badge is active.
void AddBadge(Selectable* control, LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId id) {
    // Centred 8 in from the top-right corner; with a radius of 11 the dot sticks out by 3 on both
    // sides.
    GameObject* dot = CreateBox("Badge", control->gameObject(), Vector2(1), Vector2(0.5f), Vector2(22), Vector2(-8, -8));
    Paint(dot, "Circle", Palette::BADGE);
    dot->AddComponent<LumaroSimulator::Scripts::Runtime::BadgeModule::UIBadgeObject>()->_badgeId = id;
}

// ---- templates ----

void BuildCard(GameObject& card, ShopProductView* view) {
    Paint(&card, "Card", Palette::CARD, true);
    GameObject* frame = At("ImageFrame", &card, 10, 10, 150, 150);
    Paint(frame, "Frame", Palette::FRAME);
    // No sprite yet: the picture comes with the product. Keeping the aspect fits it into the
    // square frame without distortion.
    view->_productImage = Paint(CreateBox("ProductImage", frame, Vector2(0.5f), Vector2(0.5f), Vector2(150), Vector2(0)), "", Palette::WHITE);
    view->_productImage->SetPreserveAspect(true);

    // The text column starts 10 right of the frame (10 + 150 + 10) and is 312 - 170 - 10 = 132
    // wide.
    constexpr float X = 170, W = CARD_W - X - 10;
    view->_productName = Label(&card, "Name", "", X, 8, W, 52, 21, Palette::INK, TextAnchor::UpperLeft, FontStyle::Bold);
    view->_productName->SetEnableWordWrapping(true);
    view->_shelfTypeIcon = Paint(At("ShelfIcon", &card, X, 64, 26, 26), "", Palette::WHITE);
    view->_categoryText = Label(&card, "Category", "", X + 32, 62, W - 32, 30, 18, Palette::ACCENT);
    Label(&card, "PerBoxCaption", "Per box", X, 94, 70, 26, 16, Palette::MUTED);
    view->_countInBoxText = Label(&card, "CountInBox", "", X + 70, 94, W - 70, 26, 18, Palette::INK, TextAnchor::MiddleRight);
    Label(&card, "UnitCaption", "Unit", X, 120, 70, 26, 16, Palette::MUTED);
    view->_unitCostText = Label(&card, "UnitCost", "", X + 70, 120, W - 70, 26, 18, Palette::INK, TextAnchor::MiddleRight);
    view->_productPriceText = Label(&card, "Price", "", X, 148, W, 34, 26, Palette::ACCENT, TextAnchor::MiddleRight, FontStyle::Bold);

    // The bottom row: minus from 10 to 56, count 58 to 98, plus 100 to 146, Add 156 to 302, which
    // leaves 10 at the right.
    auto* minus = MakeButton(&card, "MinusButton", 10, 176, 46, 46, "Circle", Palette::ACCENT_SOFT, "", "MinusIcon");
    minus->GetComponentInChildren<Image>()->SetColor(Palette::ACCENT);
    view->_countText = Label(&card, "Count", "1", 58, 176, 40, 46, 24, Palette::INK, TextAnchor::MiddleCenter, FontStyle::Bold);
    auto* plus = MakeButton(&card, "PlusButton", 100, 176, 46, 46, "Circle", Palette::ACCENT_SOFT, "", "PlusIcon");
    plus->GetComponentInChildren<Image>()->SetColor(Palette::ACCENT);
    auto* add = MakeButton<BaseButtonUI>(&card, "AddButton", 156, 176, CARD_W - 166, 46, "Pill", Palette::ACCENT, "Add", "CartIcon");
    view->_button = add;
    minus->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(view, &ShopProductView::DecreaseCount));
    plus->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(view, &ShopProductView::IncreaseCount));
    add->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(view, &ShopProductView::AddProduct));
}

void BuildProductParent(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    // Anchored by its top-left corner and given a size of its own, 636 by 232, since the list's
    // layout is told not to stretch its rows.
    rt->SetAnchors(Vector2(0, 1), Vector2(0, 1));
    rt->SetPivot(Vector2(0, 1));
    rt->SetSizeDelta(Vector2(2 * CARD_W + CARD_GAP, CARD_H));
    auto* row = root.AddComponent<ProductParent>();
    for (int i = 0; i < 2; ++i) {
        // x is 0 for the first card and 312 + 12 = 324 for the second, in the order the section
        // fills them.
        GameObject* card = At("Card" + std::to_string(i), &root, static_cast<float>(i) * (CARD_W + CARD_GAP), 0, CARD_W, CARD_H);
        auto* view = card->AddComponent<ShopProductView>();
        BuildCard(*card, view);
        row->_productViews[static_cast<std::size_t>(i)] = view;
    }
    // Clones start hidden, so a row appears when SetRowActive switches it on, after a card has
    // been filled.
    root.SetActive(false);
}

void BuildCartLine(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    rt->SetAnchors(Vector2(0, 1), Vector2(0, 1));
    rt->SetPivot(Vector2(0, 1));
    rt->SetSizeDelta(Vector2(LINE_W, LINE_H));
    Paint(&root, "Line", Palette::CARD);
    auto* line = root.AddComponent<ProductInCartView>();
    line->_productName = Label(&root, "Name", "", 12, 0, LINE_W - 212, LINE_H, 18, Palette::INK, TextAnchor::MiddleLeft, FontStyle::Bold);
    line->_productName->SetEnableWordWrapping(true);
    // The right 200 of the 292 wide line hold the controls, from x = 92: minus to 128, count to
    // 162, plus to 198, price from 200 to 286. The name gets 292 - 212 = 80, from 12 to 92, and
    // wraps.
    const float x = LINE_W - 200;
    auto* minus = MakeButton(&root, "MinusButton", x, 11, 36, 36, "Circle", Palette::ACCENT_SOFT, "", "MinusIcon");
    minus->GetComponentInChildren<Image>()->SetColor(Palette::ACCENT);
    line->_countText = Label(&root, "Count", "", x + 36, 0, 34, LINE_H, 20, Palette::INK, TextAnchor::MiddleCenter, FontStyle::Bold);
    auto* plus = MakeButton(&root, "PlusButton", x + 70, 11, 36, 36, "Circle", Palette::ACCENT_SOFT, "", "PlusIcon");
    plus->GetComponentInChildren<Image>()->SetColor(Palette::ACCENT);
    line->_priceText = Label(&root, "Price", "", x + 108, 0, 86, LINE_H, 19, Palette::ACCENT, TextAnchor::MiddleRight, FontStyle::Bold);
    // Both buttons go through AddItem, so minus at a count of 1 brings the line to 0 and the
    // section removes it.
    minus->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(line, &ProductInCartView::DecreaseItem));
    plus->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(line, &ProductInCartView::IncreaseItem));
    // A clone starts hidden too; OnProductSelected switches it on before filling it.
    root.SetActive(false);
}

std::shared_ptr<StoreItemAssetDatabase> BuildStoreDatabase() {
    using Gameplay::RewardModule::RewardDTO;
    using Gameplay::RewardModule::RewardType;
    // The amounts in the texts are written by hand: 1000 cents is the $10.00 of the first
    // description, and 10 the energy of the second. Change value and text together.
    auto db = std::make_shared<StoreItemAssetDatabase>();
    auto money = std::make_shared<RewardDTO>();
    money->id = RewardType::Money;
    money->value = 1000;  // cents
    auto energy = std::make_shared<RewardDTO>();
    energy->id = RewardType::Energy;
    energy->value = 10;
    db->Infos.push_back({FREE_MONEY_KEY, StoreItemCostType::Ad, "Free Cash", "Watch a short ad and get $10.00 for your store.", "FREE",
                         Atlas()->GetSprite("MoneyReward"), money});
    db->Infos.push_back({FREE_ENERGY_KEY, StoreItemCostType::Ad, "Free Energy", "Watch a short ad and get 10 energy.", "FREE",
                         Atlas()->GetSprite("EnergyReward"), energy});
    return db;
}

// ---- sections ----

ProductsSectionView* BuildProductsSection(GameObject* content, ShopPanelObjects& out) {
    GameObject* root = CreateStretched("ProductsSection", content);
    auto* section = root->AddComponent<ProductsSectionView>();
    // One section serves two tabs; its DisplayTab decides between them.
    section->_shopPanelTabs = {ShopPanelTab::Product, ShopPanelTab::Furniture};

    auto* tabs = root->AddComponent<ToggleGroup>();
    section->_productsSectionButton = MakeToggle(root, "ProductsTab", 0, 0, TAB_W, TAB_H, "Products", tabs);
    section->_furnitureSectionButton = MakeToggle(root, "FurnitureTab", TAB_W + 10, 0, TAB_W, TAB_H, "Furniture", tabs);
    AddBadge(section->_productsSectionButton.Get(), LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId::ProductTab);
    AddBadge(section->_furnitureSectionButton.Get(), LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId::FurnitureTab);

    GameObject* cards = At("Cards", root, 0, TAB_H + 14, CARDS_W, CARDS_H);
    // An invisible picture that takes touches, so a drag that begins between the cards still
    // scrolls the list.
    Paint(cards, "Solid", Color::clear(), true);
    cards->AddComponent<RectMask2D>();
    auto* scroll = cards->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* list = CreateUIObject("Content", cards);
    auto* listRect = list->GetComponent<RectTransform>();
    // Stretched to the view's width and held at the top, so the list grows downward as rows are
    // added.
    listRect->SetAnchors(Vector2(0, 1), Vector2(1, 1));
    listRect->SetPivot(Vector2(0.5f, 1));
    listRect->SetSizeDelta(Vector2(0, CARDS_H));
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->spacing = CARD_GAP;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    // The height follows the rows: three make 3 * 232 + 2 * 12 = 720, which has to scroll in a
    // view of 482.
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->SetContent(listRect);
    section->_productContentParent = list;
    // Needs RegisterShopContent to have run, which puts the template under this name.
    section->_productParentTemplate = engine::Resources::LoadTemplate<ProductParent>(PRODUCT_PARENT_TEMPLATE);

    GameObject* cart = At("Cart", root, CART_X, 0, CART_W, CONTENT_H);
    Paint(cart, "Panel", Palette::CART, true);
    Paint(At("CartIcon", cart, 14, 12, 40, 40), "CartIcon", Palette::ACCENT);
    Label(cart, "Title", "Cart", 62, 10, 200, 44, 30, Palette::INK, TextAnchor::MiddleLeft, FontStyle::Bold);
    // 548 - 64 - 150 = 334 between the title and the total; five lines with gaps of 8 take 322.
    GameObject* lines = At("Lines", cart, 12, 64, LINE_W, CONTENT_H - 64 - 150);
    auto* linesLayout = lines->AddComponent<VerticalLayoutGroup>();
    linesLayout->spacing = 8;
    linesLayout->childForceExpandWidth = linesLayout->childForceExpandHeight = false;
    section->_productInCartViewParent = lines;
    section->_productInCartView = engine::Resources::LoadTemplate<ProductInCartView>(CART_LINE_TEMPLATE);

    // The block at the foot is measured from the cart's bottom edge: divider at 142, total at 134,
    // button at 78 with a height of 64, which leaves 14 below it.
    Paint(At("Divider", cart, 12, CONTENT_H - 142, LINE_W, 2), "Solid", Palette::ACCENT_SOFT);
    Label(cart, "TotalCaption", "Total", 16, CONTENT_H - 134, 120, 48, 26, Palette::MUTED);
    section->_totalPriceText =
        Label(cart, "TotalPrice", "0.00 $", 120, CONTENT_H - 134, CART_W - 136, 48, 30, Palette::INK, TextAnchor::MiddleRight, FontStyle::Bold);
    auto* buy = MakeButton<BaseButtonUI>(cart, "BuyButton", 12, CONTENT_H - 78, LINE_W, 64, "Pill", Palette::BUY, "Order", "", 30);
    buy->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(section, &ProductsSectionView::BuyProducts));
    // Handed out for the tutorial helper, which BuildShopPanel wires after this section.
    out.buyButton = buy;
    return section;
}

void BuildStoreCard(GameObject* parent, const std::string& key, float x) {
    GameObject* card = At("StoreItem_" + key, parent, x, 20, STORE_CARD_W, STORE_CARD_H);
    auto* item = card->AddComponent<LumaroSimulator::Scripts::Runtime::UI::ShopPanel::StoreUIItem>();
    item->_productId = key;
    item->_backgroundSprites = {Atlas()->GetSprite("Tall"), Atlas()->GetSprite("Tall")};
    item->_backGround = Paint(card, "Tall", Palette::CARD, true);
    // Centred 120 below the card's top, so the 140 high picture spans 50 to 190 and ends 10 above
    // the name.
    item->_image = Paint(CreateBox("Image", card, Vector2(0.5f, 1), Vector2(0.5f), Vector2(140), Vector2(0, -120)), "", Palette::WHITE);
    item->_nameText = Label(card, "Name", "", 0, 200, STORE_CARD_W, 44, 30, Palette::INK, TextAnchor::MiddleCenter, FontStyle::Bold);
    item->_descriptionText = Label(card, "Description", "", 20, 246, STORE_CARD_W - 40, 70, 19, Palette::MUTED, TextAnchor::UpperCenter);
    item->_descriptionText->SetEnableWordWrapping(true);
    // 96 wide, from 190 to 286, which leaves 14 at the right, the same as at the top.
    GameObject* banner = At("Banner", card, STORE_CARD_W - 110, 14, 96, 36);
    Paint(banner, "Pill", Palette::ACCENT);
    item->_banner = banner;
    item->_bannerText = AddText(CreateStretched("BannerText", banner), "", 20, TextAnchor::MiddleCenter, Palette::WHITE, FontStyle::Bold);
    item->_rewardedButton =
        MakeButton<BaseButtonUI>(card, "RewardedButton", 20, STORE_CARD_H - 80, STORE_CARD_W - 40, 60, "Pill", Palette::AD, "Watch Ad", "PlayIcon", 26);
}

GameObject* BuildStoreSection(GameObject* content) {
    GameObject* root = CreateStretched("StoreSection", content);
    auto* section = root->AddComponent<ShopSectionView>();
    section->_shopPanelTabs = {ShopPanelTab::Store};
    Label(root, "Title", "Rewards", 0, 0, 600, 52, 30, Palette::INK, TextAnchor::MiddleLeft, FontStyle::Bold);
    GameObject* cards = At("Cards", root, 0, 56, CONTENT_W, CONTENT_H - 56);
    BuildStoreCard(cards, FREE_MONEY_KEY, 120);
    // The first card spans 120 to 420; after a gap of 60 this one spans 480 to 780.
    BuildStoreCard(cards, FREE_ENERGY_KEY, 120 + STORE_CARD_W + 60);
    return root;
}

}  // namespace

// Hands over the builder functions under their names. It must come before BuildProductsSection,
// which loads both templates.
void RegisterShopContent() {
    engine::Resources::RegisterTemplate(PRODUCT_PARENT_TEMPLATE, [](GameObject& root) { BuildProductParent(root); });
    engine::Resources::RegisterTemplate(CART_LINE_TEMPLATE, [](GameObject& root) { BuildCartLine(root); });
    engine::Resources::RegisterAsset<StoreItemAssetDatabase>(StoreItemAssetDatabase::RESOURCE_PATH, BuildStoreDatabase);
}

// The order matters: content is registered first, then the sections are built, then the helper
// copies handles the section builders have set. The buy button, for one, is not there until
// BuildProductsSection returns.
ShopPanelObjects BuildShopPanel(GameObject* panelsRoot) {
    RegisterShopContent();
    LumaroSimulator::Scripts::Runtime::LicenseModule::RegisterLicenceContent();
    ShopPanelObjects out;

    GameObject* root = CreateStretched("ShopUIPanel", panelsRoot);
    // Covers the whole parent and takes touches, so they do not reach what lies behind the shop.
    Paint(root, "Solid", Palette::BACKDROP, true);
    auto* panel = root->AddComponent<ShopUIPanel>();
    auto* helper = root->AddComponent<ShopPanelTutorialHelper>();
    panel->_tutorialHelper = helper;

    GameObject* window = CreateBox("Window", root, Vector2(0.5f), Vector2(0.5f), Vector2(WINDOW_W, WINDOW_H), Vector2(0));
    Paint(window, "Window", Palette::WINDOW, true);
    window->AddComponent<LumaroSimulator::Scripts::Runtime::UI::Panel::PanelScaleAnimation>();

    GameObject* sidebar = At("Sidebar", window, 0, 0, SIDEBAR_W, WINDOW_H);
    Paint(sidebar, "Panel", Palette::SIDEBAR);
    Label(sidebar, "Title", "Shop", 24, 18, SIDEBAR_W - 24, 60, 40, Palette::ACCENT, TextAnchor::MiddleLeft, FontStyle::Bold);
    auto* sectionsGroup = sidebar->AddComponent<ToggleGroup>();
    const char* names[] = {"Goods", "Licences", "Rewards"};
    // Tops at 96, 168 and 240: each 60 high with 12 between. The order is that of the section
    // views below, so a new section needs the same place in both lists.
    for (int i = 0; i < 3; ++i)
        panel->_sectionButtons.emplace_back(
            MakeToggle(sidebar, std::string("SectionButton_") + names[i], 14, 96 + 72.0f * static_cast<float>(i), SIDEBAR_W - 28, 60, names[i], sectionsGroup));
    for (auto& t : panel->_sectionButtons) t->gameObject()->AddComponent<ShopSectionButton>();
    AddBadge(panel->_sectionButtons[0].Get(), LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId::ProductSection);
    AddBadge(panel->_sectionButtons[1].Get(), LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId::LicenseSection);

    GameObject* content = At("Content", window, CONTENT_X, CONTENT_TOP, CONTENT_W, CONTENT_H);
    Label(window, "Heading", "Order for your store", CONTENT_X, 24, 600, 52, 30, Palette::INK, TextAnchor::MiddleLeft, FontStyle::Bold);

    out.productsSection = BuildProductsSection(content, out);
    // Four licences need two rows, taller than the content: they scroll. The viewport
    // has no picture of its own, so it never takes touches meant for the other sections.
    GameObject* licencesView = CreateStretched("LicencesScroll", content);
    licencesView->AddComponent<RectMask2D>();
    auto* licencesScroll = licencesView->AddComponent<ScrollRect>();
    licencesScroll->horizontal = false;
    out.licensesSection = LumaroSimulator::Scripts::Runtime::LicenseModule::BuildLicensesSection(licencesView);
    auto* licencesRect = out.licensesSection->gameObject()->GetComponent<RectTransform>();
    // Turns the licence section into scroll content: full width, held at the top, 640 high. In a
    // view 548 high that leaves 92 to scroll.
    licencesRect->SetAnchors(Vector2(0, 1), Vector2(1, 1));
    licencesRect->SetPivot(Vector2(0.5f, 1));
    licencesRect->SetSizeDelta(Vector2(0, LICENCES_H));
    licencesRect->SetAnchoredPosition(Vector2(0));
    licencesScroll->SetContent(licencesRect);
    out.licensesSection->_shopPanelTabs = {ShopPanelTab::License};
    out.storeSection = BuildStoreSection(content);
    // The store section is returned as a plain object, so its view is looked up by the base type.
    panel->_shopPanelSectionViews = {out.productsSection, out.licensesSection, out.storeSection->GetComponent<ShopPanelSectionView>()};
    for (auto& s : panel->_shopPanelSectionViews) s->gameObject()->SetActive(false);

    // Sits 16 from the window's top and right edges: 1220 - 72 + 56 = 1204.
    auto* exit = MakeButton<BaseButtonUI>(window, "ExitButton", WINDOW_W - 72, 16, 56, 56, "Circle", Palette::ACCENT, "", "CloseIcon");
    exit->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(panel, &ShopUIPanel::Close));
    out.exitButton = exit;

    helper->_shopUIPanel = panel;
    // The helper gets the first two sections and their buttons; Rewards is left out of both lists.
    helper->_sectionButtons = {panel->_sectionButtons[0], panel->_sectionButtons[1]};
    helper->_productTabButtons = {out.productsSection->_productsSectionButton, out.productsSection->_furnitureSectionButton};
    helper->_buyButton = out.buyButton;
    helper->_exitButton = exit;
    helper->_sections = {out.productsSection, out.licensesSection};

    // Switched off last, once the children are in place and wired, so the shop starts hidden.
    root->SetActive(false);
    out.panel = panel;
    out.tutorialHelper = helper;
    return out;
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
