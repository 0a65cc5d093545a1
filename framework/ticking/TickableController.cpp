/*
 * Feeds the bound tickables and focus handlers to one runner component and takes them out again on
 * disposal. The runner is found through a static handle that all controllers share, and
 * GetTickableRunner creates it when the handle is empty. Construction registers, Dispose removes,
 * and the stored arrays supply the same pointers to both.
 */
#include "framework/ticking/TickableController.h"

#include "platform/engine/Engine.h"

namespace LumaroSimulator::Scripts::Runtime::TickableModule {

engine::Handle<ApplicationHandlerRunner> TickableController::_applicationHandlerRunner;

// A new engine run starts without a runner.
const bool TickableController::_staticResetRegistered = [] {
    engine::Engine::RegisterStaticReset([] { _applicationHandlerRunner.Reset(); });
    // The value only gives the constant an initialiser, which is what runs the registration.
    return true;
}();

TickableController::TickableController(KorvelInjector::Array<ITickable> tickables, KorvelInjector::Array<IApplicationFocusHandler> applicationFocusHandlers)
    : _tickables(std::move(tickables)), _applicationFocusHandlers(std::move(applicationFocusHandlers)) {
    ApplicationHandlerRunner* runner = GetTickableRunner();
    for (const auto& t : _tickables) runner->Register(t.get());
    for (const auto& h : _applicationFocusHandlers) runner->Register(h.get());
}

ApplicationHandlerRunner* TickableController::GetTickableRunner() {
    if (ApplicationHandlerRunner* runner = _applicationHandlerRunner.Get()) return runner;
    engine::GameObject* object = engine::GameObject::Create("TickableRunner");
    ApplicationHandlerRunner* runner = object->AddComponent<ApplicationHandlerRunner>();
    object->DontDestroyOnLoad();
    _applicationHandlerRunner = runner;
    return runner;
}

void TickableController::Dispose() {
    if (_disposed) return;
    // Set before the lookup, so a call that finds no runner counts as disposed too.
    _disposed = true;
    // The runner may be gone at shutdown; never make a new one here.
    ApplicationHandlerRunner* runner = _applicationHandlerRunner.Get();
    if (!runner) return;
    for (const auto& t : _tickables) runner->Remove(t.get());
    for (const auto& h : _applicationFocusHandlers) runner->Remove(h.get());
}

}  // namespace LumaroSimulator::Scripts::Runtime::TickableModule
