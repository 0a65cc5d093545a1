#pragma once
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace engine::ui {

class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // draw order: higher is on top
    Vector2 screenPosition{0};
    bool isValid() const { return gameObject != nullptr; }
};

// One pointer (a finger id, or MOUSE_ID for the mouse) as the event system tracks it.
struct PointerEventData {
    static constexpr int MOUSE_ID = -1;
    int pointerId = 0;
    Vector2 position{0};
    Vector2 delta{0};
    Vector2 pressPosition{0};
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<GameObject> pointerEnter;      // object under the pointer
    Handle<GameObject> pointerPress;      // object that took the down (or will take the click)
    Handle<GameObject> rawPointerPress;   // object hit at the down
    Handle<GameObject> pointerDrag;       // object receiving drag events
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Engine service turning the sampled input into UI pointer events in
// FramePhase::UIEvents: every touch by its finger id, and mouse button 0 as
// MOUSE_ID. It reads unscaled input, so it works at time scale 0.
//
// A down goes to the nearest object (hit or ancestor) with a down handler; the up
// goes to that same object wherever the pointer is; a click follows when the up
// is over the same click target. A drag starts once the pointer moved
// pixelDragThreshold from the press (at once for handlers that turn the
// threshold off); starting a drag on another object than the pressed one cancels
// the click. Handlers run guarded: an exception is logged and the dispatch goes on.
class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    static EventSystem& current();

    // Every UI graphic under a pixel point, topmost first: higher canvas sorting order
    // first, then later in the hierarchy (drawn on top) first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) const { out = RaycastAll(e.position); }
    // Whether the pointer was over a UI graphic at the last event pass (kept through
    // the frame after its release). A mouse that is not pressed is looked up when
    // asked, not in every pass.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::MOUSE_ID) const;
    const PointerEventData* GetPointerData(int pointerId) const;

    float pixelDragThreshold = 10;

    // Nearest object from go upwards with an active, enabled component implementing T.
    template <class T>
    static GameObject* GetEventHandler(GameObject* go);
    // Calls fn on every active, enabled component of go implementing T; true if any.
    template <class T, class F>
    static bool Execute(GameObject* go, F&& fn);

private:
    struct Pointer {
        PointerEventData data;
        bool down = false;
        bool seen = false;
        bool stale = false;  // raycast not run for the position yet
    };
    void Refresh(Pointer& p) const;
    void Process();
    void ProcessPointer(int id, Vector2 pos, bool pressed, bool released);
    void Press(PointerEventData& e);
    void Release(PointerEventData& e);
    void Drag(PointerEventData& e);

    Engine& _engine;
    Engine::HookId _hook;
    mutable std::map<int, Pointer> _pointers;
};

void GuardedHandler(const char* what, const std::function<void()>& fn);

template <class T>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
        for (auto& c : o->components())
            if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) return o;
    return nullptr;
}

template <class T, class F>
bool EventSystem::Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    std::vector<Handle<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& h : targets) {
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        T* t = dynamic_cast<T*>(c);
        GuardedHandler("UI event", [&] { fn(*t); });
    }
    return !targets.empty();
}

}  // namespace engine::ui
