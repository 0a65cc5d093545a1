/*
 * Turns one row of the level table into an open panel, and closes it again when the button is
 * pressed. Display sets the level, both areas and the reward lines before it opens the panel, so
 * nothing from an earlier level-up remains visible.
 */
#include "store/levels/LevelUpUIPanel.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

void LevelUpRewardView::UpdateText(const std::string& text) {
    if (auto* t = _rewardText.Get()) t->SetText(text);
}

void LevelUpUIPanel::Construct(std::shared_ptr<InterstitialAdTrigger> interstitialAdTrigger) {
    _interstitialAdTrigger = std::move(interstitialAdTrigger);
}

std::vector<std::string> LevelUpUIPanel::SplitRewards(const std::optional<std::string>& featureUnlocked) {
    std::vector<std::string> rewards;
    // An empty text must stop here: the loop below would return one empty piece, and Display would
    // show a blank reward line instead of the no-reward area.
    if (!featureUnlocked || featureUnlocked->empty()) return rewards;
    std::string::size_type start = 0;
    while (true) {
        // For "A,B" the first pass takes "A" and moves start to 2; the second finds no comma,
        // takes the rest and ends.
        const auto comma = featureUnlocked->find(',', start);
        rewards.push_back(featureUnlocked->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return rewards;
}

void LevelUpUIPanel::Display(const LevelUpData& row) {
    if (auto* text = _levelText.Get()) text->SetText(std::to_string(row.level));
    const std::vector<std::string> rewards = SplitRewards(row.featureUnlocked);
    if (auto* area = _levelUpRewardsArea.Get()) area->SetActive(!rewards.empty());
    if (auto* area = _noRewardArea.Get()) area->SetActive(rewards.empty());
    // Runs over the views, not the rewards, so that unused lines are hidden: with two rewards,
    // views 0 and 1 show and the others go off.
    for (std::size_t i = 0; i < _rewardViews.size(); ++i) {
        LevelUpRewardView* view = _rewardViews[i].Get();
        if (!view) continue;
        const bool shown = i < rewards.size();
        view->gameObject()->SetActive(shown);
        if (shown) view->UpdateText(rewards[i]);
    }
    TogglePanel(true);
}

void LevelUpUIPanel::OnKeepPlayingButtonPressed() {
    TogglePanel(false);
    // The panel is already closed by now, and it closes the same way when no ad trigger was
    // injected.
    if (_interstitialAdTrigger) _interstitialAdTrigger->ShowInterstitial(nullptr);
}

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
