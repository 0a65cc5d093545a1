#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Delegate.h"
#include "store/badges/BadgeController.h"
#include "store/levels/LevelUpData.h"
#include "store/levels/LevelUpSignal.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

using LevelTable = std::vector<LevelUpData>;

// Experience and the shop level. XP is the total ever earned; the shop leaves level L
// when XP reaches row L's requirement, one level per grant. A level with no row in the
// table (a save beyond its end) is final: no further level-up, and a full bar.
class LevelUpController {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using ScenePanelContainer = UI::Panel::ScenePanelContainer;
    using SignalTransceiver = ObserverModule::SignalTransceiver;
    using IAudioService = Gameplay::AudioModule::IAudioService;
    using BadgeController = BadgeModule::BadgeController;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<LevelTable>, std::shared_ptr<ScenePanelContainer>,
                                        std::shared_ptr<SignalTransceiver>, std::shared_ptr<IAudioService>, std::shared_ptr<BadgeController>>;

    static constexpr const char* LEVEL_EVENT = "level_progression";

    struct LevelUpInfo {
        std::int32_t Level = 0;
        std::int32_t LastLevelAmount = 0;     // XP at which the current level began
        std::int32_t CurrentLevelAmount = 0;  // XP at which it ends
        std::int32_t CurrentXP = 0;
    };

    LevelUpController(std::shared_ptr<UserData> userData, std::shared_ptr<LevelTable> levelUpData,
                      std::shared_ptr<ScenePanelContainer> scenePanelContainer, std::shared_ptr<SignalTransceiver> signalTransceiver,
                      std::shared_ptr<IAudioService> audioService, std::shared_ptr<BadgeController> badgeController);

    // A new game's level 0 becomes 1, reported as level 1 started.
    void EnsureUserLevel();
    void AddXP(std::int32_t xpAmount);
    void OnXpAmountChanged();
    LevelUpInfo GetLevelUpInfo() const;

    engine::Event<> OnXpUpdatedEvent;  // after every grant
    engine::Event<> OnLevelUpEvent;    // at each level-up

private:
    void FireLevelEvent(std::int32_t level, bool finished);
    std::int32_t RowCount() const { return static_cast<std::int32_t>(_levelUpData->size()); }

    std::shared_ptr<UserData> _userData;
    std::shared_ptr<LevelTable> _levelUpData;
    std::shared_ptr<ScenePanelContainer> _scenePanelContainer;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    std::shared_ptr<IAudioService> _audioService;
    std::shared_ptr<BadgeController> _badgeController;
};

// Reads the level table from the text resource "LevelUpData" and binds it with the
// controller. A missing or unreadable table logs an error and gives no rows.
struct LevelUpInstaller : KorvelInjector::IInstaller {
    static constexpr const char* LEVEL_UP_DATA_RESOURCE = "LevelUpData";
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
