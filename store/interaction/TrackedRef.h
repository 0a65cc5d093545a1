#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {

// A reference to an interface implemented by a scene component that answers null
// once the component is destroyed (an object thrown in the bin, a sold rack).
template <class T>
class TrackedRef {
public:
    TrackedRef() = default;
    TrackedRef(T* p) { Set(p); }  // NOLINT

    void Set(T* p) {
        _ptr = p;
        _alive = dynamic_cast<engine::Component*>(p);
        _tracked = _alive.IsAlive();
    }
    void Reset() { Set(nullptr); }
    // Objects that are not components cannot be tracked and are taken as alive.
    T* Get() const { return (_tracked && !_alive) ? nullptr : _ptr; }
    // Whether a reference was set, alive or not.
    bool WasSet() const { return _ptr != nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* _ptr = nullptr;
    engine::Handle<engine::Component> _alive;
    bool _tracked = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
