#pragma once
#include <vector>

#include "framework/ticking/ITickable.h"
#include "platform/engine/Component.h"

namespace LumaroSimulator::Scripts::Runtime::TickableModule {

// Calls every registered tickable each frame, in registration order, and every
// registered focus handler on each focus change, in ascending Order. Entries are
// not owned: whoever registers removes before going away.
class ApplicationHandlerRunner : public engine::Component {
public:
    void Register(ITickable* tickable) { _tickables.push_back(tickable); }
    void Remove(ITickable* tickable);
    bool IsRegistered(ITickable* tickable) const;

    void Register(IApplicationFocusHandler* applicationFocusHandler) { _applicationFocusHandlers.push_back(applicationFocusHandler); }
    void Remove(IApplicationFocusHandler* applicationFocusHandler);

    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

    const std::vector<ITickable*>& Tickables() const { return _tickables; }
    const std::vector<IApplicationFocusHandler*>& ApplicationFocusHandlers() const { return _applicationFocusHandlers; }

private:
    std::vector<ITickable*> _tickables;
    std::vector<IApplicationFocusHandler*> _applicationFocusHandlers;
};

}  // namespace LumaroSimulator::Scripts::Runtime::TickableModule
