/*
 * Draws the level-up panel's shapes in code, builds its object tree under the panels root and
 * returns the panel component with its root switched off. The atlas comes first, because the
 * images take their sprites from it; the shapes are white, so that the colour given to each image
 * decides how it looks. While the tree grows, the builder fills the panel's handles, through which
 * LevelUpUIPanel::Display later writes the level and the rewards. The button is bound to the panel
 * before the tree is closed.
 */
#include "store/levels/LevelUpPanelBuilder.h"

#include <cmath>
#include <memory>
#include <string>

#include "framework/ui/ButtonWidgets.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/UIBuild.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

namespace {

constexpr Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color WINDOW_COLOR{0.09f, 0.11f, 0.18f, 0.97f};
constexpr Color GOLD_COLOR{0.99f, 0.78f, 0.25f, 1.0f};
constexpr Color RIBBON_COLOR{0.93f, 0.42f, 0.60f, 1.0f};
constexpr Color LINE_COLOR{1.0f, 1.0f, 1.0f, 0.08f};
constexpr Color BUTTON_COLOR{0.27f, 0.74f, 0.96f, 1.0f};
constexpr Color HINT_COLOR{1.0f, 1.0f, 1.0f, 0.7f};
constexpr float WINDOW_WIDTH = 560, WINDOW_HEIGHT = 520;

std::shared_ptr<engine::SpriteAtlas> BuildAtlas() {
    engine::SpriteAtlasBuilder b;
    // Drawn at 280 x 260, half the window's 560 x 520, so the shape keeps the window's proportions
    // if either constant changes.
    b.AddRoundedRect("Window", static_cast<int>(WINDOW_WIDTH / 2), static_cast<int>(WINDOW_HEIGHT / 2), 14, Color::white());
    b.AddRoundedRect("Pill", 120, 32, 16, Color::white());
    b.AddRoundedRect("Line", 120, 22, 8, Color::white());
    b.AddSolid("Solid", 4, 4, Color::white());
    // A rosette: a ring of petals around a disc, for the level number.
    b.AddIcon("Badge", 128, 128, [](engine::PixelCanvas& c) {
        constexpr float PI = 3.14159265f;
        // Twelve petals stand 30 degrees apart. Their centres lie 46 from the middle and their
        // radius is 16, so they reach 62 and stay inside the canvas, whose half-width is 64. The
        // disc of radius 50 drawn after them leaves only their outer ends showing.
        for (int petal = 0; petal < 12; ++petal) {
            const float a = static_cast<float>(petal) * PI / 6.0f;
            c.FillCircle(64 + 46 * std::cos(a), 64 + 46 * std::sin(a), 16, Color::white());
        }
        c.FillCircle(64, 64, 50, Color::white());
    });
    b.AddIcon("Star", 48, 48, [](engine::PixelCanvas& c) {
        constexpr float PI = 3.14159265f;
        const Vector2 centre(24, 24);
        for (int tip = 0; tip < 5; ++tip) {
            // The first tip is at 90 degrees and the others follow in steps of 72. The base
            // corners lie 36 degrees to either side at radius 9, so neighbours share a corner: tip
            // 0 ends at 126 degrees, where tip 1, centred on 162, begins.
            const float a = PI / 2 + static_cast<float>(tip) * 2 * PI / 5;
            const float l = a - PI / 5, r = a + PI / 5;
            c.FillTriangle(centre + Vector2(22 * std::cos(a), 22 * std::sin(a)), centre + Vector2(9 * std::cos(l), 9 * std::sin(l)),
                           centre + Vector2(9 * std::cos(r), 9 * std::sin(r)), Color::white());
        }
        // The five triangles leave a pentagon open in the middle with corners at radius 9; a disc
        // of radius 10 covers it.
        c.FillCircle(24, 24, 10, Color::white());
    });
    return b.Build("LevelUpShapes");
}

}  // namespace

LevelUpUIPanel* LevelUpPanelBuilder::Build(GameObject* panelsRoot) {
    const std::shared_ptr<engine::SpriteAtlas> atlas = BuildAtlas();
    GameObject* root = CreateStretched("LevelUpUIPanel", panelsRoot);
    AddImage(root, atlas->GetSprite("Solid"), BACKDROP_COLOR, true);
    // Added before the children exist, so that their handles can be stored in it as they are made.
    auto* panel = root->AddComponent<LevelUpUIPanel>();

    GameObject* window = CreateBox("Window", root, Vector2(0.5f), Vector2(0.5f), Vector2(WINDOW_WIDTH, WINDOW_HEIGHT), Vector2(0));
    AddImage(window, atlas->GetSprite("Window"), WINDOW_COLOR, true);
    window->AddComponent<UI::Panel::PanelScaleAnimation>();

    AddText(CreateBox("Title", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(480, 60), Vector2(0, -20)), "LEVEL UP!", 46,
            TextAnchor::MiddleCenter, GOLD_COLOR, FontStyle::Bold);

    // Centred 150 below the window's top and 130 high, the badge covers 85 to 215: below the
    // title, which ends at 80, and above the rewards, which start at 226.
    GameObject* badge = CreateBox("LevelBadge", window, Vector2(0.5f, 1), Vector2(0.5f, 0.5f), Vector2(130), Vector2(0, -150));
    AddImage(badge, atlas->GetSprite("Badge"), GOLD_COLOR, false);
    // The same rosette again, 96 wide on the gold one of 130, which leaves a gold rim of 17 on
    // each side.
    GameObject* disc = CreateBox("Disc", badge, Vector2(0.5f), Vector2(0.5f), Vector2(96), Vector2(0));
    AddImage(disc, atlas->GetSprite("Badge"), RIBBON_COLOR, false);
    // The "2" is a placeholder; Display replaces it with the row's level.
    panel->_levelText = AddText(CreateStretched("LevelText", disc), "2", 56, TextAnchor::MiddleCenter, Color::white(), FontStyle::Bold);

    // Rewards: one line each, a star in front.
    GameObject* rewards = CreateBox("RewardsArea", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(460, 190), Vector2(0, -226));
    AddText(CreateBox("Heading", rewards, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(460, 32), Vector2(0)), "Unlocked", 24,
            TextAnchor::MiddleCenter, HINT_COLOR);
    for (int i = 0; i < REWARD_LINES; ++i) {
        // Line i starts 36 + 38 * i below the area's top: 36, 74, 112 and 150. At 34 high the last
        // one ends at 184, just inside the area's 190, so a larger REWARD_LINES also needs a
        // taller area.
        GameObject* line = CreateBox("Reward_" + std::to_string(i), rewards, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(440, 34),
                                     Vector2(0, -36 - static_cast<float>(i) * 38));
        AddImage(line, atlas->GetSprite("Line"), LINE_COLOR, false);
        AddImage(CreateBox("Star", line, Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(26), Vector2(10, 0)), atlas->GetSprite("Star"), GOLD_COLOR,
                 false);
        GameObject* textObject = CreateStretched("Text", line);
        // The star covers 10 to 36 from the left edge; the text starts at 46 to keep clear of it.
        RequireRect(textObject)->SetOffsetMin(Vector2(46, 0));
        auto* view = line->AddComponent<LevelUpRewardView>();
        view->_rewardText = AddText(textObject, "", 24, TextAnchor::MiddleLeft);
        // The order counts: Display writes reward i into view i.
        panel->_rewardViews.emplace_back(view);
    }
    panel->_levelUpRewardsArea = rewards;

    // Shares its place in the window with the rewards area, so only one of the two may be active;
    // Display switches them as a pair.
    GameObject* noReward = CreateBox("NoRewardArea", window, Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(460, 120), Vector2(0, -250));
    AddText(noReward, "Your shop is growing.\nKeep serving customers!", 28, TextAnchor::MiddleCenter, HINT_COLOR);
    panel->_noRewardArea = noReward;

    GameObject* buttonObject = CreateBox("KeepPlayingButton", window, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(300, 64), Vector2(0, 26));
    auto* button = buttonObject->AddComponent<KorvelGames::BaseProject::UI::BaseButtonUI>();
    button->SetTargetGraphic(AddImage(buttonObject, atlas->GetSprite("Pill"), BUTTON_COLOR, true));
    button->targetScaleTransform = buttonObject;
    AddText(CreateStretched("Text", buttonObject), "KEEP PLAYING", 28, TextAnchor::MiddleCenter, Color::white(), FontStyle::Bold);
    // Wired here because the panel keeps no handle to this button.
    button->onClick.AddPersistentListener(engine::Delegate<void()>::Bind(panel, &LevelUpUIPanel::OnKeepPlayingButtonPressed));

    // Closed only once the tree is complete; Display opens it through TogglePanel.
    root->SetActive(false);
    return panel;
}

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
