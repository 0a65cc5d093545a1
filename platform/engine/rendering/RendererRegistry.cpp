/*
 * Keeps track of the live mesh renderers, sprites, outlines and lights, and records which mesh
 * renderers changed since the last TakeChanges. Components report to the active registry from
 * their enable, disable and change hooks, and do nothing when there is none. Attach creates the
 * registry on first use and collects what was enabled before it. A mesh renderer holds a fixed
 * slot number while registered, and changes are passed on as slot numbers; the other kinds are
 * kept in plain lists.
 */
#include "platform/engine/rendering/RendererRegistry.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/Outline.h"
#include "platform/engine/rendering/SpriteRenderer.h"

namespace engine {

namespace {

template <class T>
void EraseFirst(std::vector<T*>& list, T* item) {
    // The order of the remaining items is kept, and an item that is not in the list is ignored.
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

RendererRegistry::RendererRegistry(Engine&) {}

RendererRegistry::~RendererRegistry() {
    // Renderers can outlive the registry, so each is unhooked from its transform and loses its
    // slot number. With -1 its later calls to Changed, OnDisable and the destructor return early.
    for (Slot& s : _slots)
        if (s.renderer) {
            s.renderer->transform().RemoveWatcher(s.renderer);
            s.renderer->_slot = -1;
        }
    // Another registry may have become active since, and that one must stay.
    if (_active == this) _active = nullptr;
}

RendererRegistry& RendererRegistry::Attach(Engine& engine) {
    if (RendererRegistry* r = engine.FindService<RendererRegistry>()) return *r;
    RendererRegistry& r = engine.Service<RendererRegistry>();
    _active = &r;
    // Components enabled before this point found no active registry to join, so they are added
    // here. Disabled ones join later through their own OnEnable.
    for (GameObject* o : engine.AllObjects(false))
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            Component* comp = c.get();
            if (auto* m = dynamic_cast<MeshRenderer*>(comp)) r.Add(m);
            else if (auto* s = dynamic_cast<SpriteRenderer*>(comp)) r.Add(s);
            else if (auto* ol = dynamic_cast<Outline*>(comp)) r.Add(ol);
            else if (auto* l = dynamic_cast<Light*>(comp)) r.Add(l);
        }
    return r;
}

std::vector<std::uint32_t> RendererRegistry::TakeChanges() {
    std::vector<std::uint32_t> out;
    // The swap empties the pending list, and clearing the flags lets the same slots be listed
    // again. A returned slot may be empty by now if its renderer was removed.
    out.swap(_changes);
    for (std::uint32_t s : out) _listed[s] = false;
    return out;
}

void RendererRegistry::MarkChanged(std::uint32_t slot) {
    // The flag is true just while the slot is in the pending list, so three changes between two
    // takes give one entry.
    if (_listed[slot]) return;
    _listed[slot] = true;
    _changes.push_back(slot);
}

void RendererRegistry::Add(MeshRenderer* r) {
    if (r->_slot >= 0) return;
    std::uint32_t slot;
    if (!_free.empty()) {
        // Freed slots are reused instead of closing the gap, so the slot numbers held by other
        // renderers stay valid.
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
        _listed.push_back(false);
    }
    // The new serial tells a new occupant from the old one: a slot freed and refilled between two
    // takes is listed only once.
    _slots[slot] = {r, _nextSerial++};
    r->_slot = static_cast<std::int32_t>(slot);
    r->transform().AddWatcher(r);
    MarkChanged(slot);
}

void RendererRegistry::Remove(MeshRenderer* r) {
    if (r->_slot < 0) return;
    const auto slot = static_cast<std::uint32_t>(r->_slot);
    r->transform().RemoveWatcher(r);
    r->_slot = -1;
    _slots[slot] = {};
    _free.push_back(slot);
    // The emptied slot is listed too, so whoever takes the changes learns that the renderer is
    // gone.
    MarkChanged(slot);
}

void RendererRegistry::Changed(MeshRenderer* r) {
    if (r->_slot >= 0) MarkChanged(static_cast<std::uint32_t>(r->_slot));
}

// ---- the components' side ----

MeshRenderer::~MeshRenderer() {
    // After a normal disable the slot is already -1; this covers a renderer destroyed while still
    // registered.
    if (_slot < 0) return;
    if (RendererRegistry* r = RendererRegistry::Active()) r->Remove(this);
}

void MeshRenderer::OnEnable() {
    if (RendererRegistry* r = RendererRegistry::Active()) r->Add(this);
}

void MeshRenderer::OnDisable() {
    if (_slot < 0) return;
    if (RendererRegistry* r = RendererRegistry::Active()) r->Remove(this);
}

void MeshRenderer::Changed() {
    if (_slot < 0) return;
    if (RendererRegistry* r = RendererRegistry::Active()) r->Changed(this);
}

void MeshFilter::TellRenderers() {
    if (!RendererRegistry::Active() || !gameObject()) return;
    // MeshRenderer is final, so the exact type test misses none and makes the static_cast valid.
    // Renderers without a slot ignore the call.
    for (const auto& c : gameObject()->components())
        if (typeid(*c) == typeid(MeshRenderer)) static_cast<MeshRenderer*>(c.get())->Changed();
}

void SpriteRenderer::OnEnable() {
    if (RendererRegistry* r = RendererRegistry::Active()) r->Add(this);
}
void SpriteRenderer::OnDisable() {
    if (RendererRegistry* r = RendererRegistry::Active()) r->Remove(this);
}
void Outline::OnEnable() {
    if (RendererRegistry* r = RendererRegistry::Active()) r->Add(this);
}
void Outline::OnDisable() {
    if (RendererRegistry* r = RendererRegistry::Active()) r->Remove(this);
}
void Light::OnEnable() {
    if (RendererRegistry* r = RendererRegistry::Active()) r->Add(this);
}
void Light::OnDisable() {
    if (RendererRegistry* r = RendererRegistry::Active()) r->Remove(this);
}

void RendererRegistry::Remove(SpriteRenderer* s) { EraseFirst(_sprites, s); }
void RendererRegistry::Remove(Outline* o) { EraseFirst(_outlines, o); }
void RendererRegistry::Remove(Light* l) { EraseFirst(_lights, l); }

}  // namespace engine
