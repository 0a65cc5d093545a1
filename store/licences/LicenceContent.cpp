/*
 * Draws the licence pictures and card shapes in code and builds the licence section from them:
 * cards, a row template that holds them, and the section that stacks the rows.
 * RegisterLicenceContent hands the atlas and row builders to the resource system, and the cards
 * then fetch the atlas back by its registered name. Registration therefore has to come before a
 * row is built. The cards start without licence data; LicenseShopUIItem fills them through the
 * handles stored here.
 */
#include "store/licences/LicenceContent.h"

#include <array>
#include <memory>
#include <string>

#include "framework/injection/InjectableBehaviour.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/UIBuild.h"

namespace LumaroSimulator::Scripts::Runtime::LicenseModule {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;
using KorvelGames::BaseProject::UI::BaseButtonUI;
using UI::ShopPanel::LicensesRowItem;
using UI::ShopPanel::LicenseShopUIItem;

namespace {

// The section's palette: light cards on the shop's dark window.
constexpr Color CARD_COLOR{0.97f, 0.96f, 0.98f, 1.0f};
constexpr Color INK_COLOR{0.13f, 0.14f, 0.22f, 1.0f};
constexpr Color PRICE_COLOR{0.20f, 0.55f, 0.30f, 1.0f};
constexpr Color BUY_COLOR{0.95f, 0.45f, 0.62f, 1.0f};
constexpr Color OWNED_COLOR{0.35f, 0.76f, 0.45f, 1.0f};
constexpr Color LOCKED_COLOR{0.62f, 0.64f, 0.70f, 1.0f};
// One colour per licence: fresh hygiene teal, make-up rose, violet, gold.
constexpr std::array<Color, 4> LICENCE_COLORS{Color{0.22f, 0.70f, 0.74f, 1}, Color{0.93f, 0.42f, 0.60f, 1},
                                              Color{0.58f, 0.42f, 0.86f, 1}, Color{0.93f, 0.72f, 0.22f, 1}};

constexpr float CARD_WIDTH = 200, CARD_HEIGHT = 286, CARD_SPACING = 24, ROW_SPACING = 20;
constexpr int CARDS_PER_ROW = 3;

// Weighs the channels by how bright they look to the eye and keeps the alpha. The teal licence
// colour (0.22, 0.70, 0.74) becomes a grey of about 0.56.
Color Grey(const Color& c) {
    const float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {y, y, y, c.a};
}

// A certificate: a framed sheet with text lines, the licence number and a seal with ribbons.
void DrawCertificate(engine::PixelCanvas& c, int id, const Color& accent, bool grey) {
    // Each colour below passes through this, so one drawing serves both the coloured and the grey
    // picture and the two cannot drift apart in shape.
    auto tone = [&](const Color& col) { return grey ? Grey(col) : col; };
    const Color paper = tone(Color{1.0f, 0.98f, 0.93f, 1});
    const Color frame = tone(accent);
    const Color ink = tone(Color{0.35f, 0.33f, 0.40f, 1});
    c.FillRoundedRect(0, 0, 160, 120, 12, frame);
    c.FillRoundedRect(7, 7, 146, 106, 8, paper);
    // Three lines of 70, 58 and 46 at heights 80, 64 and 48, each shorter than the one before,
    // like the end of a paragraph.
    for (int line = 0; line < 3; ++line) c.FillRect(20, 80 - line * 16, 70 - line * 12, 5, ink);
    c.DrawText(22, 90, "LICENCE", 2, frame);
    const std::string number = std::to_string(id);
    // Taking off half the text's width centres the number on x = 110 for one digit or several.
    // Both calls must use the same size, here 6, or the number shifts sideways.
    c.DrawText(110 - engine::PixelCanvas::TextWidth(number, 6) / 2, 62, number, 6, frame);
    // The ribbons come before the seal, whose circle reaches down to 23 and so hides their upper
    // ends at 34.
    c.FillTriangle({112, 34}, {124, 34}, {106, 6}, tone(Color{0.85f, 0.25f, 0.30f, 1}));
    c.FillTriangle({116, 34}, {128, 34}, {134, 6}, tone(Color{0.85f, 0.25f, 0.30f, 1}));
    c.FillCircle(120, 38, 15, tone(Color{0.95f, 0.75f, 0.25f, 1}));
    c.FillCircle(120, 38, 9, tone(Color{0.99f, 0.86f, 0.40f, 1}));
}

std::shared_ptr<engine::SpriteAtlas> BuildLicenceAtlas() {
    engine::SpriteAtlasBuilder b;
    // Licence ids start at 1 and the colours at index 0, hence id - 1. A further entry in
    // LICENCE_COLORS adds a further pair of pictures without a change here.
    for (int id = 1; id <= static_cast<int>(LICENCE_COLORS.size()); ++id) {
        const Color accent = LICENCE_COLORS[static_cast<std::size_t>(id - 1)];
        // The drawing functions capture by value, so they hold their own id and accent and do not
        // depend on the loop's variables.
        b.AddIcon("Licence " + std::to_string(id), 160, 120, [=](engine::PixelCanvas& c) { DrawCertificate(c, id, accent, false); });
        b.AddIcon("Licence " + std::to_string(id) + " Grey", 160, 120, [=](engine::PixelCanvas& c) { DrawCertificate(c, id, accent, true); });
    }
    b.AddRoundedRect("Card", 100, 170, 16, Color::white());
    b.AddRoundedRect("Pill", 85, 24, 12, Color::white());
    return b.Build("Licenses_SpriteAtlas");
}

std::shared_ptr<engine::SpriteAtlas> LicenceAtlas() {
    return engine::Resources::Load<engine::SpriteAtlas>(ShopLicenceController::LICENSE_ATLAS);
}

// The buttons of a card all get the same box at its bottom edge, so only one may be active at a
// time; LicenseShopUIItem::ShowOnly sees to that. The optional `text` hands back the label for a
// caller that has to change it later, as the locked button does.
BaseButtonUI* CardButton(GameObject* card, const std::string& name, const std::string& label, Color color, Text** text = nullptr) {
    GameObject* o = CreateBox(name, card, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(170, 46), Vector2(0, 12));
    Image* background = AddImage(o, LicenceAtlas()->GetSprite("Pill"), color, true);
    auto* button = o->AddComponent<BaseButtonUI>();
    button->SetTargetGraphic(background);
    button->targetScaleTransform = o;
    Text* t = AddText(CreateStretched("Text", o), label, 24, TextAnchor::MiddleCenter, Color::white(), FontStyle::Bold);
    if (text) *text = t;
    return button;
}

// The index only goes into the object's name. The card is made at position zero and the row's
// layout group places it.
LicenseShopUIItem* BuildCard(GameObject* row, int index) {
    GameObject* card = CreateBox("LicenseShopUIItem_" + std::to_string(index), row, Vector2(0, 1), Vector2(0, 1), Vector2(CARD_WIDTH, CARD_HEIGHT),
                                 Vector2(0));
    AddImage(card, LicenceAtlas()->GetSprite("Card"), CARD_COLOR, false);
    auto* item = card->AddComponent<LicenseShopUIItem>();

    // Measured from the card's top, the picture ends near 146, the name covers 148 to 182 and the
    // price 182 to 218. The button starts at 286 - 12 - 46 = 228, so nothing overlaps.
    GameObject* picture = CreateBox("Image", card, Vector2(0.5f, 1), Vector2(0.5f, 0.5f), Vector2(175, 131), Vector2(0, -80));
    // There is no sprite yet, since it depends on the licence and on its state; the card's
    // SetPicture supplies it.
    Image* image = AddImage(picture, nullptr, Color::white(), false);
    image->SetPreserveAspect(true);
    item->_image = image;
    item->_nameText = AddText(CreateBox("Name", card, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(184, 34), Vector2(0, -148)), "", 28,
                              TextAnchor::MiddleCenter, INK_COLOR, FontStyle::Bold);
    item->_priceText = AddText(CreateBox("Price", card, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(184, 36), Vector2(0, -182)), "", 30,
                               TextAnchor::MiddleCenter, PRICE_COLOR, FontStyle::Bold);
    item->_ownedButton = CardButton(card, "OwnedButton", "OWNED", OWNED_COLOR);
    item->_purchaseButton = CardButton(card, "PurchaseButton", "BUY", BUY_COLOR);
    Text* lockedText = nullptr;
    // The label stays empty here because it names the required level, known only once the card has
    // its licence.
    item->_lockedButton = CardButton(card, "LockedButton", "", LOCKED_COLOR, &lockedText);
    item->_lockedButtonText = lockedText;
    return item;
}

void BuildRowTemplate(GameObject& root) {
    auto* marker = root.AddComponent<KorvelInjector::InjectableBehaviour>();
    // Three cards and two gaps: 3 * 200 + 2 * 24 = 648 wide, and one card high.
    RequireRect(&root)->SetSizeDelta(Vector2(CARDS_PER_ROW * CARD_WIDTH + (CARDS_PER_ROW - 1) * CARD_SPACING, CARD_HEIGHT));
    auto* layout = root.AddComponent<HorizontalLayoutGroup>();
    layout->spacing = CARD_SPACING;
    layout->childAlignment = TextAnchor::UpperCenter;
    // Without forced expansion the cards keep the fixed gap instead of spreading over spare width.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    auto* row = root.AddComponent<LicensesRowItem>();
    std::vector<engine::Component*> cards;
    for (int i = 0; i < CARDS_PER_ROW; ++i) {
        LicenseShopUIItem* card = BuildCard(&root, i);
        // Each card goes into two lists: the row's Items, and the components to be injected. A
        // card left out of the second would get no controller, and its Refresh would return
        // without drawing.
        row->Items.emplace_back(card);
        cards.push_back(card);
    }
    marker->SetContextType(KorvelInjector::ContextType::Scene);
    marker->SetComponentsToInject(std::move(cards));
}

}  // namespace

void RegisterLicenceContent() {
    // The builders are passed as functions, not called here. The atlas name must be the constant
    // that LicenceAtlas loads.
    engine::Resources::RegisterAsset<engine::SpriteAtlas>(ShopLicenceController::LICENSE_ATLAS, BuildLicenceAtlas);
    engine::Resources::RegisterTemplate(ShopModule::Scripts::Runtime::LicensesSectionView::ROW_TEMPLATE, BuildRowTemplate);
}

ShopModule::Scripts::Runtime::LicensesSectionView* BuildLicensesSection(GameObject* parent, Button* sectionButton) {
    GameObject* section = CreateStretched("LicensesSectionView", parent);
    auto* view = section->AddComponent<ShopModule::Scripts::Runtime::LicensesSectionView>();
    view->_shopPanelTabs = {ShopModule::Scripts::Runtime::ShopPanelTab::License};
    // May be null, which is the default; it is stored as given.
    view->_licensesSectionButton = sectionButton;
    GameObject* rows = CreateStretched("Rows", section, Vector2(0), Vector2(1), 16);
    auto* layout = rows->AddComponent<VerticalLayoutGroup>();
    // Rows are 286 high, so with the gap of 20 each starts 306 below the one before.
    layout->spacing = ROW_SPACING;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    // The parent for the section's rows; the section is built with none in it.
    view->_rowRoot = rows;
    return view;
}

}  // namespace LumaroSimulator::Scripts::Runtime::LicenseModule
