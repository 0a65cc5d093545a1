/*
 * Keeps game objects in one map keyed by instance id and drives their components through creation,
 * frame updates and destruction. Parent, child and scene-root lists are plain pointers into that
 * map, while each object owns its components. During a scene or template build, attached
 * components are held back, and an activation pass follows once the tree is complete. Step runs
 * the phases of a frame and, at its end, frees what was queued for destruction. Callbacks may
 * create or destroy objects, so the passes that run them walk handles or indices, not iterators.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <filesystem>
#include <stdexcept>

namespace engine {

namespace {
// The engine constructed last; its constructor sets this.
Engine* g_current = nullptr;
// Shared by all engines, so an id is not reused when one engine follows another. Being atomic, it
// also gives distinct ids to objects made on different threads.
std::atomic<InstanceId> g_nextId{1};

// A function-local static is built on first use, so source files can register hooks during static
// initialisation whatever order they are initialised in.
std::vector<std::function<void()>>& FirstSceneHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
std::vector<std::function<void()>>& StaticResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
// Calls a component callback; an exception is logged with the component's type name
// (built only when something went wrong).
template <class F>
void CallGuarded(const char* what, Component* c, F&& fn) {
    // The exception stops here, so one failing component does not keep the calling loop from
    // reaching the next.
    try {
        fn();
    } catch (const std::exception& e) {
        detail::LogException(std::string(what) + " of " + c->TypeName(), e.what());
    } catch (...) {
        detail::LogException(std::string(what) + " of " + c->TypeName(), "unknown exception");
    }
}
}  // namespace

// ---------------------------------------------------------------- EngineObject

EngineObject::EngineObject() : _instanceId(g_nextId++), _alive(std::make_shared<char>(1)) {}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return _gameObject->transform(); }

// The flag is set just before OnEnable and cleared just before OnDisable, so it reads true inside
// the first and false inside the second. It is false until activation, even on an enabled
// component.
bool Component::isActiveAndEnabled() const { return _live; }

void Component::SetEnabled(bool e) {
    if (_enabled == e) return;
    _enabled = e;
    Engine* eng = _gameObject ? _gameObject->_engine : nullptr;
    // During a build or on a prototype only the flag is stored; the activation pass reads it
    // later.
    if (!eng || eng->Loading() || _gameObject->_isPrototype) return;
    if (e) {
        if (_gameObject->activeInHierarchy()) eng->ActivateComponent(this);
    } else {
        eng->DisableComponent(this);
    }
}

std::string Component::TypeName() const { return detail::ShortTypeName(typeid(*this).name()); }

std::string detail::ShortTypeName(const char* mangled) {
    int status = 0;
    // The demangler returns a malloc'd buffer, which is why free is called below; on failure it
    // returns null and the raw name is used.
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : mangled;
    std::free(d);
    auto lt = s.find('<');
    // Searches backwards from the first '<', so a namespace inside template arguments is not taken
    // for the type's own: "a::Box<b::Item>" becomes "Box<b::Item>".
    auto cut = s.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    return cut == std::string::npos ? s : s.substr(cut + 2);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name, Engine* engine) : _name(std::move(name)), _engine(engine), _transform(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    return Engine::Current().CreateObject(name, parent);
}
void GameObject::Destroy(GameObject* o) {
    if (o) Engine::Current().Destroy(o);
}
void GameObject::Destroy(Component* c) {
    if (c) Engine::Current().Destroy(c);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("GetChild: index " + std::to_string(index) + " out of range");
    return _children[static_cast<std::size_t>(index)];
}

GameObject* GameObject::FindChild(const std::string& n) const {
    for (auto* c : _children)
        if (c->_name == n) return c;
    return nullptr;
}

int GameObject::GetSiblingIndex() const {
    // An object with neither parent nor scene looks in its own children, does not find itself and
    // reports 0.
    const auto& list = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    int before = static_cast<int>(it - list.begin());
    list.erase(it);
    // The limit applies after the object was taken out. In a list of four, three remain, so 3 is
    // the last place; SetAsLastSibling passes 4 and relies on this clamp.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    // Scene roots have no parent to tell, and a move that ends in the same place is not reported.
    if (_parent && index != before) _parent->NotifyChildrenChanged();
}

void GameObject::NotifyChildrenChanged() {
    // Reads the size on each turn because a callback may add or remove components.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->OnTransformChildrenChanged();
}

void GameObject::SetAsLastSibling() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    SetSiblingIndex(static_cast<int>(list.size()));
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

void GameObject::SetLayerRecursively(int layer) {
    _layer = layer;
    for (auto* c : _children) c->SetLayerRecursively(layer);
}

// Updates the cached flag for the whole subtree without running callbacks. Callers compare the
// flag before and after, then start activation or deactivation themselves.
void GameObject::RecomputeActive(bool parentActive) {
    _activeInHierarchy = !_isPrototype && _activeSelf && parentActive;
    for (auto* c : _children) c->RecomputeActive(_activeInHierarchy);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Callbacks depend on the state in the hierarchy, not on the object's own switch: turning on a
    // child of an inactive parent stores the switch and runs nothing.
    bool was = _activeInHierarchy;
    _activeSelf = active;
    RecomputeActive(_parent ? _parent->_activeInHierarchy : true);
    if (_isPrototype || _engine->Loading()) return;
    if (!was && _activeInHierarchy) _engine->ActivateHierarchy(this);
    if (was && !_activeInHierarchy) _engine->DeactivateHierarchy(this);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == _parent) return;
    // IsChildOf starts at the object itself, so this also rejects making an object its own parent.
    // A cycle would make the walks up and down the tree endless.
    if (newParent && newParent->IsChildOf(this)) throw std::logic_error("SetParent: cannot parent an object under its own descendant");
    // The world pose must be read before the links change, as it depends on the old parent.
    Vector3 wp = _transform.position();
    Quaternion wr = _transform.rotation();
    Vector3 ws = _transform.lossyScale();

    GameObject* oldParent = _parent;
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (_scene) {
        auto& roots = _scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    _parent = newParent;
    if (newParent) {
        newParent->_children.push_back(this);
        if (newParent->_scene != _scene) _engine->MoveToScene(this, newParent->_scene);
    } else if (_scene) {
        // Without a new parent the object becomes a root of the scene it is already in.
        _scene->_roots.push_back(this);
    }
    _transform.Invalidate();  // what it kept came from the old parent

    if (keepWorldPose) {
        _transform.SetPosition(wp);
        _transform.SetRotation(wr);
        Vector3 ps = newParent ? newParent->_transform.lossyScale() : Vector3(1);
        // A world scale of 2 under a parent scaled by 4 gives a local scale of 0.5. On an axis
        // where the parent's scale is 0 no local value can restore the world scale, so that value
        // is stored undivided.
        auto safe = [](float a, float b) { return b == 0.0f ? a : a / b; };
        _transform.SetLocalScale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
    } else {
        _transform.Touched();
    }
    // The moved object hears of the change first, then the old parent, then the new one; by now
    // the links and the pose are final.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->OnTransformParentChanged();
    if (oldParent) oldParent->NotifyChildrenChanged();
    if (newParent) newParent->NotifyChildrenChanged();

    // The flag has not been recomputed for the new parent yet, so it still tells whether the
    // object was active under the old one.
    bool was = _activeInHierarchy;
    RecomputeActive(_parent ? _parent->_activeInHierarchy : true);
    if (_isPrototype || _engine->Loading()) return;
    if (!was && _activeInHierarchy) _engine->ActivateHierarchy(this);
    if (was && !_activeInHierarchy) _engine->DeactivateHierarchy(this);
}

void GameObject::DontDestroyOnLoad() {
    // Scenes list roots alone, so the whole hierarchy around this object is kept, not just the
    // object.
    GameObject* root = Root();
    if (root->_scene == &_engine->KeptScene()) return;
    auto& roots = root->_scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    _engine->MoveToScene(root, &_engine->KeptScene());
    _engine->KeptScene()._roots.push_back(root);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, bool wantsUpdate, bool wantsFocus, Component* raw) {
    // The back pointer must be set before the engine is told, because that call may run Awake at
    // once.
    raw->_gameObject = this;
    _components.push_back(std::move(c));
    _engine->OnComponentAttached(raw, wantsUpdate, wantsFocus);
}

// ---------------------------------------------------------------- Engine

Engine::Engine(EngineConfig config) : _config(std::move(config)) {
    if (!_config.wallClock) _config.wallClock = std::make_shared<SystemWallClock>();
    if (_config.contentDir.empty()) _config.contentDir = LUMARO_CONTENT_DIR;
    if (_config.dataDir.empty()) {
        _config.dataDir = (std::filesystem::temp_directory_path() / "lumaro-data").string();
    }
    // With an error code a failure to create the directory is not thrown, so construction goes on.
    std::error_code ec;
    std::filesystem::create_directories(_config.dataDir, ec);
    _gamePrefs = std::make_unique<PreferenceStore>(Storage::Combine(_config.dataDir, "preferences.json"));
    _defaultPrefs = std::make_unique<PreferenceStore>(Storage::Combine(_config.dataDir, "default-app-preferences.json"));
    _rng.seed(_config.seed);

    // Set before the static resets below, so that they can already reach this engine through
    // Current.
    g_current = this;
    auto kept = std::make_unique<Scene>();
    kept->_name = "DontDestroyOnLoad";
    kept->_handle = -1;
    kept->_loaded = true;
    _keptScene = kept.get();
    _scenes.push_back(std::move(kept));
    // Gives CreateObject an active scene to put roots into before any scene has been loaded.
    auto first = std::make_unique<Scene>();
    first->_name = "Untitled";
    first->_handle = _nextSceneHandle++;
    first->_loaded = true;
    _activeScene = first.get();
    _scenes.push_back(std::move(first));
    _prototypeHolder._name = "Prototypes";

    // Runs for each engine constructed, so statics left over from an earlier engine start afresh.
    for (auto& reset : StaticResets()) Guarded("static reset", reset);
}

Engine::~Engine() {
    // Scene objects first, then kept objects; services stay until the end.
    for (auto& s : _scenes)
        if (s.get() != _keptScene) UnloadScene(s.get());
    UnloadScene(_keptScene);
    FlushDestroyed();
    // Prototypes are in no scene's root list, so the unloading above does not reach them. They are
    // marked gone and freed here without callbacks, children before parents.
    for (auto& [path, entry] : _templates) {
        if (!entry.prototype) continue;
        std::vector<GameObject*> all;
        CollectInOrder(entry.prototype, true, all);
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            for (auto& c : (*it)->_components) c->MarkGone();
            (*it)->MarkGone();
            _objects.erase((*it)->GetInstanceID());
        }
        entry.prototype = nullptr;
    }
    _objects.clear();
    while (!_services.empty()) _services.pop_back();
    // A newer engine may have taken over as the current one and must stay.
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("No engine is running");
    return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::RegisterAfterFirstSceneLoad(std::function<void()> fn) { FirstSceneHooks().push_back(std::move(fn)); }
void Engine::RegisterStaticReset(std::function<void()> fn) { StaticResets().push_back(std::move(fn)); }

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> fn, int orderInPhase) {
    HookId id = _nextHook++;
    _hooks.push_back({id, phase, orderInPhase, std::move(fn)});
    // Hooks of equal phase and order keep the order they were added in: orders 5, 0, 5 run as 0,
    // the first 5, the second 5.
    std::stable_sort(_hooks.begin(), _hooks.end(), [](const Hook& a, const Hook& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
    return id;
}

void Engine::RemoveFrameHook(HookId id) {
    // Tells a running phase that its copied list may be out of date. An unknown id also counts,
    // which costs no more than a search.
    ++_hooksRemoved;
    _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; }), _hooks.end());
}

// Advances the game by one frame. Negative time counts as zero, and after Quit the call does
// nothing.
void Engine::Step(float dt) {
    if (_quit) return;
    if (dt < 0) dt = 0;
    _inFrame = true;
    ++_frameCount;
    _unscaledDeltaTime = dt;
    _deltaTime = dt * _timeScale;
    _time += _deltaTime;
    _unscaledTime += dt;

    // The hooks of the phase as it starts; one removed meanwhile is skipped.
    auto runPhase = [this](FramePhase phase) {
        // Each nesting level has its own list, in case a hook runs another step. The lists sit
        // behind pointers, so growing the outer vector does not move one that an outer phase is
        // still walking.
        if (_dueDepth == _dueHooks.size()) _dueHooks.push_back(std::make_unique<std::vector<std::pair<HookId, std::function<void()>>>>());
        auto& due = *_dueHooks[_dueDepth];
        due.clear();
        // Copying the functions lets a hook remove itself while it runs, and a hook added
        // meanwhile waits for the next run of its phase.
        for (auto& h : _hooks)
            if (h.phase == phase) due.emplace_back(h.id, h.fn);
        ++_dueDepth;
        struct Leave {  // the copies go when the phase ends; the room is kept
            std::size_t& depth;
            std::vector<std::pair<HookId, std::function<void()>>>& due;
            ~Leave() {
                due.clear();
                --depth;
            }
        } leave{_dueDepth, due};
        const std::uint64_t removed = _hooksRemoved;
        for (auto& [id, fn] : due) {
            // The search through the hooks is needed only if something was removed since the phase
            // began; otherwise comparing the counters is enough.
            bool still = removed == _hooksRemoved || std::any_of(_hooks.begin(), _hooks.end(), [id = id](const Hook& h) { return h.id == id; });
            if (still) Guarded("frame hook", fn);
        }
    };

    // The order below is what components rely on: Start comes before the first Update, and Late
    // and Render hooks see the results of both.
    runPhase(FramePhase::Input);
    RunStarts();
    runPhase(FramePhase::Start);
    runPhase(FramePhase::Physics);
    runPhase(FramePhase::UIEvents);
    RunUpdates();
    runPhase(FramePhase::Update);
    runPhase(FramePhase::Tweens);
    runPhase(FramePhase::Routines);
    runPhase(FramePhase::Late);
    runPhase(FramePhase::Render);
    runPhase(FramePhase::EndOfFrame);
    // Objects queued with Destroy during the frame stay alive until here, so pointers to them
    // remain valid through the phases above.
    ProcessDestroyQueue();
    _inFrame = false;
}

void Engine::RunStarts() {
    // The count is fixed up front, so a Start queued by another Start waits for the next frame.
    // With three pending and one added meanwhile, three are handled and erased and one remains.
    std::size_t n = _pendingStarts.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _pendingStarts[i].Get();
        if (!c) continue;
        c->_startQueued = false;
        // A component disabled before its turn leaves the queue unstarted. Its queued flag is
        // already cleared, so enabling it again queues it anew.
        if (c->_started || !c->_live || c->_destroyRequested) continue;
        c->_started = true;
        CallGuarded("Start", c, [c] { c->Start(); });
    }
    _pendingStarts.erase(_pendingStarts.begin(), _pendingStarts.begin() + static_cast<std::ptrdiff_t>(n));
}

void Engine::RunUpdates() {
    for (std::size_t i = 0; i < _updatables.size(); ++i) {
        Component* c = _updatables[i];
        // Destroyed components leave null slots. One attached during this loop may be reached by
        // it, but is passed over as not yet started.
        if (!c || !c->_live || !c->_started) continue;
        CallGuarded("Update", c, [c] { c->Update(); });
    }
}

void Engine::SetFocus(bool hasFocus) {
    if (_hasFocus == hasFocus) return;
    _hasFocus = hasFocus;
    // Components are told before subscribers of the event. A repeated value has already returned
    // above, so listeners hear changes alone.
    for (std::size_t i = 0; i < _focusListeners.size(); ++i) {
        Component* c = _focusListeners[i];
        if (!c || !c->_live) continue;
        CallGuarded("OnApplicationFocus", c, [c, hasFocus] { c->OnApplicationFocus(hasFocus); });
    }
    Guarded("focus event", [&] { onFocusChanged.Invoke(hasFocus); });
}

void Engine::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    for (std::size_t i = 0; i < _focusListeners.size(); ++i) {
        Component* c = _focusListeners[i];
        if (!c || !c->_live) continue;
        CallGuarded("OnApplicationPause", c, [c, paused] { c->OnApplicationPause(paused); });
    }
    Guarded("pause event", [&] { onPauseChanged.Invoke(paused); });
}

void Engine::Quit() {
    if (_quit) return;
    // Focus loss and pause are reported before the preferences are saved, so values written by
    // those callbacks reach the disk.
    SetFocus(false);
    SetPaused(true);
    _gamePrefs->Save();
    _defaultPrefs->Save();
    for (auto& s : _scenes)
        if (s.get() != _keptScene) UnloadScene(s.get());
    UnloadScene(_keptScene);
    FlushDestroyed();
    _quit = true;
}

// ---- objects ----

void Engine::Register(GameObject* o) { (void)o; }

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(name, this));
    GameObject* o = owned.get();
    _objects.emplace(o->GetInstanceID(), std::move(owned));
    if (parent) {
        o->_scene = parent->_scene;
        o->_parent = parent;
        // Objects a builder creates under a prototype are prototypes too, which keeps them
        // inactive and their components asleep.
        o->_isPrototype = parent->_isPrototype;
        parent->_children.push_back(o);
        o->RecomputeActive(parent->_activeInHierarchy);
    } else {
        o->_scene = _activeScene;
        _activeScene->_roots.push_back(o);
        o->RecomputeActive(true);
    }
    return o;
}

void Engine::MoveToScene(GameObject* root, Scene* scene) {
    std::vector<GameObject*> all;
    CollectInOrder(root, true, all);
    // Each object stores its scene itself, so the whole subtree has to be updated.
    for (auto* o : all) o->_scene = scene;
}

void Engine::OnComponentAttached(Component* c, bool wantsUpdate, bool wantsFocus) {
    c->_wantsUpdate = wantsUpdate;
    c->_wantsFocus = wantsFocus;
    if (wantsUpdate) {
        // Remembering the slot lets ForgetUpdatable find the component without a search.
        c->_updateIndex = _updatables.size();
        _updatables.push_back(c);
    }
    if (wantsFocus) _focusListeners.push_back(c);
    GameObject* o = c->_gameObject;
    if (o->_isPrototype) return;
    if (Loading()) {
        // LoadScene uses this list to find components that its build attached to objects of other
        // scenes.
        _loadedDuringBuild.push_back(c);
        return;
    }
    if (o->_activeInHierarchy) ActivateComponent(c);
}

// Wakes a component once, then enables it if it and its object are on. Awake runs on a disabled
// component as well; OnEnable and Start then wait until it is enabled.
void Engine::ActivateComponent(Component* c) {
    Handle<Component> h(c);
    if (!c->_awoken) {
        // Set before the call, so an Awake that leads back here does not run a second time. The
        // handle tells afterwards whether Awake destroyed the component.
        c->_awoken = true;
        CallGuarded("Awake", c, [c] { c->Awake(); });
        if (!h) return;
    }
    // Tested after Awake, which may have disabled the component, deactivated its object or already
    // brought it through OnEnable.
    if (c->_enabled && !c->_live && c->_gameObject->_activeInHierarchy && !c->_destroyedCalled) {
        c->_live = true;
        CallGuarded("OnEnable", c, [c] { c->OnEnable(); });
        if (h && !c->_started) QueueStart(c);
    }
}

void Engine::DisableComponent(Component* c) {
    if (!c->_live) return;
    // Cleared first, so a nested call made from OnDisable returns at once.
    c->_live = false;
    CallGuarded("OnDisable", c, [c] { c->OnDisable(); });
}

void Engine::QueueStart(Component* c) {
    if (c->_startQueued || c->_started) return;
    c->_startQueued = true;
    _pendingStarts.emplace_back(c);
}

// Lists a parent before its children and siblings in order: A with children B and C, and D under
// B, gives A, B, D, C. Leaving out an inactive child leaves out its whole subtree, but the
// starting object is always listed.
void Engine::CollectInOrder(GameObject* o, bool includeInactive, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto* ch : o->_children)
        if (includeInactive || ch->_activeSelf) CollectInOrder(ch, includeInactive, out);
}

void Engine::ActivateHierarchy(GameObject* root) {
    std::vector<GameObject*> objs;
    CollectInOrder(root, false, objs);
    // The components are gathered before the first callback, since callbacks may change the tree
    // or free some of them. Each is checked again when its turn comes.
    std::vector<Handle<Component>> comps;
    for (auto* o : objs)
        for (auto& c : o->_components) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c || !c->_gameObject->_activeInHierarchy) continue;
        ActivateComponent(c);
    }
}

void Engine::DeactivateHierarchy(GameObject* root) {
    std::vector<GameObject*> objs;
    // Objects that are now inactive must be included, because the flags were recomputed before
    // this call.
    CollectInOrder(root, true, objs);
    std::vector<Handle<Component>> comps;
    for (auto* o : objs)
        for (auto& c : o->_components) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (Component* c = h.Get(); c && !c->_gameObject->_activeInHierarchy) DisableComponent(c);
}

GameObject* Engine::FindObject(const std::string& name) {
    // Finds active objects only, and kept objects come last, so a match in an ordinary scene wins.
    for (GameObject* o : AllObjects(false))
        if (o->_name == name) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    auto walkScene = [&](Scene* s) {
        for (auto* r : s->_roots)
            if (includeInactive || r->_activeSelf) CollectInOrder(r, includeInactive, out);
    };
    for (auto& s : _scenes)
        if (s.get() != _keptScene) walkScene(s.get());
    walkScene(_keptScene);
    return out;
}

// ---- destruction ----

void Engine::Destroy(GameObject* o) {
    if (!o || o->_destroyRequested || !o->AliveToken()) return;
    std::vector<GameObject*> all;
    CollectInOrder(o, true, all);
    for (auto* x : all) {
        // Marking the subtree at once makes later requests for its parts return early and drops
        // their pending Starts. Updates go on until the queue is processed.
        x->_destroyRequested = true;
        for (auto& c : x->_components) c->_destroyRequested = true;
    }
    _destroyQueue.emplace_back(static_cast<EngineObject*>(o));
}

void Engine::Destroy(Component* c) {
    if (!c || c->_destroyRequested || !c->AliveToken()) return;
    c->_destroyRequested = true;
    _destroyQueue.emplace_back(static_cast<EngineObject*>(c));
}

void Engine::DestroyImmediate(GameObject* o) {
    // Does not look at the destroy request, so an object already queued can still be freed now;
    // its handle in the queue then reads null.
    if (!o || !o->AliveToken()) return;
    DestroyNow(o);
}

void Engine::FlushDestroyed() { ProcessDestroyQueue(); }

void Engine::ProcessDestroyQueue() {
    // Callbacks may queue more destruction, so batches are taken until none is left.
    while (!_destroyQueue.empty()) {
        auto batch = std::move(_destroyQueue);
        // A moved-from vector has no specified contents, so it is emptied explicitly.
        _destroyQueue.clear();
        std::vector<GameObject*> objects;
        for (auto& h : batch) {
            EngineObject* e = h.Get();
            if (!e) continue;
            if (auto* o = dynamic_cast<GameObject*>(e))
                objects.push_back(o);
            else if (auto* c = dynamic_cast<Component*>(e))
                DestroyComponentNow(c);
        }
        if (!objects.empty()) DestroyBatch(objects);
    }
    // Compact the per-frame lists now and then.
    if (_deadUpdatables > 256 && _deadUpdatables * 2 > _updatables.size()) {
        // With 300 empty slots of 500 the lists are packed; with 300 of 1000 they are left.
        // Packing shifts positions, so the stored update slots are renumbered right after.
        _updatables.erase(std::remove(_updatables.begin(), _updatables.end(), nullptr), _updatables.end());
        for (std::size_t i = 0; i < _updatables.size(); ++i) _updatables[i]->_updateIndex = i;
        _focusListeners.erase(std::remove(_focusListeners.begin(), _focusListeners.end(), nullptr), _focusListeners.end());
        _deadUpdatables = 0;
    }
}

void Engine::ForgetUpdatable(Component* c) {
    if (!c->_wantsUpdate || c->_updateIndex >= _updatables.size() || _updatables[c->_updateIndex] != c) return;
    // Blanks the slot instead of erasing it, so the other components keep their positions and a
    // running update loop does not skip one.
    _updatables[c->_updateIndex] = nullptr;
    ++_deadUpdatables;
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* o = c->_gameObject;
    c->_destroyRequested = true;
    DisableComponent(c);
    if (!c->_destroyedCalled) {
        c->_destroyedCalled = true;
        CallGuarded("OnDestroy", c, [c] { c->OnDestroy(); });
    }
    // Handles must read null before the memory goes; erasing the owning pointer below frees the
    // component.
    c->MarkGone();
    ForgetUpdatable(c);
    if (c->_wantsFocus) std::replace(_focusListeners.begin(), _focusListeners.end(), c, static_cast<Component*>(nullptr));
    auto& list = o->_components;
    list.erase(std::remove_if(list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }), list.end());
}

void Engine::DestroyNow(GameObject* root) {
    std::vector<GameObject*> roots{root};
    DestroyBatch(roots);
}

void Engine::RunDestroyCallbacks(GameObject* root) {
    std::vector<GameObject*> all;
    CollectInOrder(root, true, all);
    std::vector<Handle<Component>> comps;
    for (auto* o : all) {
        o->_destroyRequested = true;
        for (auto& c : o->_components) {
            c->_destroyRequested = true;
            comps.emplace_back(c.get());
        }
    }
    // The whole hierarchy is disabled before the first OnDestroy, so no component is destroyed
    // while another in the tree still counts as active.
    for (auto& h : comps)
        if (Component* c = h.Get()) DisableComponent(c);
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c || c->_destroyedCalled || c->_gameObject->_isPrototype) continue;
        c->_destroyedCalled = true;
        CallGuarded("OnDestroy", c, [c] { c->OnDestroy(); });
    }
}

// Destroys whole hierarchies: every callback of the batch runs first, then the
// objects leave their parents and scenes (one pass per list) and are freed.
void Engine::DestroyBatch(const std::vector<GameObject*>& requested) {
    // Callbacks of one root may free another, so handles are used until the callbacks are done.
    std::vector<Handle<GameObject>> roots;
    roots.reserve(requested.size());
    for (auto* r : requested) roots.emplace_back(r);
    for (auto& h : roots)
        if (GameObject* r = h.Get()) RunDestroyCallbacks(r);

    std::vector<GameObject*> alive;
    alive.reserve(roots.size());
    for (auto& h : roots)
        if (GameObject* r = h.Get()) alive.push_back(r);
    // A root listed twice, or under another dying root, is freed with that one.
    std::vector<GameObject*> topLevel;
    topLevel.reserve(alive.size());
    for (auto* r : alive) r->_freeMark = true;
    for (auto* r : alive) {
        bool nested = false;
        for (GameObject* p = r->_parent; p; p = p->_parent)
            if (p->_freeMark) nested = true;
        if (!nested && r->_freeMark) {
            topLevel.push_back(r);
            // Clearing the mark once a root is taken keeps a second listing of it from being taken
            // again.
            r->_freeMark = false;
        }
    }
    // The mark is used again below for roots leaving their scene, so leftovers have to go first.
    for (auto* r : alive) r->_freeMark = false;

    std::vector<Scene*> scenes;
    for (auto* r : topLevel) {
        // Each top-level root is detached before anything is collected, so no object is collected
        // under two of them.
        if (r->_parent) {
            auto& sib = r->_parent->_children;
            sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
            r->_parent = nullptr;
        } else if (r->_scene) {
            r->_freeMark = true;
            if (std::find(scenes.begin(), scenes.end(), r->_scene) == scenes.end()) scenes.push_back(r->_scene);
        }
    }
    for (Scene* sc : scenes) {
        auto& list = sc->_roots;
        // Removes the marked roots of a scene in one pass, so unloading a large scene does not
        // search the list once per root.
        list.erase(std::remove_if(list.begin(), list.end(), [](GameObject* o) { return o->_freeMark; }), list.end());
    }
    std::vector<GameObject*> all;
    for (auto* r : topLevel) {
        all.clear();
        CollectInOrder(r, true, all);
        // The entire tree is marked gone and dropped from the per-frame lists before the first
        // object is freed.
        for (auto* o : all) {
            for (auto& c : o->_components) {
                Component* raw = c.get();
                raw->MarkGone();
                ForgetUpdatable(raw);
                if (raw->_wantsFocus) std::replace(_focusListeners.begin(), _focusListeners.end(), raw, static_cast<Component*>(nullptr));
            }
            o->MarkGone();
        }
        // Goes backwards so that children are freed before their parents; erasing the map entry
        // deletes the object.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            (*it)->_children.clear();
            _objects.erase((*it)->GetInstanceID());
        }
    }
}

void Engine::UnloadScene(Scene* scene) {
    // Works on a copy, because destroying the roots edits the scene's own list.
    auto roots = scene->_roots;
    DestroyBatch(roots);
    scene->_roots.clear();
}

// ---- scenes ----

Scene& Engine::LoadScene(const std::string& name, const std::function<void(Scene&)>& build, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        for (auto& s : _scenes)
            if (s.get() != _keptScene) UnloadScene(s.get());
        _scenes.erase(std::remove_if(_scenes.begin(), _scenes.end(), [this](const std::unique_ptr<Scene>& s) { return s.get() != _keptScene; }),
                      _scenes.end());
    }
    auto scene = std::make_unique<Scene>();
    scene->_name = name;
    scene->_handle = _nextSceneHandle++;
    Scene* s = scene.get();
    _scenes.push_back(std::move(scene));
    // Set before the build, so roots created without a parent land in the new scene.
    _activeScene = s;

    // A depth, not a flag, because a build may itself instantiate templates. The outer build's
    // list is set aside for the same reason.
    ++_loadingDepth;
    auto previous = std::move(_loadedDuringBuild);
    _loadedDuringBuild.clear();
    try {
        build(*s);
    } catch (...) {
        --_loadingDepth;
        throw;
    }
    --_loadingDepth;
    auto built = std::move(_loadedDuringBuild);
    _loadedDuringBuild = std::move(previous);
    s->_loaded = true;

    // Creation steps: hierarchy order of the new scene, then anything built elsewhere.
    std::vector<GameObject*> objs;
    for (auto* r : s->_roots) CollectInOrder(r, true, objs);
    std::vector<Handle<Component>> order;
    for (auto* o : objs)
        for (auto& c : o->_components) order.emplace_back(c.get());
    // Components in the new scene were already listed by the hierarchy walk; this adds those
    // attached elsewhere, such as to a kept object.
    for (auto* c : built)
        if (c->_gameObject->_scene != s) order.emplace_back(c);
    // Components with equal order keep their hierarchy order: 0, -10, 0 becomes -10, the first 0,
    // the second 0.
    std::stable_sort(order.begin(), order.end(), [](const Handle<Component>& a, const Handle<Component>& b) {
        return a.Get()->ExecutionOrder() < b.Get()->ExecutionOrder();
    });
    for (auto& h : order) {
        Component* c = h.Get();
        // Inactive objects are passed over here; their components wake when SetActive turns them
        // on.
        if (!c || !c->_gameObject->_activeInHierarchy) continue;
        ActivateComponent(c);
    }

    // Subscribers run after the scene's activation pass but before its Starts, which wait for the
    // next frame.
    Guarded("sceneLoaded", [&] { sceneLoaded.Invoke(*s, mode); });
    if (!_firstSceneHooksRan) {
        // Set before the hooks run, so a hook that loads another scene does not start them again.
        // They run once per engine.
        _firstSceneHooksRan = true;
        auto hooks = FirstSceneHooks();
        for (auto& fn : hooks) Guarded("after first scene load", fn);
    }
    return *s;
}

// ---- templates ----

GameObject* Engine::BuildFromTemplate(const std::string& path, const TemplateEntry& entry, GameObject* parent, bool prototype) {
    // The object is named after the last path part: "ui/shop/Button" gives "Button", and a path
    // without a slash is used whole.
    std::string leaf = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    ++_loadingDepth;
    auto previous = std::move(_loadedDuringBuild);
    _loadedDuringBuild.clear();
    GameObject* root = nullptr;
    try {
        if (prototype) {
            // Made by hand because CreateObject would add it to the active scene. The prototype
            // flag is set before the builder runs, so children inherit it.
            auto owned = std::unique_ptr<GameObject>(new GameObject(leaf, this));
            root = owned.get();
            _objects.emplace(root->GetInstanceID(), std::move(owned));
            root->_isPrototype = true;
            root->_scene = &_prototypeHolder;
            root->_activeInHierarchy = false;
        } else {
            root = CreateObject(leaf, nullptr);
        }
        // Instantiate uses this path to find the builder again.
        root->_templatePath = path;
        entry.builder(*root);
        if (!prototype) {
            root->SetName(leaf + "(Clone)");
            // Keeps the local pose the builder gave. The engine still counts as loading, so this
            // move does not activate anything.
            if (parent) root->SetParent(parent, false);
        }
    } catch (...) {
        --_loadingDepth;
        _loadedDuringBuild = std::move(previous);
        if (root && !prototype) DestroyNow(root);
        throw;
    }
    --_loadingDepth;
    _loadedDuringBuild = std::move(previous);
    return root;
}

GameObject* Engine::PrototypeFor(const std::string& path) {
    auto it = _templates.find(path);
    if (it == _templates.end()) return nullptr;
    // Built on first request and kept for later ones.
    if (!it->second.prototype) it->second.prototype = BuildFromTemplate(path, it->second, nullptr, true);
    return it->second.prototype;
}

// Does not copy the prototype: the template's builder runs again for each clone, so changes made
// to the prototype afterwards do not show up in clones.
GameObject* Engine::Instantiate(const GameObject* prototype, GameObject* parent) {
    if (!prototype) throw std::invalid_argument("Instantiate: the template is null");
    if (prototype->_templatePath.empty()) throw std::logic_error("Instantiate: '" + prototype->_name + "' is not a template");
    auto it = _templates.find(prototype->_templatePath);
    if (it == _templates.end()) throw std::logic_error("Instantiate: unknown template " + prototype->_templatePath);
    GameObject* root = BuildFromTemplate(prototype->_templatePath, it->second, parent, false);
    if (root->_activeInHierarchy) ActivateHierarchy(root);
    return root;
}

GameObject* Engine::Instantiate(const GameObject* prototype, const Vector3& position, const Quaternion& rotation, GameObject* parent) {
    if (!prototype) throw std::invalid_argument("Instantiate: the template is null");
    auto it = _templates.find(prototype->_templatePath);
    if (prototype->_templatePath.empty() || it == _templates.end()) throw std::logic_error("Instantiate: '" + prototype->_name + "' is not a template");
    GameObject* root = BuildFromTemplate(prototype->_templatePath, it->second, parent, false);
    // The world pose is set after parenting and before activation, so Awake and OnEnable already
    // see the final position.
    ++_loadingDepth;
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    --_loadingDepth;
    if (root->_activeInHierarchy) ActivateHierarchy(root);
    return root;
}

GameObject* Engine::Instantiate(const std::string& templatePath, GameObject* parent) {
    // The first call for a path runs the builder twice, once for the prototype and once for the
    // clone.
    GameObject* proto = PrototypeFor(templatePath);
    if (!proto) throw std::logic_error("Instantiate: unknown template " + templatePath);
    return Instantiate(proto, parent);
}

}  // namespace engine
