/*
 * Keeps two lists of bare pointers and passes the engine's frame and focus callbacks on to them.
 * Update walks the live tickable list, while OnApplicationFocus works on a sorted copy, so the
 * registration order stays as it is. Removal looks entries up by address.
 */
#include "framework/ticking/ApplicationHandlerRunner.h"

#include <algorithm>

namespace LumaroSimulator::Scripts::Runtime::TickableModule {

// Erases the first match only, so a tickable registered twice needs two removals; an unknown
// pointer changes nothing.
void ApplicationHandlerRunner::Remove(ITickable* tickable) {
    auto it = std::find(_tickables.begin(), _tickables.end(), tickable);
    if (it != _tickables.end()) _tickables.erase(it);
}

bool ApplicationHandlerRunner::IsRegistered(ITickable* tickable) const {
    return std::find(_tickables.begin(), _tickables.end(), tickable) != _tickables.end();
}

void ApplicationHandlerRunner::Remove(IApplicationFocusHandler* applicationFocusHandler) {
    auto it = std::find(_applicationFocusHandlers.begin(), _applicationFocusHandlers.end(), applicationFocusHandler);
    if (it != _applicationFocusHandlers.end()) _applicationFocusHandlers.erase(it);
}

void ApplicationHandlerRunner::Update() {
    // The length is re-read at each step: a tickable registered meanwhile runs this frame.
    for (std::size_t i = 0; i < _tickables.size(); ++i) {
        ITickable* tickable = _tickables[i];
        tickable->Tick();
    }
}

void ApplicationHandlerRunner::OnApplicationFocus(bool hasFocus) {
    auto handlers = _applicationFocusHandlers;
    // Stable, so handlers with equal Order keep the order they registered in.
    std::stable_sort(handlers.begin(), handlers.end(),
                     [](const IApplicationFocusHandler* a, const IApplicationFocusHandler* b) { return a->Order() < b->Order(); });
    for (IApplicationFocusHandler* handler : handlers) handler->OnFocusChange(hasFocus);
}

}  // namespace LumaroSimulator::Scripts::Runtime::TickableModule
