#pragma once
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/engine/Handle.h"

namespace engine {

class GameObject;
class Transform;

// Behaviour attached to an object. The engine calls the lifecycle methods in the
// frame order documented in Engine.h; none of them lets an exception escape.
class Component : public EngineObject {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Lifecycle. "Awake" is the creation step: once, when the object is first
    // active in the hierarchy. Start runs before the first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The object was moved under another parent (also while loading).
    virtual void OnTransformParentChanged() {}
    // A child was added, removed or moved among its siblings.
    virtual void OnTransformChildrenChanged() {}

    // Components with a lower order run their creation step first during a scene load.
    virtual int ExecutionOrder() const { return 0; }

    // Type name for logs and resource paths (class name without namespace).
    virtual std::string TypeName() const;

    bool HasAwoken() const { return _awoken; }
    bool HasStarted() const { return _started; }

private:
    friend class Engine;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _live = false;  // OnEnable delivered and OnDisable not yet
    bool _wantsUpdate = false;
    bool _wantsFocus = false;
    bool _destroyedCalled = false;
    std::size_t _updateIndex = 0;
};

namespace detail {
template <class T>
constexpr bool OverridesUpdate() {
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
}
template <class T>
constexpr bool OverridesFocus() {
    return !std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)> ||
           !std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>;
}
std::string ShortTypeName(const char* mangled);
}  // namespace detail

}  // namespace engine
