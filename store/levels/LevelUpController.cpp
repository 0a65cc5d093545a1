/*
 * Turns XP into shop levels. AddXP adds to the total and checks it against one table row; meeting
 * the requirement raises the level, shows the panel, plays the sound and tells listeners,
 * analytics and, for a row that unlocks something, the badges. XP is a running total that a
 * level-up does not spend, and ShopLevel doubles as the index of the row that leads to the next
 * level. The installer loads that table and binds it for the controller.
 */
#include "store/levels/LevelUpController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "framework/audio/AudioLibrary.h"
#include "framework/persistence/ResourceSerializationController.h"
#include "monetization/fronts/AnalyticsServices.h"
#include "platform/engine/Log.h"
#include "store/levels/LevelUpUIPanel.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

using KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventParameter;
using KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventSignal;

LevelUpController::LevelUpController(std::shared_ptr<UserData> userData, std::shared_ptr<LevelTable> levelUpData,
                                     std::shared_ptr<ScenePanelContainer> scenePanelContainer,
                                     std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<IAudioService> audioService,
                                     std::shared_ptr<BadgeController> badgeController)
    : _userData(std::move(userData)),
      _levelUpData(levelUpData ? std::move(levelUpData) : std::make_shared<LevelTable>()),
      _scenePanelContainer(std::move(scenePanelContainer)),
      _signalTransceiver(std::move(signalTransceiver)),
      _audioService(std::move(audioService)),
      _badgeController(std::move(badgeController)) {
    EnsureUserLevel();
}

// Level 0 marks a shop that has not started. This runs in the constructor and can fire a signal,
// so the user data and the transceiver must be non-null.
void LevelUpController::EnsureUserLevel() {
    if (_userData->ShopLevel != 0) return;
    _userData->ShopLevel = 1;
    FireLevelEvent(1, false);
}

void LevelUpController::AddXP(std::int32_t xpAmount) {
    // Added in 64 bits, so the sum cannot wrap before Saturate narrows it.
    _userData->XP = LumaroSimulator::Scripts::FloatingValue::Saturate(static_cast<std::int64_t>(_userData->XP) + xpAmount);
    OnXpAmountChanged();
    OnXpUpdatedEvent.Invoke();
}

void LevelUpController::OnXpAmountChanged() {
    const std::int32_t level = _userData->ShopLevel;
    // Past the table's end the level is final.
    if (level < 0 || level >= RowCount()) return;
    const LevelUpData row = (*_levelUpData)[static_cast<std::size_t>(level)];
    // With requirements 0, 100 and 250 at level 1, going from 90 to 110 XP meets row 1 and gives
    // level 2. One call climbs one level at most; XP that also meets the next row is checked at
    // the next AddXP.
    if (_userData->XP < row.requirement) return;

    FireLevelEvent(level, true);
    // Raised before the panel and the events below, so that their listeners read the new level;
    // the finished event above names the old one.
    _userData->ShopLevel = level + 1;
    _scenePanelContainer->GetPanel<LevelUpUIPanel>()->Display(row);
    _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::Level_UP, 1, 1, false);
    OnLevelUpEvent.Invoke();
    _signalTransceiver->Fire(LevelUpSignal{});
    FireLevelEvent(level + 1, false);
    if (row.featureUnlocked && !row.featureUnlocked->empty()) {
        _badgeController->TryAddBadge(BadgeModule::BadgeId::ShopButton);
        _badgeController->TryAddBadge(BadgeModule::BadgeId::LicenseSection);
    }
}

LevelUpController::LevelUpInfo LevelUpController::GetLevelUpInfo() const {
    const std::int32_t level = _userData->ShopLevel;
    const auto requirement = [&](std::int32_t index) {
        return RowCount() == 0 ? 0 : (*_levelUpData)[static_cast<std::size_t>(std::clamp(index, 0, RowCount() - 1))].requirement;
    };
    LevelUpInfo info;
    info.Level = level;
    info.CurrentXP = _userData->XP;
    if (level <= 0) {
        info.LastLevelAmount = 0;
        info.CurrentLevelAmount = requirement(0);
    } else if (level >= RowCount()) {
        // Final level: an empty span, shown as a full bar.
        info.LastLevelAmount = info.CurrentLevelAmount = requirement(RowCount() - 1);
    } else {
        // With requirements 0, 100 and 250, level 1 spans 0 to 100 and level 2 spans 100 to 250,
        // while level 3 takes the final branch above.
        info.LastLevelAmount = requirement(level - 1);
        info.CurrentLevelAmount = requirement(level);
    }
    return info;
}

void LevelUpController::FireLevelEvent(std::int32_t level, bool finished) {
    std::vector<AnalyticEventParameter> parameters{{"level", std::to_string(level)},
                                                   {"level_Status", finished ? "level_finished" : "level_started"}};
    if (finished) parameters.emplace_back("finish_result", "level_completed");
    _signalTransceiver->Fire(AnalyticEventSignal(LEVEL_EVENT, std::move(parameters)));
}

void LevelUpInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelGames::SerializationModule::Scripts::Runtime::ResourceSerializationController;
    auto table = std::make_shared<LevelTable>();
    // After a runtime_error the table stays empty and is still bound, so the controller can be
    // built: XP adds up, but the level no longer rises.
    try {
        *table = container.Resolve<ResourceSerializationController>()->DeserializeFromResources<LevelTable>(LEVEL_UP_DATA_RESOURCE);
    } catch (const std::runtime_error& e) {
        engine::Log::Error(std::string("LevelUpData: ") + e.what());
    }
    if (table->empty()) engine::Log::Error("LevelUpData: the level table has no rows; the shop stays at its level");
    container.BindInstance<LevelTable>(table);
    container.BindInterfacesAndSelf<LevelUpController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
}

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
