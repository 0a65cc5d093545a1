#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace engine {

class Scene;
class Engine;

// A named object in the scene hierarchy. Objects are owned by the engine; create
// them with GameObject::Create or Engine::Instantiate and remove them with Destroy.
class GameObject : public EngineObject {
public:
    ~GameObject() override;

    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; harmless on an object already being destroyed.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);

    const std::string& name() const { return _name; }
    void SetName(const std::string& n) { _name = n; }

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    void SetLayerRecursively(int layer);

    GameObject* parent() const { return _parent; }
    const std::vector<GameObject*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    GameObject* GetChild(int index) const;
    GameObject* FindChild(const std::string& name) const;  // direct child by name
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Reparent; with keepWorldPose the world position, rotation and scale stay.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself too
    GameObject* Root();

    Scene* scene() const { return _scene; }
    // Keeps the object (it must be a root) across scene loads.
    void DontDestroyOnLoad();
    // A template prototype: never activated, never part of a scene.
    bool IsPrototype() const { return _isPrototype; }
    const std::string& TemplatePath() const { return _templatePath; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Queries by type or interface (dynamic_cast), on this object only.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentExact() const;  // exact run-time type only
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object, then its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInParent() const;
    // This object and its descendants in pre-order; inactive descendants are
    // skipped unless includeInactive. The object itself is searched whatever its
    // own active flag.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    void OnTransformChanged() {}

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject(std::string name, Engine* engine);

    void AttachComponent(std::unique_ptr<Component> c, bool wantsUpdate, bool wantsFocus, Component* raw);
    void RecomputeActive(bool parentActive);
    void NotifyChildrenChanged();
    template <class F>
    void Walk(bool includeInactive, F&& f) const;

    std::string _name;
    Engine* _engine;
    Transform _transform;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Scene* _scene = nullptr;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _isPrototype = false;
    bool _freeMark = false;
    std::string _templatePath;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), detail::OverridesUpdate<T>(), detail::OverridesFocus<T>(), raw);
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentExact() const {
    for (auto& c : _components)
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent() const {
    std::vector<T*> out;
    for (const GameObject* o = this; o; o = o->_parent)
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}

template <class F>
void GameObject::Walk(bool includeInactive, F&& f) const {
    f(this);
    for (auto* child : _children) {
        if (!includeInactive && !child->_activeSelf) continue;
        child->Walk(includeInactive, f);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject* o) {
        if (!found) found = o->GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject* o) {
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    });
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
