/*
 * Turns touches and the mouse into UI events once per frame. Process feeds each pointer to
 * ProcessPointer, which raycasts at its position and then runs Press, Drag and Release as the
 * pointer's state asks. What a press decides, such as the pressed object, the drag target and
 * whether a click may follow, stays in the pointer's data until the release. Objects are held
 * there through handles and fetched again before use, since handlers may destroy them.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UISystem.h"

namespace engine::ui {

void GuardedHandler(const char* what, const std::function<void()>& fn) { Guarded(what, fn); }

EventSystem::EventSystem(Engine& engine) : _engine(engine) {
    engine.Service<InputSystem>();
    _hook = engine.AddFrameHook(FramePhase::UIEvents, [this] { Process(); }, 0);
}

EventSystem::~EventSystem() = default;

EventSystem& EventSystem::current() {
    Engine& e = Engine::Current();
    e.Service<UISystem>();
    return e.Service<EventSystem>();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 point) const {
    std::vector<std::pair<DrawKey, RaycastResult>> hits;
    auto* ui = _engine.FindService<UISystem>();
    if (!ui) return {};
    auto graphics = ui->Graphics();
    for (Graphic* g : graphics) {
        if (!g->isActiveAndEnabled() || !g->raycastTarget()) continue;
        Canvas* c = g->canvas();
        if (!c || !c->IsScreenSpace()) continue;
        auto* caster = c->gameObject()->GetComponent<GraphicRaycaster>();
        if (!caster || !caster->enabled()) continue;
        if (!GroupsBlockRaycasts(g->gameObject())) continue;
        bool masked = false;
        // Starts at the parent, so a mask does not clip a graphic on its own object. One enabled
        // mask that misses the point is enough to drop the graphic.
        for (GameObject* o = g->gameObject()->parent(); o && !masked; o = o->parent()) {
            auto* m = o->GetComponent<RectMask2D>();
            if (m && m->enabled()) {
                auto* rt = o->GetComponent<RectTransform>();
                if (rt && !rt->ContainsScreenPoint(point)) masked = true;
            }
        }
        if (masked || !g->HitTest(point)) continue;
        DrawKey key = MakeDrawKey(g);
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.sortingOrder = key.sortingOrder;
        r.screenPosition = point;
        hits.emplace_back(std::move(key), r);
    }
    // Sorts descending by draw key, topmost first; hits with equal keys keep the order in which
    // the UI system lists them.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return b.first < a.first; });
    std::vector<RaycastResult> out;
    int depth = static_cast<int>(hits.size());
    for (auto& [k, r] : hits) {
        // Three hits get depths 3, 2 and 1, so the topmost has the highest.
        r.depth = depth--;
        out.push_back(r);
    }
    return out;
}

void EventSystem::Refresh(Pointer& p) const {
    // Runs the raycast that ProcessPointer put off, at most once per pass however often callers
    // ask.
    if (!p.stale) return;
    p.stale = false;
    auto hits = RaycastAll(p.data.position);
    p.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    p.data.pointerEnter = p.data.pointerCurrentRaycast.gameObject;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return false;
    Refresh(it->second);
    return it->second.data.pointerEnter.Get() != nullptr;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return nullptr;
    Refresh(it->second);
    // Points into the pointer map, so it is valid only until Process drops that pointer.
    return &it->second.data;
}

void EventSystem::Process() {
    InputSystem& in = _engine.Service<InputSystem>();
    for (auto& [id, p] : _pointers) p.seen = false;
    auto touches = in.touches();
    for (const Touch& t : touches) {
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, pressed, released);
    }
    ProcessPointer(PointerEventData::MOUSE_ID, in.rawMousePosition(), in.RawMouseButtonDown(0), in.RawMouseButtonUp(0));
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        // A lifted finger survives the pass that reports its end and goes in the first one that no
        // longer lists it. The mouse is processed in each pass and so stays.
        if (!it->second.seen && !it->second.down) it = _pointers.erase(it);
        else ++it;
    }
}

void EventSystem::ProcessPointer(int id, Vector2 pos, bool pressed, bool released) {
    Pointer& p = _pointers[id];
    p.seen = true;
    PointerEventData& e = p.data;
    e.pointerId = id;
    // A press starts without movement, because the stored position is from before it, or zero for
    // a new pointer.
    e.delta = pressed ? Vector2(0) : pos - e.position;
    e.position = pos;
    // A hovering mouse sends no events, so its raycast waits until someone asks for the result.
    if (id == PointerEventData::MOUSE_ID && !pressed && !released && !p.down) {
        p.stale = true;
        return;
    }
    p.stale = false;
    auto hits = RaycastAll(pos);
    e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    e.pointerEnter = e.pointerCurrentRaycast.gameObject;
    // A press and release in the same pass runs both Press and Release, but no Drag.
    if (pressed && !p.down) {
        Press(e);
        p.down = true;
    } else if (p.down) {
        Drag(e);
    }
    if (released && p.down) {
        Release(e);
        p.down = false;
    }
}

void EventSystem::Press(PointerEventData& e) {
    e.eligibleForClick = true;
    e.dragging = false;
    e.useDragThreshold = true;
    e.used = false;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    GameObject* hit = e.pointerCurrentRaycast.gameObject;
    GameObject* downTarget = GetEventHandler<IPointerDownHandler>(hit);
    if (downTarget) Execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // Without a down handler, the object that would take the click counts as pressed.
    GameObject* pressed = downTarget ? downTarget : GetEventHandler<IPointerClickHandler>(hit);
    e.pointerPress = pressed;
    e.rawPointerPress = hit;
    e.clickCount = 0;
    e.pointerDrag = GetEventHandler<IDragHandler>(hit);
    // Comes after useDragThreshold was set to true above, so a handler can turn it off for this
    // press.
    if (GameObject* d = e.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Drag(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.Get();
    // A pointer that rests sends no drag events, even in the middle of a drag.
    if (!drag || e.delta == Vector2(0)) return;
    if (!e.dragging) {
        // Measures the straight distance from the press, not the path: from (0, 0) to (6, 8) is
        // 10, which just reaches the default threshold.
        bool start = !e.useDragThreshold || glm::length(e.position - e.pressPosition) >= pixelDragThreshold;
        if (!start) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        GameObject* press = e.pointerPress.Get();
        // The pressed object gets its up now, and clearing pointerPress keeps Release from sending
        // a second one. If the same object is pressed and dragged, the click stays possible.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
            e.rawPointerPress = nullptr;
        }
    }
    // Fetched again because the begin handler may have destroyed the object.
    if (GameObject* d = e.pointerDrag.Get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(PointerEventData& e) {
    GameObject* hit = e.pointerCurrentRaycast.gameObject;
    GameObject* press = e.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
    // The pressed object must itself be the nearest click handler under the pointer. One that took
    // the down but handles no clicks gets none, even if its parent does.
    if (press && press == clickTarget && e.eligibleForClick) {
        e.clickCount = 1;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    // The end goes out only if a begin did, and after the up and the click.
    if (GameObject* d = e.pointerDrag.Get(); d && e.dragging)
        Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.dragging = false;
}

}  // namespace engine::ui
