/*
 * Declares the component that holds three skies and remembers which one is showing. The skies must
 * be set before the first change of period, since they are read from the array at the moment of
 * the swap.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/rendering/Lighting.h"
#include "store/day/StoreDayController.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// Changes the sky with the store clock: the day's sky until 1:00 PM, the afternoon's
// until 6:00 PM, then the evening's.
class SkyboxChanger : public engine::Component, public KorvelInjector::InjectAttribute<SkyboxChanger> {
public:
    // Clock steps after 9:00 AM, one per displayed minute: 240 is four hours, so 1:00 PM, and 540
    // is nine hours, so 6:00 PM.
    static constexpr std::int32_t AFTERNOON_STEP = 240;
    static constexpr std::int32_t EVENING_STEP = 540;

    void Construct(std::shared_ptr<StoreDayController> storeDayController) { _storeDayController = std::move(storeDayController); }
    void SetDaySkyboxMaterials(const std::array<engine::Sky, 3>& skies) { _daySkyboxMaterials = skies; }
    const std::array<engine::Sky, 3>& DaySkyboxMaterials() const { return _daySkyboxMaterials; }

    static std::int32_t SkyIndexFor(std::int32_t elapsed);
    std::int32_t MaterialIndex() const { return _materialIndex; }

    void UpdateSkybox();
    void OnTimeUpdated();
    void Start() override;
    void OnDestroy() override;

private:
    std::array<engine::Sky, 3> _daySkyboxMaterials{};
    // Starts at 0 on the understanding that the scene already shows the first sky; UpdateSkybox
    // therefore sets nothing during the first period.
    std::int32_t _materialIndex = 0;
    std::shared_ptr<StoreDayController> _storeDayController;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
