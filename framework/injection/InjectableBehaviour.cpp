#include "framework/injection/InjectableBehaviour.h"

#include "platform/engine/Engine.h"

namespace KorvelInjector {

engine::Event<InjectableBehaviour*> InjectableBehaviour::OnInjectableBehaviourSpawned;

namespace {
// Listeners of the previous engine run must not hear this run's markers.
const bool g_resetRegistered = [] {
    engine::Engine::RegisterStaticReset([] { InjectableBehaviour::OnInjectableBehaviourSpawned.Clear(); });
    return true;
}();
}  // namespace

void InjectableBehaviour::Awake() {
    if (!OnInjectableBehaviourSpawned.Empty()) OnInjectableBehaviourSpawned.Invoke(this);
}

}  // namespace KorvelInjector
