#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Storage.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const { return _name; }
    int handle() const { return _handle; }
    bool isLoaded() const { return _loaded; }
    const std::vector<GameObject*>& rootObjects() const { return _roots; }

private:
    friend class Engine;
    friend class GameObject;
    std::string _name;
    int _handle = 0;
    bool _loaded = false;
    std::vector<GameObject*> _roots;
};

// Points in a frame where engine services hook in, in this order:
//   Input      backend events and input sampling, SDK callbacks queued for the main thread
//   Start      pending Start calls, in creation order (engine)
//   Physics    fixed-rate physics steps, navigation agents
//   UIEvents   pointer events to UI controls
//   Update     per-frame Update of every active, enabled, started component (engine)
//   Tweens     tween and sequence updates
//   Routines   main-thread routine continuations (delays, next frame, waits)
//   Late       animation, audio state, camera-follow and anything that reads the final pose
//   Render     desktop drawing (nothing headless)
//   EndOfFrame deferred destruction (engine)
enum class FramePhase { Input = 0, Start = 10, Physics = 20, UIEvents = 30, Update = 40, Tweens = 50, Routines = 60, Late = 70, Render = 80, EndOfFrame = 90 };

struct EngineConfig {
    std::string dataDir;     // persistent data folder; created if missing
    std::string contentDir;  // shipped content; default: the source tree's content/
    std::uint64_t seed = 1;
    float fixedDeltaTime = 1.0f / 60.0f;
    std::shared_ptr<IWallClock> wallClock;  // default: system clock
};

// The engine instance. One exists at a time; the static fronts (Time, Random,
// Storage, Preferences, Resources, GameObject::Create) talk to it.
//
// Frame order (Step): time advances; then each FramePhase in turn. Objects made
// during a frame start in the next frame; Destroy takes effect at EndOfFrame.
// Scene load: every object and component is built first, then creation steps
// (Awake, OnEnable) run in ascending ExecutionOrder (ties in hierarchy order),
// then sceneLoaded is raised, then the after-first-scene hooks (once per engine),
// and Start runs at the next frame.
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // ---- frames ----
    void Step(float unscaledDelta);
    std::int64_t FrameCount() const { return _frameCount; }
    bool InFrame() const { return _inFrame; }

    using HookId = std::uint64_t;
    HookId AddFrameHook(FramePhase phase, std::function<void()> fn, int orderInPhase = 0);
    void RemoveFrameHook(HookId id);

    // ---- focus, pause, quit ----
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return _hasFocus; }
    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }
    // Orderly quit: focus lost, pause, preferences saved, scene objects destroyed,
    // then kept objects; engine services stay alive until the engine is destroyed.
    void Quit();
    bool HasQuit() const { return _quit; }
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    Event<bool> onFocusChanged;  // raised after the components were told
    Event<bool> onPauseChanged;

    // ---- scenes and objects ----
    Scene& LoadScene(const std::string& name, const std::function<void(Scene&)>& build, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* ActiveScene() { return _activeScene; }
    Scene& KeptScene() { return *_keptScene; }
    Event<Scene&, LoadSceneMode> sceneLoaded;
    // Runs once per engine, after the first scene has loaded and before the first Start.
    static void RegisterAfterFirstSceneLoad(std::function<void()> fn);
    // Runs at every engine construction: lets static state be reset between runs.
    static void RegisterStaticReset(std::function<void()> fn);

    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject* prototype, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject* prototype, const Vector3& position, const Quaternion& rotation, GameObject* parent = nullptr);
    GameObject* Instantiate(const std::string& templatePath, GameObject* parent = nullptr);
    template <class T>
    T* Instantiate(const T* prototypeComponent, GameObject* parent = nullptr);
    template <class T>
    T* Instantiate(const T* prototypeComponent, const Vector3& position, const Quaternion& rotation, GameObject* parent = nullptr);

    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    // Runs the pending destructions now (the end of a frame does it too).
    void FlushDestroyed();

    // Every component of type T on every loaded object, inactive ones included
    // (includeInactive), in scene order then hierarchy pre-order.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = true);
    template <class T>
    T* FindFirst(bool includeInactive = false);
    GameObject* FindObject(const std::string& name);  // active objects only
    std::vector<GameObject*> AllObjects(bool includeInactive = true);
    std::size_t LiveObjectCount() const { return _objects.size(); }

    // ---- services owned by the engine (tween manager, routines, physics world, ...) ----
    template <class T>
    T& Service();
    template <class T>
    T* FindService();

    // ---- time ----
    float deltaTime() const { return _deltaTime; }
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    float timeScale() const { return _timeScale; }
    void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    double time() const { return _time; }
    double unscaledTime() const { return _unscaledTime; }
    float fixedDeltaTime() const { return _config.fixedDeltaTime; }
    IWallClock& WallClock() { return *_config.wallClock; }
    ManualWallClock* ManualClock() { return dynamic_cast<ManualWallClock*>(_config.wallClock.get()); }

    // ---- storage and random ----
    const EngineConfig& Config() const { return _config; }
    PreferenceStore& GamePreferences() { return *_gamePrefs; }
    PreferenceStore& DefaultAppPreferences() { return *_defaultPrefs; }
    std::mt19937_64& Rng() { return _rng; }

    // Template registry (engine-wide, shared by Resources).
    struct TemplateEntry {
        TemplateBuilder builder;
        GameObject* prototype = nullptr;
    };
    std::map<std::string, TemplateEntry>& Templates() { return _templates; }
    GameObject* PrototypeFor(const std::string& path);

    struct AssetEntry {
        std::type_index type = std::type_index(typeid(void));
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> cached;
    };
    std::map<std::string, AssetEntry>& Assets() { return _assets; }

private:
    friend class GameObject;
    friend class Component;

    void Register(GameObject* o);
    void OnComponentAttached(Component* c, bool wantsUpdate, bool wantsFocus);
    void ActivateHierarchy(GameObject* root);
    void ActivateComponent(Component* c);
    void DeactivateHierarchy(GameObject* root);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunUpdates();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* o);
    void RunDestroyCallbacks(GameObject* root);
    void DestroyBatch(const std::vector<GameObject*>& roots);
    void DestroyComponentNow(Component* c);
    void ForgetUpdatable(Component* c);
    void MoveToScene(GameObject* root, Scene* scene);
    void UnloadScene(Scene* scene);
    GameObject* BuildFromTemplate(const std::string& path, const TemplateEntry& entry, GameObject* parent, bool prototype);
    void CollectInOrder(GameObject* o, bool includeInactive, std::vector<GameObject*>& out);
    bool Loading() const { return _loadingDepth > 0; }

    EngineConfig _config;
    std::unique_ptr<PreferenceStore> _gamePrefs;
    std::unique_ptr<PreferenceStore> _defaultPrefs;
    std::mt19937_64 _rng;

    std::unordered_map<InstanceId, std::unique_ptr<GameObject>> _objects;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;
    Scene* _keptScene = nullptr;
    Scene _prototypeHolder;
    int _nextSceneHandle = 1;
    int _loadingDepth = 0;
    std::vector<Component*> _loadedDuringBuild;

    std::vector<Component*> _updatables;
    std::size_t _deadUpdatables = 0;
    std::vector<Component*> _focusListeners;
    std::vector<Handle<Component>> _pendingStarts;
    std::vector<Handle<EngineObject>> _destroyQueue;

    struct Hook {
        HookId id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    std::vector<Hook> _hooks;
    HookId _nextHook = 1;
    std::uint64_t _hooksRemoved = 0;  // bumped by every removal
    // The hooks due in a phase, one list per nesting level of Step (kept to spare allocations).
    std::vector<std::unique_ptr<std::vector<std::pair<HookId, std::function<void()>>>>> _dueHooks;
    std::size_t _dueDepth = 0;

    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _services;

    std::map<std::string, TemplateEntry> _templates;
    std::map<std::string, AssetEntry> _assets;

    float _deltaTime = 0, _unscaledDeltaTime = 0, _timeScale = 1;
    double _time = 0, _unscaledTime = 0;
    std::int64_t _frameCount = 0;
    bool _inFrame = false;
    bool _hasFocus = true;
    bool _paused = false;
    bool _quit = false;
    bool _quitRequested = false;
    bool _firstSceneHooksRan = false;
};

// ---- templates ----

template <class T>
T* Engine::Instantiate(const T* prototypeComponent, GameObject* parent) {
    GameObject* copy = Instantiate(prototypeComponent->gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

template <class T>
T* Engine::Instantiate(const T* prototypeComponent, const Vector3& position, const Quaternion& rotation, GameObject* parent) {
    GameObject* copy = Instantiate(prototypeComponent->gameObject(), position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> Engine::FindAll(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* o : AllObjects(includeInactive))
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}

template <class T>
T* Engine::FindFirst(bool includeInactive) {
    for (GameObject* o : AllObjects(includeInactive))
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T& Engine::Service() {
    if (T* s = FindService<T>()) return *s;
    auto p = std::make_shared<T>(*this);
    T* raw = p.get();
    _services.emplace_back(std::type_index(typeid(T)), std::static_pointer_cast<void>(p));
    return *raw;
}

template <class T>
T* Engine::FindService() {
    for (auto& [t, p] : _services)
        if (t == std::type_index(typeid(T))) return static_cast<T*>(p.get());
    return nullptr;
}

template <class T>
T* Resources::LoadTemplate(const std::string& path) {
    GameObject* o = LoadTemplate(path);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace engine
