#pragma once
#include <cstdint>

namespace LumaroSimulator::Scripts::Runtime::TickableModule {

// A service called once per frame.
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

// A service told of every focus change; lower Order values are told first.
class IApplicationFocusHandler {
public:
    virtual ~IApplicationFocusHandler() = default;
    virtual std::int32_t Order() const = 0;
    virtual void OnFocusChange(bool isFocused) = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::TickableModule
