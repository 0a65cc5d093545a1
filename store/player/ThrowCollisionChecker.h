#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Component.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Ray.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

class PlayerSelectionController;

// Watches the space in front of the player while something is held and fires
// ThrowRestrictionSignal when it becomes blocked or free. The player's own
// hierarchy (its body and the held object) never blocks it.
class ThrowCollisionChecker : public engine::Component, public KorvelInjector::InjectAttribute<ThrowCollisionChecker> {
public:
    void Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                   std::shared_ptr<PlayerSelectionController> playerSelectionController);

    // The last answer; kept while the checker is inactive.
    bool Restricted() const { return _restricted; }

    void Update() override;

    // Scene settings: the tested layers and box (its extents halved give the half-sizes).
    void SetLayerMask(engine::LayerMask mask) { _layerMask = mask; }
    void SetBounds(const engine::Bounds& bounds) { _bounds = bounds; }
    const engine::Bounds& GetBounds() const { return _bounds; }

private:
    engine::LayerMask _layerMask = 0;
    engine::Bounds _bounds;
    bool _restricted = false;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
