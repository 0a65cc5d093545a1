#pragma once
#include <cstdint>
#include <type_traits>

#include "framework/injection/TypeInfo.h"
#include "platform/engine/Delegate.h"

namespace LumaroSimulator::Scripts::Runtime {

// A set of flags of the flag enumeration T held in one 32-bit integer. Adding is
// refused when any bit of the value is already set; removing clears all of its
// bits when any is set; testing is true when any bit is set. Listeners hear the
// value passed to the call that changed the set, after the change.
template <class T>
class StateController {
    static_assert(std::is_enum_v<T> && sizeof(T) == sizeof(std::int32_t), "StateController holds a 32-bit flag enumeration");

public:
    using Inject = KorvelInjector::Ctor<>;

    engine::Event<T> OnStateChanged;

    void AddState(T state) {
        const std::int32_t m = static_cast<std::int32_t>(state);
        if ((m & _currentStateAsInteger) != 0) return;
        _currentStateAsInteger |= m;
        OnStateChanged.Invoke(state);
    }

    void RemoveState(T state) {
        const std::int32_t m = static_cast<std::int32_t>(state);
        if ((m & _currentStateAsInteger) == 0) return;
        _currentStateAsInteger &= ~m;
        OnStateChanged.Invoke(state);
    }

    bool HasState(T state) const { return HasState(static_cast<std::int32_t>(state)); }
    bool HasState(std::int32_t addedStateAsInteger) const { return (addedStateAsInteger & _currentStateAsInteger) != 0; }

    std::int32_t CurrentStateAsInteger() const { return _currentStateAsInteger; }

private:
    std::int32_t _currentStateAsInteger = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime
