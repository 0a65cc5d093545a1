/*
 * Picks a sky from the elapsed store time and hands it to the lighting service when the choice
 * changes. Start covers a day resumed from a save; after that each time event repeats the check.
 */
#include "store/day/SkyboxChanger.h"

#include "platform/engine/Engine.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// Limits are inclusive at the start of a period: 239 gives 0, 240 gives 1, 539 gives 1 and 540
// gives 2.
std::int32_t SkyboxChanger::SkyIndexFor(std::int32_t elapsed) {
    if (elapsed < AFTERNOON_STEP) return 0;
    if (elapsed < EVENING_STEP) return 1;
    return 2;
}

void SkyboxChanger::Start() {
    UpdateSkybox();
    if (!_storeDayController) return;
    _storeDayController->OnTimeUpdatedEvent.Subscribe(this, &SkyboxChanger::OnTimeUpdated);
    _subscribed = true;
}

void SkyboxChanger::OnDestroy() {
    if (_subscribed) _storeDayController->OnTimeUpdatedEvent.Unsubscribe(this, &SkyboxChanger::OnTimeUpdated);
    _subscribed = false;
}

void SkyboxChanger::UpdateSkybox() {
    if (!_storeDayController) return;
    const std::int32_t index = SkyIndexFor(_storeDayController->ElapsedTime());
    // Time events come with every clock step, so this check keeps the sky from being set again
    // when the period is unchanged.
    if (index == _materialIndex) return;
    engine::Engine::Current().Service<engine::LightingSettings>().SetSky(_daySkyboxMaterials[static_cast<std::size_t>(index)]);
    _materialIndex = index;
}

void SkyboxChanger::OnTimeUpdated() { UpdateSkybox(); }

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
