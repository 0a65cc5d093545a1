#pragma once
#include <cstdint>
#include <memory>

namespace engine {

using InstanceId = std::int32_t;

// Base of everything the engine owns and destroys (objects and components).
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject() = default;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    InstanceId GetInstanceID() const { return _instanceId; }
    // True once Destroy was called (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested; }
    const std::shared_ptr<char>& AliveToken() const { return _alive; }

protected:
    friend class Engine;
    friend class GameObject;
    void MarkGone() { _alive.reset(); }
    bool _destroyRequested = false;

private:
    InstanceId _instanceId;
    std::shared_ptr<char> _alive;
};

// A weak, generation-checked reference to an engine object. It answers null once
// the object has been destroyed (at the end of the frame of the Destroy call).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT
    Handle(T* p) {             // NOLINT
        if (p) {
            _ptr = p;
            _alive = p->AliveToken();
            _id = p->GetInstanceID();
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}  // NOLINT

    T* Get() const { return _alive.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    // Identity of the referenced object, kept after it is gone.
    InstanceId Id() const { return _id; }
    void Reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a._id == b._id; }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T* _ptr = nullptr;
    std::weak_ptr<char> _alive;
    InstanceId _id = 0;
};

// True when the pointer is non-null and the object has not been destroyed yet.
// Only meaningful for pointers that were valid at some point in this frame.
inline bool Exists(const EngineObject* o) { return o && o->AliveToken() && !o->IsDestroyRequested(); }

}  // namespace engine
