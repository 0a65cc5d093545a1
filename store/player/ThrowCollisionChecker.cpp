/*
 * Tests a box at this component's position and rotation on each update and fires a signal when the
 * answer changes. _restricted carries the last answer from one Update to the next, and a throw
 * reads it through Restricted.
 */
#include "store/player/ThrowCollisionChecker.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Physics.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/ThrowRestrictionSignal.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

void ThrowCollisionChecker::Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                                      std::shared_ptr<PlayerSelectionController>) {
    _signalTransceiver = std::move(signalTransceiver);
}

void ThrowCollisionChecker::Update() {
    const engine::Transform& t = transform();
    const bool blocked = engine::Physics::CheckBox(t.position(), _bounds.extents * 0.5f, t.rotation(), _layerMask,
                                                   engine::QueryTriggerInteraction::Ignore, gameObject()->Root());
    // Free space that becomes blocked for 100 updates fires one signal, on the first of them.
    if (blocked == _restricted) return;
    _restricted = blocked;
    if (_signalTransceiver) _signalTransceiver->Fire(ThrowRestrictionSignal{blocked});
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
