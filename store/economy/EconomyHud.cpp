/*
 * Turns plain HUD objects into working ones by adding components and handing them the labels and
 * slider they drive. AttachEconomyHud runs both counters through one template, wires the level
 * view, adds the badge dot and builds the level-up panel. The currency services are not passed
 * here; the views take them through Construct.
 */
#include "store/economy/EconomyHud.h"

#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/badges/UIBadgeObject.h"
#include "store/economy/CurrencyView.h"
#include "store/levels/LevelUpPanelBuilder.h"
#include "store/levels/ShopLevelUI.h"

namespace LumaroSimulator::CurrencyModule {

using engine::Color;
using engine::Vector2;

namespace {

constexpr Color BADGE_COLOR{0.93f, 0.23f, 0.28f, 1.0f};

template <class View>
void AttachCounter(engine::GameObject* counter, engine::ui::Text* text) {
    auto* view = counter->AddComponent<View>();
    view->_currencyText = text;
    // Without a button the counter still shows its balance but gets no tap action. The cast
    // matches the class that declares OnClick, which both counter views inherit.
    if (auto* button = counter->GetComponent<engine::ui::Button>())
        button->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(static_cast<ShopOpeningCurrencyView*>(view), &ShopOpeningCurrencyView::OnClick));
}

void AttachBadgeDot(engine::GameObject* button, Scripts::Runtime::BadgeModule::BadgeId id) {
    engine::SpriteAtlasBuilder b;
    // Drawn white so that the tint given to AddImage decides the final colour.
    b.AddCircle("Dot", 48, Color::white());
    auto atlas = b.Build("BadgeDot");
    engine::GameObject* dot = engine::ui::CreateBox("Badge", button, Vector2(1), Vector2(0.5f), Vector2(26), Vector2(-12));
    engine::ui::AddImage(dot, atlas->GetSprite("Dot"), BADGE_COLOR, false);
    dot->AddComponent<Scripts::Runtime::BadgeModule::UIBadgeObject>()->_badgeId = id;
}

}  // namespace

// The counters and the level view are dereferenced unchecked and must exist; the shop button may
// be null.
void AttachEconomyHud(const Scripts::Runtime::StoreScene::HudObjects& hud) {
    AttachCounter<MoneyCurrencyView>(hud.moneyCounter, hud.moneyText);
    AttachCounter<EnergyCurrencyView>(hud.energyCounter, hud.energyText);

    auto* level = hud.levelView->AddComponent<Scripts::Runtime::LevelUpModule::ShopLevelUI>();
    level->_levelText = hud.levelText;
    level->_sliderTransform = hud.experienceSlider;

    if (hud.shopButton) AttachBadgeDot(hud.shopButton, Scripts::Runtime::BadgeModule::BadgeId::ShopButton);
    Scripts::Runtime::LevelUpModule::LevelUpPanelBuilder::Build(hud.panels);
}

}  // namespace LumaroSimulator::CurrencyModule
