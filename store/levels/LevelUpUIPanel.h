#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/UIPanel.h"
#include "monetization/fronts/AdServices.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/levels/LevelUpData.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

// One reward line of the level-up panel.
class LevelUpRewardView : public engine::Component {
public:
    engine::Handle<engine::ui::Text> _rewardText;
    void UpdateText(const std::string& text);
};

// Shown at each level-up: the level reached and the rewards the step unlocks (or the
// no-reward area), until the player presses its button.
class LevelUpUIPanel : public UI::Panel::UIPanel, public KorvelInjector::InjectAttribute<LevelUpUIPanel> {
public:
    using InterstitialAdTrigger = KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger;

    engine::Handle<engine::ui::Text> _levelText;
    std::vector<engine::Handle<LevelUpRewardView>> _rewardViews;
    engine::Handle<engine::GameObject> _levelUpRewardsArea;
    engine::Handle<engine::GameObject> _noRewardArea;

    void Construct(std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger);
    void Display(const LevelUpData& row);
    void OnKeepPlayingButtonPressed();

    // The reward lines of a row: its text split at every comma, pieces kept as they are.
    static std::vector<std::string> SplitRewards(const std::optional<std::string>& featureUnlocked);

private:
    std::shared_ptr<InterstitialAdTrigger> _interstitialAdTrigger;
};

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
